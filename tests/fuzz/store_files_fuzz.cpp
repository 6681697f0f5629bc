// The store stand-in's item records and the achievement cache file on untrusted bytes.
#include "tests/fuzz/store_files_fuzz_body.h"
#include "tests/fuzz/fuzz_quiet.h"

// Once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  store_files_fuzz::FuzzOne(data, size);
  return 0;
}
