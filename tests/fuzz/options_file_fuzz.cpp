// "Options.txt" over untrusted text, read by the game.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/game_fuzz_session.h"
#include "tests/fuzz/options_file_fuzz_body.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartGameSession<options_file_fuzz::Session>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Options writes the bytes to disk, runs the game's reader and returns a failed check's text in
  // broken; trapping makes libFuzzer report that input.
  if (!fuzz::GameSession<options_file_fuzz::Session>().Options(data, size).broken.empty()) __builtin_trap();
  return 0;
}
