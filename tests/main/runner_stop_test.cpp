// The runner program ends promptly and normally on a terminate or interrupt signal, even when a
// sleep margin far out of range would have it wait for weeks: the program itself runs in a child
// process on a tiny headless game whose room has no creation code, so that it keeps running frames.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>
#include <cstdint>

#include "platform/sys/sys.h"
#include "support/temp_folder.h"
#include "support/test_host.h"
#include "tools/container/container_writer.h"

namespace {

// Generous bounds that only guard against a hang; they measure nothing.
constexpr int64_t kStartBoundNs = int64_t{60} * 1000000000;
constexpr int64_t kStopBoundNs = int64_t{10} * 1000000000;

// The runner program is built into the same folder as the test programs.
std::string RunnerProgram() {
  const std::string self = Sys_ProgramPath();
  return self.substr(0, self.rfind('/')) + "/runner";
}

pid_t Launch(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

// Waits for the child to end within the bound; false (the child killed) when it does not.
bool WaitForExit(pid_t child, int64_t boundNs, int* status) {
  const int64_t start = Sys_MonotonicNanoseconds();
  for (;;) {
    const pid_t done = waitpid(child, status, WNOHANG);
    if (done == child) return true;
    if (done < 0 || Sys_MonotonicNanoseconds() - start > boundNs) break;
    Sys_Wait(5000);
  }
  kill(child, SIGKILL);
  waitpid(child, status, 0);
  return false;
}

struct StopCase {
  const char* label;
  int signal;
  std::vector<std::string> switches;  // after -game and -headless
  const char* options;                // options.ini beside the game data, or null
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.label; }

class RunnerStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(RunnerStop, TheSignalEndsTheRunWithTheNormalExitCode) {
  const StopCase& c = GetParam();
  TempFolder folder("runner_stop");
  TestGame game;
  game.AddRoom("rOnly", 60);
  const std::vector<uint8_t> bytes = container::WriteContainer(game.desc).bytes;
  const std::string data = folder / "game.win";
  ASSERT_TRUE(WriteTestFile(data, std::string(bytes.begin(), bytes.end())));
  if (c.options) {
    ASSERT_TRUE(WriteTestFile(folder / "options.ini", c.options));
  }
  const std::string log = folder / "main.log";
  std::vector<std::string> arguments = {RunnerProgram(), "-game", data, "-headless", "-debugoutput", log};
  arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());

  const pid_t child = Launch(arguments);
  ASSERT_GT(child, 0);
  // The frame loop has begun once the main log says so; the first frame then waits.
  int status = 0;
  bool looping = false;
  const int64_t start = Sys_MonotonicNanoseconds();
  while (!looping && Sys_MonotonicNanoseconds() - start < kStartBoundNs) {
    if (waitpid(child, &status, WNOHANG) == child) FAIL() << "the runner ended by itself: " << status;
    looping = ReadTestFile(log).find("Entering main loop.") != std::string::npos;
    if (!looping) Sys_Wait(10000);
  }
  if (!looping) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the runner never reached its frame loop";
  }
  Sys_Wait(100000);  // well into the frames, or into the first frame's wait

  ASSERT_EQ(0, kill(child, c.signal));
  ASSERT_TRUE(WaitForExit(child, kStopBoundNs, &status)) << "still running after the signal";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(0, WEXITSTATUS(status));
}

INSTANTIATE_TEST_SUITE_P(
    Margins, RunnerStop,
    ::testing::Values(
        StopCase{"TerminateWithANegativeMargin", SIGTERM, {"-sleepmargin", "-2000000000"}, nullptr},
        StopCase{"InterruptWithANegativeMargin", SIGINT, {"-sleepmargin", "-2000000000"}, nullptr},
        StopCase{"TerminateWithAHugeMargin", SIGTERM, {"-sleepmargin", "2000000000"}, nullptr},
        StopCase{"InterruptWithAMarginBeyondTheIntRange", SIGINT, {"-sleepmargin", "-99999999999"}, nullptr},
        StopCase{"TerminateWithANegativeMarginFromTheOptions", SIGTERM, {}, "[Windows]\nSleepMargin=-2000000000\n"},
        StopCase{"InterruptWithTheDefaultMargin", SIGINT, {}, nullptr}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.label); });

}  // namespace
