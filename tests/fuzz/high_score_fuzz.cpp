// The high-score table's file ("hiscore.dat") over untrusted bytes.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/high_score_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  high_score_fuzz::FuzzOne(data, size);
  return 0;
}
