// packgame: builds the game's generated code, art, fonts, sounds and container from the manifest.
//   packgame code <manifest folder> <output folder>
//   packgame assets <manifest folder> <output folder> <program folder>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/packgame/art.h"
#include "tools/packgame/codegen.h"
#include "tools/packgame/manifest.h"
#include "tools/packgame/pack_assets.h"

int main(int argc, char** argv) {
  if (argc < 4 || (std::strcmp(argv[1], "code") != 0 && std::strcmp(argv[1], "assets") != 0) ||
      (std::strcmp(argv[1], "assets") == 0 && argc < 5)) {
    std::fprintf(stderr, "usage: packgame code <manifest> <out> | packgame assets <manifest> <out> <program folder>\n");
    return 2;
  }
  manifest::Manifest m;
  std::string error;
  if (!manifest::Load(argv[2], &m, &error)) {
    std::fprintf(stderr, "packgame: %s\n", error.c_str());
    return 1;
  }
  bool ok = std::strcmp(argv[1], "code") == 0 ? packgame::WriteGeneratedCode(m, argv[3], &error)
                                              : packgame::PackAssets(m, argv[2], argv[3], argv[4], &error);
  packgame::ReleaseDrawingCaches();
  if (!ok) {
    std::fprintf(stderr, "packgame: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
