// The galaxy colour whitelist ("Galaxy Colours.txt") over untrusted text, read by the game.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/game_fuzz_session.h"
#include "tests/fuzz/game_lists_fuzz_body.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartGameSession<game_lists_fuzz::Session>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::GameSession<game_lists_fuzz::Session>().ColourWhitelist(data, size).broken.empty()) __builtin_trap();
  return 0;
}
