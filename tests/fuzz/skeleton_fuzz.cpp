// Skeleton files (atlas text and skeleton JSON) through the skeleton runtime's readers and posing.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/skeleton_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  skeleton_fuzz::FuzzOne(data, size);
  return 0;
}
