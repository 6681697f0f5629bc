// The runner program ends promptly and normally on a terminate or interrupt signal, even when a
// sleep margin far out of range would have it wait for weeks: the program itself runs in a child
// process on a tiny headless game whose room has no creation code, so that it keeps running frames.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "io/byte_order.h"
#include "io/debug_packet.h"
#include "io/net_socket.h"
#include "platform/sys/sys.h"
#include "support/free_port.h"
#include "support/fresh_process.h"
#include "support/hostile_debugger.h"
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

// Starts the runner on a one-room game written into `folder`, logging to its main.log, with
// `switches` after -game, -headless and -debugoutput, and waits until the log says the frame loop
// has begun (the first frame then waits). A failure here kills the child; call it under
// ASSERT_NO_FATAL_FAILURE.
void StartLooping(const TempFolder& folder, const std::vector<std::string>& switches, pid_t* child) {
  TestGame game;
  game.AddRoom("rOnly", 60);
  const std::vector<uint8_t> bytes = container::WriteContainer(game.desc).bytes;
  const std::string data = folder / "game.win";
  ASSERT_TRUE(WriteTestFile(data, std::string(bytes.begin(), bytes.end())));
  const std::string log = folder / "main.log";
  std::vector<std::string> arguments = {RunnerProgram(), "-game", data, "-headless", "-debugoutput", log};
  arguments.insert(arguments.end(), switches.begin(), switches.end());
  *child = Launch(arguments);
  ASSERT_GT(*child, 0);
  int status = 0;
  const int64_t start = Sys_MonotonicNanoseconds();
  while (ReadTestFile(log).find("Entering main loop.") == std::string::npos) {
    if (waitpid(*child, &status, WNOHANG) == *child) FAIL() << "the runner ended by itself: " << status;
    if (Sys_MonotonicNanoseconds() - start > kStartBoundNs) {
      kill(*child, SIGKILL);
      waitpid(*child, &status, 0);
      FAIL() << "the runner never reached its frame loop";
    }
    Sys_Wait(10000);
  }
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
  if (c.options) {
    ASSERT_TRUE(WriteTestFile(folder / "options.ini", c.options));
  }
  pid_t child = -1;
  ASSERT_NO_FATAL_FAILURE(StartLooping(folder, c.switches, &child));
  int status = 0;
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
        StopCase{"InterruptWithTheDefaultMargin", SIGINT, {}, nullptr},
        StopCase{"HangUpWithTheDefaultMargin", SIGHUP, {}, nullptr},
        StopCase{"HangUpWithAHugeMargin", SIGHUP, {"-sleepmargin", "2000000000"}, nullptr}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.label); });

// A stop the system asks for ends the game through its own end: the frames stop and the game-end
// event of every instance runs, as it does for a closed window, so what a game writes at its end
// reaches the disk. Each signal in a process of its own (a stop request is for the process's life),
// the event's mark read back from the disk by the parent.
const char* g_EndMark = nullptr;

ScriptValue* MarkTheEnd(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  if (g_EndMark) WriteTestFile(g_EndMark, "ended");
  return r;
}

class RunnerStopEndsTheGame : public ::testing::TestWithParam<int> {};

TEST_P(RunnerStopEndsTheGame, ThroughItsGameEndEvent) {
  if (const char* given = FreshProcessArgument()) {
    const std::string mark = std::string(given) + "/ended";
    g_EndMark = mark.c_str();
    Sys_InstallStopHandlers();
    TestGame game;
    const int32_t object = game.AddObject("oKeeper");
    game.On(object, 7, 3, game.AddCode("gml_Object_oKeeper_Other_3", MarkTheEnd));  // other: game end
    const int32_t room = game.AddRoom("rOnly", 60);
    game.Place(room, object);
    int code = 0;
    {
      TestHost host;
      if (!host.Start(game) || host.Step(3) != 3) std::_Exit(20);
      raise(GetParam());
      if (host.Step(3) > 1) code = 21;  // the frame that notices the stop ends the run
      host.End();
    }
    std::_Exit(code);
  }
  TempFolder folder("runner_stop_game_end");
  const pid_t child = StartTestInFreshProcess(folder.Path());
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_TRUE(WaitForExit(child, kStartBoundNs, &status));
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_EQ("ended", ReadTestFile(folder / "ended"));
}

INSTANTIATE_TEST_SUITE_P(Signals, RunnerStopEndsTheGame, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM  ? "Terminate"
                                              : info.param == SIGINT ? "Interrupt"
                                                                     : "HangUp");
                         });

// Seconds of processor time the process has used so far (user and system).
double ProcessorSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::vector<unsigned char> Words(std::initializer_list<uint32_t> words) {
  std::vector<unsigned char> b;
  for (uint32_t w : words) {
    unsigned char le[4];
    ByteOrder_WriteLE32(le, w);
    b.insert(b.end(), le, le + 4);
  }
  return b;
}

