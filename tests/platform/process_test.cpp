#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <string>
#include <vector>
#include <cerrno>
#include <thread>

#include "platform/fs/fs.h"
#include "platform/process/process.h"
#include "platform/sys/sys.h"
#include "support/temp_folder.h"

namespace {

struct SplitCase {
  const char* text;
  std::vector<std::string> args;
};

TEST(Process, SplitParametersByBlanksAndQuotes) {
  const SplitCase cases[] = {
      {"", {}},
      {"   ", {}},
      {"a b  c", {"a", "b", "c"}},
      {"\ta\n\rb", {"a", "b"}},
      {"\"two words\" x", {"two words", "x"}},
      {"pre\"fix mid\"post", {"prefix midpost"}},
      {"\"\"", {""}},
      {"\"unterminated tail", {"unterminated tail"}},
      {"a;rm -rf $(x)", {"a;rm", "-rf", "$(x)"}},
      // The first printable character after a space begins a word; only controls and spaces part them.
      {"!bang  !", {"!bang", "!"}},
      {"\x1f~x\x1f", {"~x"}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(c.args, Process_SplitParameters(c.text)) << c.text;
  EXPECT_TRUE(Process_SplitParameters(nullptr).empty());
}

int g_Pumps = 0;

TEST(Process, ArgumentsReachTheProgramVerbatimWithoutAShell) {
  TempFolder t("proc_args");
  // A shell would split this name, run the substitution and stop at the semicolon.
  const std::string name = "a b;echo $(id) `x` > y";
  g_Pumps = 0;
  Process_SetWaitPump([] { ++g_Pumps; });
  ASSERT_TRUE(Process_Launch("touch", {name}, t.Path(), true));
  Process_SetWaitPump(nullptr);
  EXPECT_TRUE(Fs_IsFile((t / name).c_str()));
  EXPECT_FALSE(Fs_Exists((t / "y").c_str()));
}

TEST(Process, WaitReturnsAfterTheProgramEndedAndPumps) {
  TempFolder t("proc_wait");
  g_Pumps = 0;
  Process_SetWaitPump([] { ++g_Pumps; });
  ASSERT_TRUE(Process_Launch("sleep", {"0.2"}, "", true));
  Process_SetWaitPump(nullptr);
  EXPECT_GE(g_Pumps, 2);  // polled every 50 ms meanwhile
}

TEST(Process, DetachedProgramRunsOnItsOwn) {
  TempFolder t("proc_detached");
  ASSERT_TRUE(Process_Launch("touch", {"made"}, t.Path(), false));
  bool made = false;
  for (int i = 0; i < 200 && !made; ++i) {
    made = Fs_IsFile((t / "made").c_str());
    if (!made) usleep(10000);
  }
  EXPECT_TRUE(made);
}

TEST(Process, TheDesktopOpenerGetsTheAddressAsOneArgument) {
  TempFolder t("proc_opener");
  // A stand-in for the desktop's opener that writes how many arguments it got and the first.
  const std::string script = t / "xdg-open";
  FILE* f = std::fopen(script.c_str(), "w");
  ASSERT_NE(nullptr, f);
  std::fputs("#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > \"$(dirname \"$0\")/got.tmp\"\n"
             "mv \"$(dirname \"$0\")/got.tmp\" \"$(dirname \"$0\")/got\"\n",
             f);
  std::fclose(f);
  ASSERT_EQ(0, chmod(script.c_str(), 0700));
  const char* oldPath = getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  setenv("PATH", (t.Path() + ":" + saved).c_str(), 1);
  const std::string address = "https://example.org/a b?x=1&y=$(id);z";
  const bool started = Process_OpenWithDesktop(address, t.Path());
  setenv("PATH", saved.c_str(), 1);
  ASSERT_TRUE(started);
  bool got = false;
  for (int i = 0; i < 300 && !got; ++i) {
    got = Fs_IsFile((t / "got").c_str());
    if (!got) usleep(10000);
  }
  ASSERT_TRUE(got);
  std::ifstream in(t / "got");
  std::string count, first;
  std::getline(in, count);
  std::getline(in, first);
  EXPECT_EQ("1", count);
  EXPECT_EQ(address, first);
}

TEST(Process, FailuresToStartAreReported) {
  EXPECT_FALSE(Process_Launch("", {}, "", true));
  EXPECT_FALSE(Process_Launch("/nonexistent/program", {}, "", true));
  EXPECT_FALSE(Process_Launch("/nonexistent/program", {}, "", false));
  EXPECT_FALSE(Process_Launch("true", {}, "/nonexistent/folder", false));
  EXPECT_FALSE(Process_OpenWithDesktop("", ""));
}

// What the system's message box does: a forked child that ignores the stop signals shows the
// box, and the caller waits for it, resuming the wait whenever a signal interrupts it.
struct ModalChild {
  int status = -1;
};
void ShowBoxInAChild(void* user) {
  auto* modal = static_cast<ModalChild*>(user);
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGTERM, SIG_IGN);
    signal(SIGINT, SIG_IGN);
    sleep(5);  // the player answers late: the box closes with "OK"
    _exit(0);
  }
  while (waitpid(child, &modal->status, 0) < 0 && errno == EINTR) {
  }
}

// The descriptors this process holds open, counted in a child that waits.
int DescriptorsOpenInTheTester() {
  int n = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (const dirent* e = readdir(dir)) n += e->d_name[0] != '.';
    closedir(dir);
  }
  return n;
}

