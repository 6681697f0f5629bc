// What a player sees on the terminal when he starts the game: the program itself, in a window of
// a virtual display and headless, from a fresh save area. Every line it prints is one named here:
// the version line on standard output, and on standard error only problems he can act on. The
// detail goes to the main log in the save area, and with -debug to the terminal as well. No heap
// address is logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/virtual_display.h"

#ifdef DW_GAME_PROGRAM

namespace {

const char* const kVersionLine = "Driftwake, Lumo Games Runner v1.0(999)[r32908]";
// The problems a start on this kind of machine can tell: a machine without a sound card.
const std::set<std::string> kToldProblems = {"No audio output device could be opened: the game runs silent"};

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Start {
  const char* label;
  bool window;
  std::vector<std::string> switches;
  bool detail;  // the detail also on standard output
};

TEST(TerminalLines, AStartPrintsTheVersionLineAndProblemsOnlyAndDebugBringsTheDetailBack) {
  if (!ProgramOnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  VirtualDisplay display(1280, 720);
  ASSERT_FALSE(display.Name().empty()) << "the virtual display did not start";
  const Start starts[] = {
      {"in a window", true, {}, false},
      {"headless", false, {"-headless"}, false},
      {"in a window with -debug", true, {"-debug"}, true},
  };
  for (const Start& start : starts) {
    SCOPED_TRACE(start.label);
    TempFolder folder("terminal_lines");
    const std::string data = folder / "data";
    std::filesystem::create_directories(data);
    const std::string mainLog = data + "/Driftwake/Logs/Main.txt";
    std::vector<std::string> args = {DW_GAME_PROGRAM};
    args.insert(args.end(), start.switches.begin(), start.switches.end());
    // A sanitized program's leak report at exit is the build's, not the game's: left out.
    const std::vector<std::string> env = {"HOME=" + std::string(folder / "home"), "XDG_DATA_HOME=" + data,
                                          start.window ? "DISPLAY=" + display.Name() : "DISPLAY=",
                                          "ASAN_OPTIONS=detect_leaks=0"};
    // A windowed game runs until it is stopped: once its main loop has run a while.
    auto running = [&mainLog, seen = 0]() mutable {
      if (ReadWholeFile(mainLog).find("Entering main loop.") == std::string::npos) return false;
      return ++seen > 20;  // two seconds of frames
    };
    const ChildRun run = RunChild(args, env, folder.Path(), 240, running);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    if (start.window) {
      EXPECT_TRUE(run.stopped) << "the game never reached its main loop";
    }

    const std::vector<std::string> out = LinesOf(run.out), err = LinesOf(run.err);
    ASSERT_FALSE(out.empty());
    EXPECT_NE(std::find(out.begin(), out.end(), kVersionLine), out.end()) << run.out;
    if (start.detail) {
      // The detail is back: the start-up's stages, on standard output.
      for (const char* stage : {"Create Window", "Init Graphics", "Entering main loop."})
        EXPECT_NE(std::find(out.begin(), out.end(), stage), out.end()) << stage << "\n" << run.out;
    } else {
      EXPECT_EQ(out, std::vector<std::string>{kVersionLine}) << run.out;
      for (const std::string& line : err) EXPECT_TRUE(kToldProblems.count(line)) << "a line nobody named: " << line;
    }

    // The main log holds the detail, and no heap address.
    const std::string log = ReadWholeFile(mainLog);
    EXPECT_EQ(log.rfind("=== Driftwake, Lumo Games Runner v1.0(999)[r32908]. Log started at ", 0), 0u) << log;
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(Log started at \d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC ===)")));
    for (const char* stage : {"RunnerLoadGame", "Create Window", "Init Graphics", "Process Chunk: SHDR", "Run_Start"})
      EXPECT_NE(log.find(stage), std::string::npos) << stage;
    // A headless start runs the start sequence and ends before the main loop.
    EXPECT_EQ(log.find("Entering main loop.") != std::string::npos, start.window);
    EXPECT_EQ(log.find("Invalid shader"), std::string::npos);
    // An address of the heap is twelve hex digits here; the memory total's eight are a size.
    EXPECT_FALSE(std::regex_search(log, std::regex("0x[0-9a-f]{9,}| at 0x"))) << "a heap address in the main log";
    // What the player was told is in the log too; with -debug the sound libraries print their own.
    if (!start.detail) {
      for (const std::string& line : err) EXPECT_NE(log.find(line), std::string::npos) << "told but not logged: " << line;
    }
  }
}

}  // namespace

#endif
