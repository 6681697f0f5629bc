// Font files: opened, measured and drawn as a font added at run time.
#include <cstddef>
#include <cstdint>

#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"
#include "tests/fuzz/font_file_fuzz_body.h"
#include "tests/fuzz/fuzz_quiet.h"

namespace {
RecordingDevice* g_Device = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  g_Device = new RecordingDevice();
  // The device goes in before GR_D3D_Init, which starts the graphics layer on it with a 64 by 64
  // size.
  Video_SetDevice(g_Device);
  GR_D3D_SetExitHook([](int) {});
  if (!GR_D3D_Init(nullptr, 64, 64, 0)) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  font_file_fuzz::LoadOne(data, size);
  // One device serves every input, so its recorded calls and destroyed textures are dropped here,
  // or they would pile up over the run.
  g_Device->ClearCalls();
  g_Device->ForgetDestroyedTextures();
  return 0;
}
