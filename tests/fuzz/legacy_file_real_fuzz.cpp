// The older file builtins' reals, strings and lines over an untrusted file.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/legacy_file_real_fuzz_body.h"

namespace {
legacy_file_real_fuzz::Session* g_Session = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  g_Session = new legacy_file_real_fuzz::Session;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_Session->FuzzOne(data, size).broken.empty()) __builtin_trap();
  return 0;
}
