// Date.parse, the UTF-8 reader and JSON to script objects of the object runtime over untrusted text.
#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/object_text_fuzz_body.h"

// Once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  fuzz::KeepRunningAfterFatalErrors();
  object_text_fuzz::Prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  object_text_fuzz::FuzzOne(data, size);
  return 0;
}
