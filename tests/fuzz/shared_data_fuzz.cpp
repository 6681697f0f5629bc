// A friend's shared folder over untrusted bytes, read by the game.
// Its seeds are replayed by tests/game/sharing/shared_data_corpus_test.cpp.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/game_fuzz_session.h"
#include "tests/fuzz/shared_data_fuzz_body.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartGameSession<shared_data_fuzz::Session>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::GameSession<shared_data_fuzz::Session>().Folder(data, size).broken.empty()) __builtin_trap();
  return 0;
}
