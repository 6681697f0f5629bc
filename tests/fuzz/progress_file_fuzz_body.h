// "Progress.dat" over untrusted bytes, read by the game's progress reader on a game host kept
// across inputs, with the three unique items the registry lists. Whatever the bytes, no run-time
// error is raised, the list of unique items keeps its length, an item already unlocked stays so,
// and every entry reads as locked (0) or unlocked (1).
#pragma once
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "game/generated/globals.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/script/script.h"
#include "game/startup/compiled_game_link.h"
#include "object/instance.h"
#include "support/game_host.h"

namespace progress_file_fuzz {

struct Read {
  std::vector<double> unlocked;  // the unique items' entries after reading
  std::string broken;            // the first expectation that did not hold, empty when all did
};

class Session {
 public:
  // The unique items are named in the file by their objects' names, which the host gives them.
  Session()
      : host_(CompiledGame_FillLink, {{game::oGalaxy, "oGalaxy", -1},
                                      {game::oVeveresWeapon, "oVeveresWeapon", -1},
                                      {game::oGrenadeGun, "oGrenadeGun", -1},
                                      {game::oEverythingGun, "oEverythingGun", -1}}) {
    galaxy_ = host_.Create(game::oGalaxy);
  }
  ~Session() { host_.Destroy(galaxy_); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // `before` gives the entries the start-up defaults leave (the first two unlocked by default).
  Read Progress(const uint8_t* data, size_t size, std::vector<double> before = {1, 1, 0}) {
    host_.Errors().Clear();
    host_.ClearScriptLines();
    const int32_t uniques[] = {game::oVeveresWeapon, game::oGrenadeGun, game::oEverythingGun};
    for (int u = 0; u < 3; ++u) {
      game::Global(game::gv::UniqueItems)[u] = uniques[u];
      game::Global(game::gv::UniqueItemsUnlocked)[u] = before[u];
    }
    game::Global(game::gv::UniqueItemCount) = 3;
    game::Global(game::gv::SaveFileExtension) = ".dat";
    {
      std::ofstream out(host_.SaveArea() + "/Progress.dat", std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    host_.Run(game::qsl_Script_LoadProgress, galaxy_);
    Read read;
    auto check = [&](bool holds, const char* what) {
      if (!holds && read.broken.empty()) read.broken = what;
    };
    const game::Value list = game::Global(game::gv::UniqueItemsUnlocked);
    check(list.IsArray() && list.Length() == 3, "the unique items' list keeps its length");
    for (int u = 0; u < 3 && read.broken.empty(); ++u) {
      const game::Value entry = list[u];
      const double v = entry.IsNumber() ? entry.Real() : -1;
      read.unlocked.push_back(v);
      check(v == 0 || v == 1, "each entry locked or unlocked");
      check(before[u] == 0 || v == 1, "an unlocked item stays unlocked");
    }
    if (!host_.Errors().Empty() && read.broken.empty()) read.broken = "no run-time error: " + host_.Errors().Last();
    return read;
  }

 private:
  GameHost host_;
  CInstance* galaxy_ = nullptr;
};

}  // namespace progress_file_fuzz
