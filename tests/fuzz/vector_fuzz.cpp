// Vector sprite data through its reader.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/vector_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vector_fuzz::FuzzOne(data, size);
  return 0;
}
