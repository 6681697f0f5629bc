// "Options.txt" over untrusted text, read by the game's options reader on a game host kept across
// inputs, with the objects the options land on. Whatever the text, no run-time error is raised,
// the music volume stays within 0 to 0.5 (its file form is 0 to 100, halved), and the galaxy folder
// is one of the three slot folders.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/script/script.h"
#include "game/startup/compiled_game_link.h"
#include "object/instance.h"
#include "support/game_host.h"

namespace options_file_fuzz {

struct Read {
  double volume = 0;
  std::string folder;  // the galaxy folder after reading
  std::string broken;  // the first expectation that did not hold, empty when all did
};

class Session {
 public:
  Session()
      : host_(CompiledGame_FillLink, {{game::oGalaxy, "oGalaxy", -1},
                                      {game::oMenu, "oMenu", -1},
                                      {game::oMusic, "oMusic", -1},
                                      {game::oTime, "oTime", -1}}) {
    galaxy_ = host_.Create(game::oGalaxy);
    menu_ = host_.Create(game::oMenu);
    music_ = host_.Create(game::oMusic);
    time_ = host_.Create(game::oTime);
  }
  ~Session() {
    for (CInstance* in : {galaxy_, menu_, music_, time_}) host_.Destroy(in);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Read Options(const uint8_t* data, size_t size) {
    host_.Errors().Clear();
    host_.ClearScriptLines();
    // The values start-up gives before the options are read.
    game::On(galaxy_->id, game::iv::GalaxyFolder) = "Galaxy 2\\";
    game::On(menu_->id, game::iv::TipsEnabled) = 0;
    game::On(music_->id, game::iv::Volume) = 0.1;
    game::On(time_->id, game::iv::RealSeconds) = 0;
    for (game::GlobalSlot g : {game::gv::AutoZoomEnabled, game::gv::ControlList, game::gv::DeveloperShortcut,
                               game::gv::GodMode, game::gv::LogToDisk, game::gv::ShadersEnabled,
                               game::gv::EnableSharing, game::gv::WindowedMode})
      game::Global(g) = 0;
    {
      std::ofstream out(host_.SaveArea() + "/Options.txt", std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    host_.Run(game::qsl_Script_LoadOptions, galaxy_);
    // A damaged file is set aside: the next input finds the name free again.
    std::remove((host_.SaveArea() + "/Options (set aside 1).txt").c_str());
    Read read;
    const game::Value volume = game::On(music_->id, game::iv::Volume);
    read.volume = volume.IsNumber() ? volume.Real() : -1;
    const game::Value folder = game::On(galaxy_->id, game::iv::GalaxyFolder);
    read.folder = folder.IsString() ? folder.Text() : "";
    if (!(read.volume >= 0 && read.volume <= 0.5)) read.broken = "the music volume within 0 to 0.5";
    if (read.folder != "Galaxy 1\\" && read.folder != "Galaxy 2\\" && read.folder != "Galaxy 3\\")
      read.broken = "the galaxy folder a slot folder";
    if (!host_.Errors().Empty() && read.broken.empty()) read.broken = "no run-time error: " + host_.Errors().Last();
    return read;
  }

 private:
  GameHost host_;
  CInstance *galaxy_ = nullptr, *menu_ = nullptr, *music_ = nullptr, *time_ = nullptr;
};

}  // namespace options_file_fuzz
