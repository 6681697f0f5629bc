// Secure map content (files and buffers) over untrusted bytes.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/secure_map_fuzz_body.h"

// Once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  secure_map_fuzz::FuzzOne(data, size);
  return 0;
}
