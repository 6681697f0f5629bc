// One container loaded with a drawing device present, as the texture-page fuzzer and its corpus
// replay feed it: PNG pages are checked, then each is used once so that it is decoded and
// uploaded, "RAW " pages converted in place and cut to the device's largest texture. Every
// texture a load makes is gone again once its tables are cleared.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gamedata/game_data.h"
#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "graphics/texture_slots.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"
#include "tests/fuzz/container_fuzz_input.h"

namespace texture_page_fuzz {

// Small, so that a page of a few hundred bytes can already be larger than the device allows.
constexpr int kMaxTextureSize = 64;

// Puts the device in place and starts the graphics on it (once per process for the fuzzer).
inline bool StartDevice(RecordingDevice* device) {
  device->caps.maxTextureWidth = device->caps.maxTextureHeight = kMaxTextureSize;
  Video_SetDevice(device);
  GR_D3D_SetExitHook([](int) {});
  return GR_D3D_Init(nullptr, kMaxTextureSize, kMaxTextureSize, 0);
}

// Loads one input; traps when a texture of the load outlives it or one is larger than the
// device allows. Answers the full load.
// The calls of this load alone are counted, whatever earlier loads left in the record.
inline bool LoadOne(RecordingDevice* device, const uint8_t* data, size_t size) {
  const size_t firstCall = device->calls.size();
  // Pages become textures when first used: use each, as a first draw would.
  const bool loaded = ContainerFuzz_LoadOne(data, size, [] {
    for (int32_t id : g_GameData.textureIds) GR_Texture_Preload(id);
  });
  int64_t created = 0, destroyed = 0;
  for (size_t i = firstCall; i < device->calls.size(); ++i) {
    const RecordedCall& c = device->calls[i];
    if (c.op == "CreateTexture") {
      ++created;
      if (c.args[0] > kMaxTextureSize || c.args[1] > kMaxTextureSize) __builtin_trap();
    } else if (c.op == "DestroyTexture") {
      ++destroyed;
    }
  }
  if (created != destroyed) __builtin_trap();
  return loaded;
}

}  // namespace texture_page_fuzz