TEST(Process, AStopRequestEndsTheChildAWaitIsStuckOn) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    std::fflush(nullptr);
    const pid_t tester = fork();
    if (tester == 0) {
      Sys_InstallStopHandlers();
      std::thread sender([signal] {
        usleep(200000);
        kill(getpid(), signal);  // to the process, as `kill` and the terminal send it
      });
      ModalChild modal;
      const bool answered = Process_WaitStoppable(ShowBoxInAChild, &modal);
      sender.join();
      // The box was closed by the stop, not answered.
      _exit(!answered && WIFSIGNALED(modal.status) && Sys_StopRequested() ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(tester, waitpid(tester, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(0, WEXITSTATUS(status));
  }
}

TEST(Process, AWaitWithoutAStopRequestIsAnsweredAndLeavesOtherChildren) {
  std::fflush(nullptr);
  const pid_t tester = fork();
  if (tester == 0) {
    // A child that was there before the wait is not the wait's to end, even on a stop.
    const pid_t older = fork();
    if (older == 0) {
      sleep(1);
      _exit(3);
    }
    const int open = DescriptorsOpenInTheTester();
    ModalChild modal;
    auto quick = [](void* user) {
      auto* m = static_cast<ModalChild*>(user);
      const pid_t child = fork();
      if (child == 0) _exit(0);
      waitpid(child, &m->status, 0);
    };
    const bool answered = Process_WaitStoppable(quick, &modal);
    Sys_InstallStopHandlers();
    raise(SIGTERM);
    ModalChild second;
    const bool stoppedAnswer = Process_WaitStoppable(quick, &second);
    // A wait that is over before its watcher ever looks is stopped all the same.
    const bool instantAnswer = Process_WaitStoppable([](void*) {}, nullptr);
    int olderStatus = -1;
    waitpid(older, &olderStatus, 0);
    // Looking through the process table for the children keeps none of it open.
    if (DescriptorsOpenInTheTester() != open) _exit(2);
    _exit(answered && WIFEXITED(modal.status) && WIFEXITED(olderStatus) && WEXITSTATUS(olderStatus) == 3 &&
                  !stoppedAnswer && !instantAnswer
              ? 0
              : 1);
  }
  int status = -1;
  ASSERT_EQ(tester, waitpid(tester, &status, 0));
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(0, WEXITSTATUS(status));
}

}  // namespace
