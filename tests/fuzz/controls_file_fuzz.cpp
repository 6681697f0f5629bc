// The controls' binding-file readers (the shipped defaults and the player's bindings) over
// untrusted text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/controls_file_fuzz_body.h"
#include "tests/fuzz/fuzz_quiet.h"
#include "tools/packgame/manifest.h"

namespace {

std::string g_ShippedDefaults;

}  // namespace

// Once, before the first input: the default bindings as the build ships them.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  std::string here = __FILE__;
  manifest::Manifest m;
  std::string error;
  if (!manifest::Load(here.substr(0, here.rfind("/tests/")) + "/assets/manifest", &m, &error)) __builtin_trap();
  g_ShippedDefaults = manifest::DefaultControlsText(m);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const controls_file_fuzz::Outcome outcome = controls_file_fuzz::FuzzOne(data, size, g_ShippedDefaults);
  if (!outcome.broken.empty()) __builtin_trap();
  return 0;
}
