// The shipped binding file ("DefaultControls.txt") over untrusted text.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/controls_fuzz_session.h"

// Traps if the asset manifest fails to load, before any input runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  controls_file_fuzz::StartFuzzSession();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A non-empty `broken` becomes a crash, which libFuzzer reports with its input.
  if (!controls_file_fuzz::FuzzSession().RunDefaultFile(data, size).broken.empty()) __builtin_trap();
  return 0;
}
