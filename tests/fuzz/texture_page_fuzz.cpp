// Game-data containers loaded with a drawing device present, so that their texture pages
// become device textures, including "RAW " pages larger than the device's largest texture.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/texture_page_fuzz_input.h"

namespace {
RecordingDevice* g_Device = nullptr;
}

// Once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  g_Device = new RecordingDevice();
  if (!texture_page_fuzz::StartDevice(g_Device)) __builtin_trap();
  g_Device->ClearCalls();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  texture_page_fuzz::LoadOne(g_Device, data, size);
  // The records of calls and of destroyed textures would otherwise grow without end, and every
  // input would look like a leak to the fuzzer.
  g_Device->ClearCalls();
  g_Device->ForgetDestroyedTextures();
  return 0;
}
