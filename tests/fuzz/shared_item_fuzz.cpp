// A friend's shared item file over untrusted bytes, read by the game's readers of shared content.
// Its seeds are replayed by tests/game/sharing/shared_item_corpus_test.cpp.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "tests/fuzz/game_fuzz_session.h"
#include "tests/fuzz/shared_item_fuzz_body.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartGameSession<shared_item_fuzz::Session>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const shared_item_fuzz::Read read = fuzz::GameSession<shared_item_fuzz::Session>().ItemFile(data, size);
  if (!read.broken.empty()) {
    // The consoles are quiet: the broken expectation goes straight to the error stream.
    std::fprintf(stderr, "broken: %s\n", read.broken.c_str());
    __builtin_trap();
  }
  return 0;
}
