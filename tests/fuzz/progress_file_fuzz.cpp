// "Progress.dat" over untrusted bytes, read by the game.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/game_fuzz_session.h"
#include "tests/fuzz/progress_file_fuzz_body.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartGameSession<progress_file_fuzz::Session>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Progress resets the item entries to 1, 1, 0 before each load, so an input that turns either
  // leading 1 into 0 traps here.
  if (!fuzz::GameSession<progress_file_fuzz::Session>().Progress(data, size).broken.empty()) __builtin_trap();
  return 0;
}
