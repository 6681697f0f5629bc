// The command line's tokens, switches and relaunch text over untrusted text.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/command_line_fuzz_body.h"
#include "tests/fuzz/fuzz_quiet.h"

// Once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  command_line_fuzz::FuzzOne(data, size);
  return 0;
}
