// The guards every test program runs under: a run-time error no test read fails it, and the
// tests run in a private home, never the player's.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "core/run_error.h"
#include "io/load_save.h"
#include "platform/fs/fs.h"
#include "support/private_home.h"
#include "support/run_error_capture.h"

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each way an error can be met, and whether the check counts it against the test.
TEST(RunErrorCheck, OnlyAnErrorNoTestReadOrExpectedCounts) {
  const struct {
    const char* what;
    std::function<void()> meet;
    size_t unexpected;
  } cases[] = {
      {"raised with no capture", [] { RunError_Report("lost", false); }, 1},
      {"raised under an ExpectRunErrors, no capture",
       [] {
         ExpectRunErrors expected;
         RunError_Report("wanted", false);
       },
       0},
      {"captured and its messages read",
       [] {
         RunErrorCapture capture;
         RunError_Report("read", false);
         EXPECT_EQ(capture.Last(), "read");
       },
       0},
      {"captured and asked whether empty",
       [] {
         RunErrorCapture capture;
         RunError_Report("asked", false);
         EXPECT_FALSE(capture.Empty());
       },
       0},
      {"captured, never read", [] {
         RunErrorCapture capture;
         RunError_Report("dropped", false);
       },
       1},
      {"captured and cleared unread",
       [] {
         RunErrorCapture capture;
         RunError_Report("cleared", false);
         capture.Clear();
       },
       1},
      {"read, then a second one dropped",
       [] {
         RunErrorCapture capture;
         RunError_Report("first", false);
         EXPECT_EQ(capture.Messages().size(), 1u);
         RunError_Report("second", false);
       },
       1},
      {"captured under an ExpectRunErrors, never read",
       [] {
         RunErrorCapture capture;
         ExpectRunErrors expected;
         RunError_Report("expected", false);
       },
       0},
      {"a host's own checks do not read",
       [] {
         RunErrorCapture capture;
         RunError_Report("looked at", false);
         EXPECT_FALSE(capture.AnyFatalQuietly());
         EXPECT_EQ(capture.LastQuietly(), "looked at");
       },
       1},
  };
  for (const auto& c : cases) {
    RunErrorCheck_Forget();
    c.meet();
    EXPECT_EQ(RunErrorCheck_Unexpected().size(), c.unexpected) << c.what;
    if (c.unexpected > 0 && !RunErrorCheck_Unexpected().empty()) {
      EXPECT_TRUE(Has(RunErrorCheck_Unexpected().front(), "#####")) << c.what << ": the report is kept whole";
    }
    RunErrorCheck_Forget();  // the cases' own errors are this test's to count, not the check's
  }
  RunError_ResetState();
}

TEST(PrivateHome, EveryFolderTheGameWritesUnderIsThePrivateHome) {
  const std::string home = PrivateHome_Folder();
  ASSERT_FALSE(home.empty());
  EXPECT_TRUE(std::filesystem::is_directory(home));
  EXPECT_EQ(std::string(std::getenv("HOME")), home);
  EXPECT_EQ(std::string(std::getenv("XDG_DATA_HOME")), home + "/.local/share");
  EXPECT_EQ(Fs_UserDataFolder(), home + "/.local/share");
  EXPECT_EQ(PrivateHome_Check(), "");
  // Run anew by the test below: the home is the one the parent made.
  if (const char* parents = std::getenv("DW_TEST_PARENTS_HOME")) {
    EXPECT_EQ(home, std::string(parents));
  }
}

// A test that leaves the environment or the save area elsewhere is named, and the environment is
// pointed back so that the tests after it still run in the private home.
TEST(PrivateHome, AVariableOrASaveAreaLeftOutsideIsNamedAndTheVariableGoesBack) {
  const std::string home = PrivateHome_Folder();
  const std::string savedSave = Platform_GetSaveFolder(), savedBundle = LoadSave_GetWorkingDirectory();
  const struct {
    const char* what;
    std::function<void()> leave;
    const char* named;
  } cases[] = {
      {"HOME", [] { setenv("HOME", "/home/player", 1); }, "HOME was left at \"/home/player\""},
      {"the data folder", [] { setenv("XDG_DATA_HOME", "/home/player/.local/share", 1); },
       "XDG_DATA_HOME was left at \"/home/player/.local/share\""},
      {"no data folder", [] { unsetenv("XDG_DATA_HOME"); }, "XDG_DATA_HOME was left at \"\""},
      {"a folder beside the home's name", [home] { setenv("HOME", (home + "x").c_str(), 1); }, "HOME was left at"},
      // Named, never written: the real data folder the program was started with.
      {"the save area in the real data folder",
       [] { LoadSave_SetFolders((PrivateHome_RealDataFolder() + "/Game/").c_str(), "/home/player/game/"); },
       "the save area is"},
  };
  for (const auto& c : cases) {
    if (PrivateHome_RealDataFolder().empty() && Has(c.what, "real data folder")) continue;  // started with none
    c.leave();
    EXPECT_TRUE(Has(PrivateHome_Check(), c.named)) << c.what;
    LoadSave_SetFolders(savedSave.c_str(), savedBundle.c_str());
    EXPECT_EQ(PrivateHome_Check(), "") << c.what << ": pointed back";
    EXPECT_EQ(std::string(std::getenv("HOME")), home) << c.what;
    EXPECT_EQ(std::string(std::getenv("XDG_DATA_HOME")), home + "/.local/share") << c.what;
  }
}

// Only the process that made the home removes it: a forked child that exits leaves it.
TEST(PrivateHome, AForkedChildThatExitsLeavesTheHome) {
  const std::string home = PrivateHome_Folder();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) std::exit(0);  // runs the exit handlers, as a child that returns would
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(std::filesystem::is_directory(home));
}

// A test program a test starts anew (a death test's child runs the program again) keeps the home its
// parent made: it makes none of its own, so none is left behind when it ends without its exit
// handlers, and the parent's is still there after it.
TEST(PrivateHome, AProgramStartedAnewByATestKeepsTheParentsHome) {
  const std::string home = PrivateHome_Folder();
  const std::filesystem::path base = std::filesystem::path(home).parent_path();
  auto homes = [&base] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(base)) n += e.path().filename().string().rfind("dw_home_", 0) == 0;
    return n;
  };
  const int before = homes();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The same program, one test that checks it runs in a private home, its exit handlers skipped.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    setenv("DW_TEST_PARENTS_HOME", home.c_str(), 1);
    execl(program.c_str(), program.c_str(), "--gtest_filter=PrivateHome.EveryFolderTheGameWritesUnderIsThePrivateHome",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the program started anew runs in the parent's home";
  EXPECT_EQ(homes(), before) << "it made no home of its own";
  EXPECT_TRUE(std::filesystem::is_directory(home));
}

}  // namespace
