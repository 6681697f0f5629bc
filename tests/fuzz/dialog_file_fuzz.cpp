// A dialog file over untrusted text, read by the game's dialog loader.
// Seeded from the shipped files; it walks each loaded conversation from "Start".
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/dialog_file_fuzz_body.h"
#include "tests/fuzz/game_fuzz_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartGameSession<dialog_file_fuzz::Session>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::GameSession<dialog_file_fuzz::Session>().Load(data, size).broken.empty()) __builtin_trap();
  return 0;
}
