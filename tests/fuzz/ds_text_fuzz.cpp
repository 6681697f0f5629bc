// Data-structure texts from untrusted bytes: every reader must refuse what does not fit
// without changing its structure, never crash or allocate without bound, and what it reads
// must write back to a text that reads again.
#include "tests/fuzz/ds_text_fuzz_body.h"
#include "tests/fuzz/fuzz_quiet.h"

// Once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ds_text_fuzz::FuzzOne(data, size);
  return 0;
}
