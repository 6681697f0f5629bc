// Zip extraction of untrusted archives.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/zip_extract_fuzz_body.h"
#include "tests/fuzz/fuzz_quiet.h"

namespace {
std::string g_SaveArea;
}

// Once, before the first input: a save area of its own for the archive and what it holds.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  g_SaveArea = fuzz::UseOwnSaveArea("zip_extract_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zip_extract_fuzz::FuzzOne(data, size, g_SaveArea);
  return 0;
}
