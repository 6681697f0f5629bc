// Audio group files over untrusted bytes.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/audio_group_fuzz_body.h"
#include "tests/fuzz/fuzz_quiet.h"

// Once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  audio_group_fuzz::FuzzOne(data, size);
  return 0;
}
