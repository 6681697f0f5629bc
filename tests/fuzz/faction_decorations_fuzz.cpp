// A faction folder's decoration file names over untrusted text, read by the faction's art loader.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/faction_decorations_fuzz_body.h"
#include "tests/fuzz/game_fuzz_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartGameSession<faction_decorations_fuzz::Session>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::GameSession<faction_decorations_fuzz::Session>().Decorations(data, size).broken.empty()) __builtin_trap();
  return 0;
}
