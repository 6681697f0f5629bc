// A container's shader chunk over untrusted bytes, read, compiled, applied and freed by the runner.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/shader_source_fuzz_body.h"

namespace {
shader_source_fuzz::Session* g_session = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  g_session = new shader_source_fuzz::Session();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_session->Chunk(data, size).broken.empty()) __builtin_trap();
  return 0;
}
