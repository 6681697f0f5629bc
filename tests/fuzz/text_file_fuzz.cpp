// The text-file readers (strings, lines, numbers, line ends) over untrusted text.
#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/text_file_fuzz_body.h"

// Once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  text_file_fuzz::FuzzOne(data, size);
  return 0;
}
