// Entry of every test program.
// Temporary folders go in /dev/shm when that exists and TEST_TMPDIR is unset; the sanitized tests
// record ten frames of each allocation's and free's stack (malloc_context_size).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "main/runner_hooks.h"
#include "support/alive_check.h"
#include "support/private_home.h"
#include "support/run_error_capture.h"
#include "support/temp_folder.h"

// A test that grows without end (a script looping on an input it cannot finish) stops at this
// size instead of taking the machine's memory from everything else running; no test needs 1 GB.
// The leak check's scan of dynamically loaded libraries' thread storage can read a stale block
// range recorded for a loaded library's threads and crash after every test has passed; the runner
// keeps nothing of its own there, so that range is not tracked.
// Every allocation and free records its call stack; recording ten frames instead of thirty keeps
// the frames a report needs and was about a twentieth of a game test shard's time.
extern "C" const char* __asan_default_options() {
  return "hard_rss_limit_mb=4096:intercept_tls_get_addr=0:malloc_context_size=10";
}

int main(int argc, char** argv) {
  // Temporary folders (TempFolder, testing::TempDir) go to memory when the machine offers it and no
  // folder was asked for: the save areas' atomic writes sync each file and its folder, and on a disk
  // those waits were a good part of the test run while the processor idled.
  if (!getenv("TEST_TMPDIR") && access("/dev/shm", W_OK | X_OK) == 0) setenv("TEST_TMPDIR", "/dev/shm/", 0);
  testing::InitGoogleTest(&argc, argv);
  // Whatever a test leaves there, even a killed run's, goes with the program.
  ProcessTempRoot();
  // Before anything can read HOME or the save area: the programs the tests start inherit it.
  PrivateHome_Install();
  PrivateHome_InstallTestCheck();
  // As the runner's start does: lower layers reach higher ones only through these.
  Runner_InstallHooks();
  RunErrorCheck_Install();
  AliveCheck_Install();
  return RUN_ALL_TESTS();
}
