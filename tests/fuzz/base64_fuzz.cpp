// Base64 decoding (and encoding back) of untrusted text.
#include "tests/fuzz/base64_fuzz_body.h"
#include "tests/fuzz/fuzz_quiet.h"

// Once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  base64_fuzz::FuzzOne(data, size);
  return 0;
}
