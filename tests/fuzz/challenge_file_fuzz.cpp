// A challenge character's file over untrusted bytes, read by the game's challenge-file readers.
// Its seeds are replayed by tests/game/tutorial/challenge_file_corpus_test.cpp.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "tests/fuzz/challenge_file_fuzz_body.h"
#include "tests/fuzz/game_fuzz_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartGameSession<challenge_file_fuzz::Session>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const challenge_file_fuzz::Read read = fuzz::GameSession<challenge_file_fuzz::Session>().ChallengeFile(data, size);
  if (!read.broken.empty()) {
    // The consoles are quiet: the broken expectation goes straight to the error stream.
    std::fprintf(stderr, "broken: %s\n", read.broken.c_str());
    __builtin_trap();
  }
  return 0;
}
