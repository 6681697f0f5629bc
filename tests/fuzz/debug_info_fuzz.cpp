// The debug-information reader and its line lookups on untrusted files.
#include "tests/fuzz/debug_info_fuzz_body.h"
#include "tests/fuzz/fuzz_quiet.h"

// Once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  debug_info_fuzz::FuzzOne(data, size);
  return 0;
}
