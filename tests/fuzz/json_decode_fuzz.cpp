// Untrusted JSON text through json_decode.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/json_decode_fuzz_body.h"

// Runs once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The returned text is dropped, since a broken rule traps inside FuzzOne.
  json_decode_fuzz::FuzzOne(data, size);
  return 0;
}
