// The Ogg reader over untrusted sound data from the container.
#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/ogg_fuzz_body.h"

// Once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ogg_fuzz::FuzzOne(data, size);
  return 0;
}
