// Hostile bytes on a debugger connection: framing, the size cap and bounded request reads.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/debugger_packet_fuzz_body.h"
#include "tests/fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  debugger_packet_fuzz::FuzzOne(data, size);
  return 0;
}
