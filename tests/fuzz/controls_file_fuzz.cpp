// The player's binding file ("Controls.txt") over untrusted text, laid over the shipped defaults.
// The first byte's lowest bit asks for the table to be saved and read back; the rest is the file.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/controls_fuzz_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  controls_file_fuzz::StartFuzzSession();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (!controls_file_fuzz::FuzzSession().RunPlayerFile(data + 1, size - 1, (data[0] & 1) != 0).broken.empty())
    __builtin_trap();
  return 0;
}
