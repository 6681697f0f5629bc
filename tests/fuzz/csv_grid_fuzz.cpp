// CSV files read into grids from untrusted text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/csv_grid_fuzz_body.h"
#include "tests/fuzz/fuzz_quiet.h"

namespace {
std::string g_SaveArea;
}

// Once, before the first input: a save area of its own for the file.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  g_SaveArea = fuzz::UseOwnSaveArea("csv_grid_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  csv_grid_fuzz::FuzzOne(data, size, g_SaveArea);
  return 0;
}
