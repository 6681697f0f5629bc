#include "main/runner_main.h"

#include "code/builtin_call.h"
#include "gamedata/compiled_game_link.h"
#include "gamedata/game_data.h"
#include "main/console.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string ExeFolder() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (n <= 0) return ".";
  path[n] = '\0';
  std::string s(path);
  size_t slash = s.rfind('/');
  return slash == std::string::npos ? "." : s.substr(0, slash);
}

bool Readable(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

}  // namespace

int Runner_Main(int argc, char** argv) {
  std::string game = ExeFolder() + "/data.win";
  bool found = Readable(game);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-game") == 0 && i + 1 < argc) {
      game = argv[++i];
      found = Readable(game);
    }
  }
  if (!found) {
    std::fprintf(stderr, "Unable to find game!!: %s\n", game.c_str());
    return 1;
  }
  std::printf("Game data found: %s (the frame loop is not built yet)\n", game.c_str());
  return 0;
}

int Runner_MainCompiled(int argc, char** argv, CompiledGameLink* (*fill)(CompiledGameLink*)) {
  static CompiledGameLink link{};
  fill(&link);
  GameData_SetLink(&link);
  if (link.callStackHead) g_CallStackHead = link.callStackHead;
  if (!link.container) return Runner_Main(argc, argv);
  if (!LoadGameData(link.container, link.containerSize)) {
    std::fprintf(stderr, "Failed to load the game: %s\n", GameData_LastError());
    return 1;
  }
  // Entering the first room and the frame loop belong to the start-up that is not built yet.
  std::printf("Game data loaded from the program (%u bytes); the frame loop is not built yet\n", link.containerSize);
  return 0;
}
