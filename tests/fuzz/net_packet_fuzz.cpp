// Hostile network bytes: TCP framing and reliable datagrams.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/net_packet_fuzz_body.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  net_packet_fuzz::FuzzOne(data, size);
  return 0;
}
