// The WAV reader over untrusted sound data from the container.
#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/wav_fuzz_body.h"

// Once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wav_fuzz::FuzzOne(data, size);
  return 0;
}
