// options.ini over untrusted text, read by its sections as start-up reads them.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/options_ini_sections_fuzz_body.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!options_ini_sections_fuzz::FuzzOne(data, size).broken.empty()) __builtin_trap();
  return 0;
}
