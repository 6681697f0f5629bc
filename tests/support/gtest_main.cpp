// Entry of every test program.
#include <gtest/gtest.h>

#include "main/runner_hooks.h"

// A test that grows without end (a script looping on an input it cannot finish) stops at this
// size instead of taking the machine's memory from everything else running; no test needs 1 GB.
// The leak check's scan of dynamically loaded libraries' thread storage can read a stale block
// range recorded for a loaded library's threads and crash after every test has passed; the runner
// keeps nothing of its own there, so that range is not tracked.
extern "C" const char* __asan_default_options() { return "hard_rss_limit_mb=4096:intercept_tls_get_addr=0"; }

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // As the runner's start does: lower layers reach higher ones only through these.
  Runner_InstallHooks();
  return RUN_ALL_TESTS();
}
