// Prints the README's table of the default controls from a manifest folder (the shipped one,
// assets/manifest, when none is named).
#include <cstdio>
#include <string>

#include "tools/controlstable/controls_table.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [manifest folder]\n", argv[0]);
    return 2;
  }
  const std::string folder = argc == 2 ? argv[1] : DW_MANIFEST_FOLDER;
  manifest::Manifest m;
  std::string error;
  if (!manifest::Load(folder, &m, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::fputs(controls_table::Markdown(m.controls).c_str(), stdout);
  return 0;
}