// A debugger that logs in, pauses the game, asks for large replies and then never reads again
// holds neither the processor nor the game: while it sits there the paused game waits instead of
// spinning, and a stop signal still ends the run normally.
TEST(RunnerStopWithADebugger, AClientThatStopsReadingNeitherSpinsTheGameNorHoldsOffASignal) {
  TempFolder folder("runner_stop_debugger");
  const int port = FreePort();
  pid_t child = -1;
  ASSERT_NO_FATAL_FAILURE(StartLooping(folder, {"-debugger", std::to_string(port)}, &child));
  int status = 0;
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  int small = 4096;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  timeval t{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
  sockaddr_in a = LoopbackAddress(port);
  bool loggedIn = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  std::vector<unsigned char> greeting(NET_GREETING_SIZE), confirm(NET_CONFIRM_SIZE);
  loggedIn = loggedIn && recv(fd, greeting.data(), greeting.size(), MSG_WAITALL) == NET_GREETING_SIZE;
  const auto answer = Words({NET_ANSWER_WORD0, NET_ANSWER_WORD1, NET_ANSWER_SIZE, 0});
  loggedIn = loggedIn && send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(answer.size());
  loggedIn = loggedIn && recv(fd, confirm.data(), confirm.size(), MSG_WAITALL) == NET_CONFIRM_SIZE;
  EXPECT_TRUE(loggedIn);
  auto request = [&](uint32_t command, std::initializer_list<uint32_t> body) {
    auto r = Words({NET_DEBUG_PACKET_TAG, DEBUG_PACKET_FORM, static_cast<uint32_t>(16 + 4 * body.size()), command});
    const auto b = Words(body);
    r.insert(r.end(), b.begin(), b.end());
    send(fd, r.data(), r.size(), MSG_NOSIGNAL);
  };
  request(3, {});  // pause
  for (int i = 0; i < 8; ++i) request(11, {0x7F});  // replies larger than the client will take
  Sys_Wait(300000);
  const double cpuBefore = ProcessorSeconds(child);
  const int64_t wallBefore = Sys_MonotonicNanoseconds();
  Sys_Wait(2000000);
  const double cpu = ProcessorSeconds(child) - cpuBefore;
  const double wall = static_cast<double>(Sys_MonotonicNanoseconds() - wallBefore) / 1e9;
  // A loop retrying the send, or polling without a wait, takes a whole processor.
  EXPECT_LT(cpu, wall * 0.5) << cpu << " s of processor in " << wall << " s";

  ASSERT_EQ(0, kill(child, SIGTERM));
  ASSERT_TRUE(WaitForExit(child, kStopBoundNs, &status)) << "still running after the signal";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(0, WEXITSTATUS(status));
  close(fd);
}

// While a debugger misbehaves (never reads its replies, never finishes a request it began, or
// floods the link with connections from another account), an interrupt still ends the run within
// a second, normally.
class RunnerStopWithAHostileDebugger : public ::testing::TestWithParam<HostileKind> {};

TEST_P(RunnerStopWithAHostileDebugger, AnInterruptEndsTheRunWithinASecond) {
  const HostileKind kind = GetParam();
  if (kind == HostileKind::FloodFromAnotherAccount && geteuid() != 0)
    GTEST_SKIP() << "a flood from another account needs a child that changes its user, which needs root";
  TempFolder folder("runner_stop_hostile");
  const int port = FreePort();
  // The hostile client's own bound counts from the launch, as the runner's start does.
  const int64_t start = Sys_MonotonicNanoseconds();
  pid_t child = -1;
  ASSERT_NO_FATAL_FAILURE(StartLooping(folder, {"-debugger", std::to_string(port)}, &child));
  int status = 0;
  // Many reads of the game's state in one request: replies of megabytes, more than the sockets hold.
  std::vector<uint32_t> body{100000};
  for (int i = 0; i < 100000; ++i) body.insert(body.end(), {11u, 0x7Fu});
  HostileDebugger hostile(kind, port, std::vector<std::vector<unsigned char>>(4, HostileDebugger_Request(19, body)));
  hostile.Start();
  while (!hostile.InPlace() && !hostile.Failed() && Sys_MonotonicNanoseconds() - start < kStartBoundNs) Sys_Wait(5000);
  EXPECT_TRUE(hostile.InPlace());
  EXPECT_FALSE(hostile.Failed());
  Sys_Wait(500000);  // the replies backed up, the request left unfinished, the flood going on

  ASSERT_EQ(0, kill(child, SIGINT));
  const int64_t signalled = Sys_MonotonicNanoseconds();
  const bool ended = WaitForExit(child, kStopBoundNs, &status);
  const double seconds = static_cast<double>(Sys_MonotonicNanoseconds() - signalled) / 1e9;
  hostile.Stop();
  ASSERT_TRUE(ended) << "still running after the signal";
  EXPECT_LT(seconds, 1.0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(0, WEXITSTATUS(status));
}

INSTANTIATE_TEST_SUITE_P(Hostile, RunnerStopWithAHostileDebugger,
                         ::testing::Values(HostileKind::NeverReads, HostileKind::NeverFinishesARequest,
                                           HostileKind::FloodFromAnotherAccount),
                         [](const ::testing::TestParamInfo<HostileKind>& info) {
                           switch (info.param) {
                             case HostileKind::NeverReads: return std::string("AClientThatNeverReads");
                             case HostileKind::NeverFinishesARequest: return std::string("AClientThatNeverFinishesARequest");
                             default: return std::string("AFloodFromAnotherAccount");
                           }
                         });

}  // namespace
