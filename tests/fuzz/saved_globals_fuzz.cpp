// Saved globals and named-variable lists from untrusted bytes.
#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/saved_globals_fuzz_body.h"

// Once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  saved_globals_fuzz::Begin();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  saved_globals_fuzz::FuzzOne(data, size);
  return 0;
}
