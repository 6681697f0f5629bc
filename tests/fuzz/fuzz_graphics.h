// The graphics layer on a recording device for the fuzz targets whose game code loads pictures
// through the runner (a sprite is a texture), and the game data's generation the game's own
// container gives (its sprite_add takes six arguments). Made before the game host, gone after it.
#pragma once
#include <cstdint>

#include "gamedata/game_data.h"
#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"

namespace fuzz {

class Graphics {
 public:
  Graphics() : generation_(g_GameData.formatGeneration) {
    g_GameData.formatGeneration = 800;
    Video_SetDevice(&device_);
    GR_D3D_SetExitHook([](int) {});
    started_ = GR_D3D_Init(nullptr, 64, 64, 0);
  }
  ~Graphics() {
    GR_Shutdown();
    Video_SetDevice(nullptr);
    g_GameData.formatGeneration = generation_;
  }
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;
  bool Started() const { return started_; }
  RecordingDevice& Device() { return device_; }

 private:
  int32_t generation_;
  RecordingDevice device_;
  bool started_ = false;
};

}  // namespace fuzz
