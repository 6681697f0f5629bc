// libFuzzer target for the game-data container reader.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/container_fuzz_input.h"
#include "tests/fuzz/fuzz_quiet.h"

// Once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ContainerFuzz_LoadOne(data, size);
  return 0;
}
