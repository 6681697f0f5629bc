// "Galaxy.txt" over untrusted text, read by the game.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/galaxy_file_fuzz_body.h"
#include "tests/fuzz/game_fuzz_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartGameSession<galaxy_file_fuzz::Session>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  galaxy_file_fuzz::Session& session = fuzz::GameSession<galaxy_file_fuzz::Session>();
  // The verdict is kept as a plain bool before the teardown, which clears the host's errors and
  // the world it was judged on; the trap waits until both are done.
  const bool broken = !session.GalaxyFile(data, size).broken.empty();
  session.TakeDownGalaxy();
  if (broken) __builtin_trap();
  return 0;
}
