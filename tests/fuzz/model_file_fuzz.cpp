// The 3D model file reader over untrusted bytes.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/model_file_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  model_file_fuzz::FuzzOne(data, size);
  return 0;
}
