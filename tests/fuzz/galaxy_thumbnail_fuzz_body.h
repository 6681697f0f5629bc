// A galaxy slot's picture ("Galaxy 1\Galaxy.png") over untrusted bytes, loaded by the game's
// loader for the galaxy-select page through the runner's own sprite_add, on a game host kept
// across inputs with a recording device behind the graphics layer (a picture is a texture).
// Whatever the bytes, no run-time error is raised, the slot holds a sprite that exists at its own
// width of at least one pixel, or else the placeholder or the loader's -1 (which the page shows as
// the placeholder at width 1), and each load frees the picture it replaces, so the host never
// holds more than the one picture of the slot.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/script/script.h"
#include "game/startup/compiled_game_link.h"
#include "graphics/render_core.h"
#include "object/instance.h"
#include "sprite/sprite.h"
#include "sprite/sprite_table.h"
#include "support/game_host.h"
#include "tests/fuzz/fuzz_graphics.h"

namespace galaxy_thumbnail_fuzz {

struct Read {
  bool picture = false;  // the slot holds a loaded sprite rather than the placeholder
  int32_t width = 0;     // the width the page scales the slot's picture by
  std::string broken;    // the first expectation that did not hold, empty when all did
};

class Session {
 public:
  Session() : host_(CompiledGame_FillLink, {{game::oGalaxy, "oGalaxy", -1}}) {
    galaxy_ = host_.Create(game::oGalaxy);
    livedBefore_ = LiveSprites();
    game::On(galaxy_->id, game::iv::GalaxySlots) = 1;
    std::filesystem::create_directories(host_.SaveArea() + "/Galaxy 1");
  }
  ~Session() {
    const game::Value sprite = game::On(galaxy_->id, game::iv::GalaxySprites)[1];
    if (sprite.IsNumber() && SpriteTable_Exists(static_cast<int>(sprite.Real()))) {
      SpriteTable_Delete(static_cast<int>(sprite.Real()));
    }
    host_.Destroy(galaxy_);
  }
  Session(const Session&) = delete;
  // A test process may hold sprites made before the session; only the session's own count.
  static int LiveSprites() {
    int live = 0;
    for (int i = 0; i < SpriteTable_Count(); ++i) live += SpriteTable_Exists(i) ? 1 : 0;
    return live;
  }
  Session& operator=(const Session&) = delete;

  Read Thumbnail(const uint8_t* data, size_t size) {
    host_.Errors().Clear();
    host_.ClearScriptLines();
    graphics_.Device().ClearCalls();
    graphics_.Device().ForgetDestroyedTextures();
    {
      std::ofstream out(host_.SaveArea() + "/Galaxy 1/Galaxy.png", std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    host_.Run(game::qsl_Script_LoadGalaxyThumbnails, galaxy_);
    Read read;
    auto check = [&](bool holds, const char* what) {
      if (!holds && read.broken.empty()) read.broken = what;
    };
    check(graphics_.Started(), "the graphics layer started");
    const game::Value sprite = game::On(galaxy_->id, game::iv::GalaxySprites)[1];
    const game::Value width = game::On(galaxy_->id, game::iv::GalaxySpriteWidths)[1];
    check(sprite.IsNumber() && width.IsNumber(), "the slot's picture and width are numbers");
    if (read.broken.empty()) {
      // The page shows the placeholder for a picture the loader could not make (its -1).
      const int32_t index = static_cast<int32_t>(sprite.Real());
      const CSprite* s = SpriteTable_Get(index);
      read.picture = s != nullptr;
      if (read.picture) {
        read.width = static_cast<int32_t>(width.Real());
        check(s->width >= 1 && s->width == read.width, "the picture's width is its own");
      } else {
        check(index == game::sNull || index == -1, "no picture: the placeholder or the loader's failure");
        read.width = 1;
      }
      check(LiveSprites() - livedBefore_ <= 1, "the replaced picture is freed");
    }
    if (!host_.Errors().Empty() && read.broken.empty()) read.broken = "no run-time error: " + host_.Errors().Last();
    return read;
  }

 private:
  fuzz::Graphics graphics_;
  GameHost host_;
  CInstance* galaxy_ = nullptr;
  int livedBefore_ = 0;
};

}  // namespace galaxy_thumbnail_fuzz
