// A reply's raw header text over untrusted bytes, turned into the scripts' header map.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/http_headers_fuzz_body.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!http_headers_fuzz::FuzzOne(data, size).broken.empty()) __builtin_trap();
  return 0;
}
