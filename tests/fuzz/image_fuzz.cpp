// Image files (PNG, JPEG, GIF, BMP) through the runner's image loader and its decoders.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/image_fuzz_body.h"

// Once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  image_fuzz::FuzzOne(data, size);
  return 0;
}
