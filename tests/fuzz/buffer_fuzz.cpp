// Typed buffer reads and writes, copies and partial loads at untrusted offsets.
#include "tests/fuzz/buffer_fuzz_body.h"
#include "tests/fuzz/fuzz_quiet.h"

// Once, before the first input: a save area of its own holds the file the loads read.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  fuzz::KeepRunningAfterFatalErrors();
  fuzz::UseOwnSaveArea("buffer_fuzz");
  if (!buffer_fuzz::Begin()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  buffer_fuzz::FuzzOne(data, size);
  return 0;
}
