// Entry of every test program.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "main/runner_hooks.h"

namespace {
// The save areas of runs that name none lie in the account's data folder: each test program gets
// one of its own, so that no test writes into the player's saves and two test programs running at
// once (shards of one program among them) never share a save area, which a game holds alone.
std::string g_DataHome;
pid_t g_DataHomeOwner = 0;

void RemoveDataHome() {
  // A child that ends through exit() would otherwise remove its parent's folder.
  if (getpid() == g_DataHomeOwner && !g_DataHome.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(g_DataHome, ignored);
  }
}

void UseOwnDataHome() {
  const char* base = getenv("TEST_TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp/") + "/test_data_XXXXXX";
  if (!mkdtemp(pattern.data())) return;
  g_DataHome = pattern;
  g_DataHomeOwner = getpid();
  setenv("XDG_DATA_HOME", g_DataHome.c_str(), 1);
  atexit(RemoveDataHome);
}
}  // namespace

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
  UseOwnDataHome();
  testing::InitGoogleTest(&argc, argv);
  // As the runner's start does: lower layers reach higher ones only through these.
  Runner_InstallHooks();
  return RUN_ALL_TESTS();
}
