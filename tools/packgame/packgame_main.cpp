// packgame: builds the game's generated code, art, fonts, sounds and container from the manifest.
//   packgame code <manifest folder> <output folder> [file names the build expects]
//   packgame assets <manifest folder> <output folder> <program folder>
//   packgame factionart <program folder>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tools/packgame/art.h"
#include "tools/packgame/codegen.h"
#include "tools/packgame/faction_art.h"
#include "tools/packgame/manifest.h"
#include "tools/packgame/pack_assets.h"

int main(int argc, char** argv) {
  // The factions' art needs no manifest: the build draws it only when packgame itself changes.
  if (argc == 3 && std::strcmp(argv[1], "factionart") == 0) {
    std::string error;
    bool ok = packgame::WriteFactionArt(argv[2], &error);
    packgame::ReleaseDrawingCaches();
    if (!ok) std::fprintf(stderr, "packgame: %s\n", error.c_str());
    return ok ? 0 : 1;
  }
  if (argc < 4 || (std::strcmp(argv[1], "code") != 0 && std::strcmp(argv[1], "assets") != 0) ||
      (std::strcmp(argv[1], "assets") == 0 && argc < 5)) {
    std::fprintf(stderr,
                 "usage: packgame code <manifest> <out> | packgame assets <manifest> <out> <program folder> | packgame "
                 "factionart <program folder>\n");
    return 2;
  }
  manifest::Manifest m;
  std::string error;
  if (!manifest::Load(argv[2], &m, &error)) {
    std::fprintf(stderr, "packgame: %s\n", error.c_str());
    return 1;
  }
  // The build derives the generated files from the manifest itself to name them as outputs; a
  // list that differs from packgame's would leave a header untracked or a missing one rebuilt on
  // every run, so stop here instead.
  if (std::strcmp(argv[1], "code") == 0 && argc > 4) {
    std::vector<std::string> files = packgame::GeneratedCodeFiles(m);
    std::set<std::string> expected(argv + 4, argv + argc);
    if (expected != std::set<std::string>(files.begin(), files.end())) {
      std::string want, have;
      for (int i = 4; i < argc; ++i) want += std::string(" ") + argv[i];
      for (const std::string& f : files) have += " " + f;
      std::fprintf(stderr, "packgame: the build names the generated files%s, but the manifest gives%s\n", want.c_str(),
                   have.c_str());
      return 1;
    }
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
