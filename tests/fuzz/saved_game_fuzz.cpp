// Damaged saved games of the runner.
#include <cstddef>
#include <cstdint>

#include "main/runner_hooks.h"
#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/saved_game_fuzz_body.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  fuzz::KeepRunningAfterFatalErrors();
  Runner_InstallHooks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The returned bool is dropped because a refused save is a valid outcome; FuzzOne itself traps
  // if a refused load changed the state.
  saved_game_fuzz::FuzzOne(data, size);
  return 0;
}
