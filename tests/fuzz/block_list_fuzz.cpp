// The sharing's block list ("BlockList.txt") over untrusted text, read by the game.
// Its seeds are replayed by tests/game/sharing/sharing_lists_corpus_test.cpp.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "tests/fuzz/game_fuzz_session.h"
#include "tests/fuzz/sharing_lists_fuzz_body.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartGameSession<sharing_lists_fuzz::Session>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const sharing_lists_fuzz::Read read = fuzz::GameSession<sharing_lists_fuzz::Session>().BlockList(data, size);
  if (!read.broken.empty()) {
    // The consoles are quiet: the broken expectation goes straight to the error stream.
    std::fprintf(stderr, "broken: %s\n", read.broken.c_str());
    __builtin_trap();
  }
  return 0;
}
