// The game started with its output going into a pipe whose reader has gone (a launcher or a
// terminal that closed its end, `driftwake -headless -trace | head -c 10`): what it writes there is
// lost, and the game plays on and ends as it would have, exit code 0, its saves and main log whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/virtual_display.h"

#ifdef DW_GAME_PROGRAM

namespace {

std::string PipedRunFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct ClosedPipeCase {
  const char* label;
  std::vector<std::string> switches;
  std::vector<int> intoClosedPipe;  // 1, 2: standard output, standard error
  bool window;
  // Something the player is told on standard error at once: an options file made read-only.
  bool readOnlyOptions;
};

void PrintTo(const ClosedPipeCase& c, std::ostream* out) { *out << c.label; }

const ClosedPipeCase kClosedPipes[] = {
    {"HeadlessTraceOnStandardOutput", {"-headless", "-trace"}, {1}, false, false},
    {"HeadlessWithANoticeOnStandardError", {"-headless"}, {2}, false, true},
    {"HeadlessBothOutputs", {"-headless", "-trace"}, {1, 2}, false, true},
    {"WindowWithDebugOnStandardOutput", {"-debug"}, {1}, true, false},
};

class ClosedOutputPipe : public testing::TestWithParam<ClosedPipeCase> {};

TEST_P(ClosedOutputPipe, TheGamePlaysOnAndEndsNormally) {
  const ClosedPipeCase& c = GetParam();
  if (c.window && !ProgramOnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  std::unique_ptr<VirtualDisplay> display;
  if (c.window) {
    display = std::make_unique<VirtualDisplay>(1280, 720);
    ASSERT_FALSE(display->Name().empty()) << "the virtual display did not start";
  }
  TempFolder folder("closed_pipe");
  const std::string data = folder / "data";
  const std::string area = data + "/Driftwake";
  std::filesystem::create_directories(area);
  const std::string options = area + "/Options.txt";
  if (c.readOnlyOptions) {
    ASSERT_TRUE(WriteTestFile(options, "GalaxyFolder = Galaxy 1/\nMusicVolume = 20\nroom_speed = 60\n"));
    ASSERT_EQ(0, chmod(options.c_str(), 0444));
  }
  const std::string mainLog = area + "/Logs/Main.txt";
  std::vector<std::string> args = {DW_GAME_PROGRAM};
  args.insert(args.end(), c.switches.begin(), c.switches.end());
  const std::vector<std::string> env = {"HOME=" + std::string(folder / "home"), "XDG_DATA_HOME=" + data,
                                        c.window ? "DISPLAY=" + display->Name() : "DISPLAY=",
                                        "ASAN_OPTIONS=detect_leaks=0"};
  // A window runs until it is stopped: once its main loop has run a while.
  auto running = [&mainLog, seen = 0]() mutable {
    if (PipedRunFile(mainLog).find("Entering main loop.") == std::string::npos) return false;
    return ++seen > 20;
  };
  const ChildRun run = RunChild(args, env, folder.Path(), 240, c.window ? std::function<bool()>(running) : nullptr,
                                c.intoClosedPipe);
  ASSERT_TRUE(run.started);
  EXPECT_EQ(0, run.signal) << "ended by a signal";
  EXPECT_EQ(0, run.exitCode);
  if (c.window) {
    EXPECT_TRUE(run.stopped) << "the game never reached its main loop";
  }
  // The game played its start: a galaxy made and saved, and the main log whole to its last line.
  EXPECT_TRUE(std::filesystem::exists(area + "/Galaxy 1/Galaxy.txt"));
  const std::string log = PipedRunFile(mainLog);
  EXPECT_NE(std::string::npos, log.find("Run_Start")) << log;
  EXPECT_NE(std::string::npos, log.find("minFPS, maxFPS, avgFPS")) << "the main log stops before the end of the run";
  if (c.readOnlyOptions) {
    EXPECT_NE(std::string::npos, log.find("\"Options.txt\" is read-only")) << "the notice never reached the main log";
    chmod(options.c_str(), 0644);
  }
}

INSTANTIATE_TEST_SUITE_P(Start, ClosedOutputPipe, testing::ValuesIn(kClosedPipes),
                         [](const testing::TestParamInfo<ClosedPipeCase>& info) { return std::string(info.param.label); });

}  // namespace

#endif
