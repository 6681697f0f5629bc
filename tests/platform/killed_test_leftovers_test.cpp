// A test program killed part-way (a fuzz run stopped, a hung test ended with SIGKILL) runs no
// destructor: what it had made in the shared temporary folder must go all the same.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/fs/fs.h"
#include "support/fresh_process.h"
#include "support/temp_folder.h"

namespace {

// Waits for a change another process makes, up to a minute (a loaded machine is slow, never that
// slow); whether it came is what the caller checks.
template <class Done>
bool WaitFor(Done done) {
  for (int i = 0; i < 600 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return done();
}

TEST(KilledTestLeftovers, AKilledProgramsTemporaryFoldersGo) {
  if (const char* told = FreshProcessArgument()) {
    // The killed program: a folder as a game host makes, with a save in it, then it waits.
    TempFolder area("game_host");
    WriteTestFile(area / "save.txt", "kept until the kill");
    WriteTestFile(std::string(told) + ".part", area.Path());
    rename((std::string(told) + ".part").c_str(), told);
    for (;;) pause();
  }
  TempFolder here("leftovers");
  const std::string told = here / "area";
  // The program to kill is started as one that no test program started: a copy would work in
  // this program's own folder, which goes only with this one.
  const std::string ours = getenv("TEST_TMPDIR");
  setenv("TEST_TMPDIR", here.Path().c_str(), 1);
  const pid_t child = StartTestInFreshProcess(told);
  setenv("TEST_TMPDIR", ours.c_str(), 1);
  ASSERT_GT(child, 0);
  const bool started = WaitFor([&] { return Fs_IsFile(told.c_str()); });
  const std::string area = ReadTestFile(told);
  const bool madeIt = started && Fs_IsFile((area + "/save.txt").c_str());
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(madeIt) << "the program did not make its folder: " << area;
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  const std::string root = area.substr(0, area.rfind('/'));
  EXPECT_TRUE(WaitFor([&] { return !Fs_IsDirectory(root.c_str()); })) << root << " is left after the kill";
  EXPECT_FALSE(Fs_IsDirectory(area.c_str()));
}

}  // namespace
