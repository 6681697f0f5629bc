// libFuzzer target for the game-data container reader.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/container_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ContainerFuzz_LoadOne(data, size);
  return 0;
}
