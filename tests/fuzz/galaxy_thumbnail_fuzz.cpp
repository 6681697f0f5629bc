// A galaxy slot's picture over untrusted bytes, loaded for the galaxy-select page.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/galaxy_thumbnail_fuzz_body.h"
#include "tests/fuzz/game_fuzz_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartGameSession<galaxy_thumbnail_fuzz::Session>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::GameSession<galaxy_thumbnail_fuzz::Session>().Thumbnail(data, size).broken.empty()) __builtin_trap();
  return 0;
}
