// A character file over untrusted bytes, read by the game's character reader.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "tests/fuzz/character_file_fuzz_body.h"
#include "tests/fuzz/game_fuzz_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartGameSession<character_file_fuzz::Session>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const character_file_fuzz::Read read = fuzz::GameSession<character_file_fuzz::Session>().CharacterFile(data, size);
  if (!read.broken.empty()) {
    // The consoles are quiet: the broken expectation goes straight to the error stream.
    std::fprintf(stderr, "broken: %s\n", read.broken.c_str());
    __builtin_trap();
  }
  return 0;
}
