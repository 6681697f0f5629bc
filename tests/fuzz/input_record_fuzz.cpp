// The input recording reader on untrusted files.
#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/input_record_fuzz_body.h"

// Once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  input_record_fuzz::FuzzOne(data, size);
  return 0;
}
