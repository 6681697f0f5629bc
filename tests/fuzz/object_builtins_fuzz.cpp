// JSON.parse and the String methods replace, split and the case methods over untrusted bytes.
#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/object_builtins_fuzz_body.h"

// Once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  fuzz::KeepRunningAfterFatalErrors();
  object_builtins_fuzz::Prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  object_builtins_fuzz::FuzzOne(data, size);
  return 0;
}
