// The command line: tokens, switches and the text of a relaunch.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "main/command_line.h"
#include "core/run_error.h"
#include "input/dialogs.h"

namespace {

// Parsing writes into process-wide globals, so every test starts from default settings and leaves
// the queued change, the return-game mark and the error dialog flag as the next test expects them.
// A test that changes another global has to put it back itself.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override { g_Runner = RunnerSettings(); }
  void TearDown() override {
    g_Runner = RunnerSettings();
    g_QueuedGameChange = QueuedGameChange();
    g_LaunchedWithReturnGame = false;
    // This flag is a global of its own, so the fresh g_Runner does not undo a -noerrors.
    g_ErrorDialogEnabled = true;
  }
};

// Spaces and a tab separate tokens, and a quote may open in the middle of one: x"y z"w is the
// single token xy zw. The switches stay in the parameter list beside their arguments, which gives
// four entries here.
TEST_F(CommandLine, TokensSkipBlanksAndQuotesGroupAndAreDropped) {
  Runner_ParseCommandLine("  -game \"/tmp/my game/data.win\"\t-noaudio x\"y z\"w");
  EXPECT_EQ("/tmp/my game/data.win", g_Runner.gamePath);
  EXPECT_TRUE(g_Runner.noAudio);
  ASSERT_EQ(4, Runner_ParameterCount());
  EXPECT_STREQ("-game", Runner_Parameter(0));
  EXPECT_STREQ("/tmp/my game/data.win", Runner_Parameter(1));
  EXPECT_STREQ("xy zw", Runner_Parameter(3));
  // Index 4 is one past the last token and reads as an empty string, not as null, so a caller may
  // ask without checking the count.
  EXPECT_STREQ("", Runner_Parameter(4));
}

// The line holds 151 tokens, the 5000 letters and 150 times p. The list keeps the first 100 and
// drops the rest without failing, and the long token loses its tail but still counts as one.
TEST_F(CommandLine, LongTokensAreCutAndTheParameterListStopsAtOneHundred) {
  std::string line = std::string(5000, 'a');
  for (int i = 0; i < 150; ++i) line += " p";
  Runner_ParseCommandLine(line.c_str());
  EXPECT_EQ(100, Runner_ParameterCount());
  EXPECT_EQ(4095u, std::string(Runner_Parameter(0)).size());
}

// The result depends on the order of the switches: in the first line -debug comes while no game
// path is known and gives 2, in the second the path is already there and the value stays 0.
TEST_F(CommandLine, DebugCountsOnlyBeforeAGamePathIsKnown) {
  Runner_ParseCommandLine("-debug -game a.win");
  EXPECT_EQ(2, g_Runner.debugOverlay);
  // The 0 also shows that a parse does not carry over the overlay value of the one before, which
  // was 2.
  Runner_ParseCommandLine("-game a.win -debug");
  EXPECT_EQ(0, g_Runner.debugOverlay);
}

// Which switches put the consoles' every line on the terminal: -debug (wherever it stands),
// -trace and -debugoutput; no other, and each parse starts without it.
TEST_F(CommandLine, DebugTraceAndDebugOutputBringTheDetailToTheTerminal) {
  const struct {
    const char* line;
    bool detail;
  } cases[] = {
      {"", false},
      {"-game a.win -headless -noaudio -output s.txt", false},
      {"-debug", true},
      {"-game a.win -debug", true},
      {"-trace", true},
      {"-debugoutput main.txt", true},
  };
  for (const auto& c : cases) {
    // Turns the detail on first, so a row expecting false passes only if the next parse clears it.
    Runner_ParseCommandLine("-trace");
    Runner_ParseCommandLine(c.line);
    EXPECT_EQ(c.detail, g_Runner.terminalDetail) << c.line;
  }
}

// The scheme is stripped with or without its two slashes, and so is a slash at the end; slashes
// inside the rest are kept. Both spellings therefore give join/42.
TEST_F(CommandLine, PlayerUrls) {
  Runner_ParseCommandLine("ziruroda://join/42/");
  EXPECT_EQ("join/42", g_Runner.launchArguments);
  Runner_ParseCommandLine("ziruroda:join/42");
  EXPECT_EQ("join/42", g_Runner.launchArguments);
}

// Each bad number still counts as a margin that was given. 4294967297 is 2^32 + 1, hence the wrap
// to 1 in 32 bits, and 2147483648 is one above INT32_MAX. -2000000000 does fit in 32 bits, so its
// 0 comes from the lower bound and not from an overflow.
TEST_F(CommandLine, SleepMarginsSaturateAboveAndStopAtZeroBelow) {
  struct Case {
    const char* line;
    int32_t margin;
  } cases[] = {
      {"-sleepmargin 4294967297", INT32_MAX},  // would wrap to 1
      {"-sleepmargin 2147483648", INT32_MAX},
      {"-sleepmargin -99999999999", 0},  // below 0: 0, as the options file's margin
      {"-sleepmargin -2000000000", 0},
      {"-sleepmargin fast", 0},
  };
  for (const Case& c : cases) {
    // Without fresh settings, sleepMarginSet would still be true from the row before and the check
    // below would show nothing.
    g_Runner = RunnerSettings();
    Runner_ParseCommandLine(c.line);
    EXPECT_TRUE(g_Runner.sleepMarginSet) << c.line;
    EXPECT_EQ(c.margin, g_Runner.sleepMargin) << c.line;
  }
}

// The debugger's port, bare or with the loopback address the server listens on; anything else
// opens no server.
TEST_F(CommandLine, TheDebuggerPortBareOrOnTheLoopbackAddress) {
  // 65535 is the highest port there is, so 70000 is refused and not cut to 16 bits, which would
  // give 4464. An address without a port and a port after an empty address are refused too.
  const struct {
    const char* line;
    int32_t port;
  } cases[] = {
      {"-debugger 6502", 6502},         {"-debugger 127.0.0.1:6502", 6502}, {"-debugger 127.0.0.1:", 0},
      {"-debugger 10.0.0.1:6502", 0},   {"-debugger 127.0.0.1:70000", 0},   {"-debugger :6502", 0},
      {"-debugger 127.0.0.1:65535", 65535},
  };
  for (const auto& c : cases) {
    // A port accepted by an earlier row must not be left standing where a refused one expects 0.
    g_Runner = RunnerSettings();
    Runner_ParseCommandLine(c.line);
    EXPECT_EQ(c.port, g_Runner.debuggerPort) << c.line;
  }
}

// With everything on one line, a switch that took one argument too many or too few would shift all
// that follow. -profiledump takes two, the file and the seconds.
TEST_F(CommandLine, SwitchesWithArgumentsAndAMissingLastArgument) {
  Runner_ParseCommandLine(
      "-sleepmargin 3 -profiledump prof.txt 5 -output out.log -debugoutput dbg.log -noerrors -exit");
  EXPECT_TRUE(g_Runner.sleepMarginSet);
  EXPECT_EQ(3, g_Runner.sleepMargin);
  EXPECT_EQ("prof.txt", g_Runner.profileDumpFile);
  EXPECT_EQ(5, g_Runner.profileDumpSeconds);
  EXPECT_EQ("out.log", g_Runner.outputFile);
  EXPECT_EQ("dbg.log", g_Runner.debugOutputFile);
  EXPECT_FALSE(g_ErrorDialogEnabled);
  // -exit is the last token, so there is no argument to take, and the return game stays empty.
  EXPECT_EQ("", g_Runner.returnGame);
  // The per-run switches are reset by every parse; others persist.
  Runner_ParseCommandLine("-inawindow -oldexec");
  EXPECT_TRUE(g_Runner.inAWindow);
  // -oldexec clears this flag, which a parse without the switch leaves on.
  EXPECT_FALSE(g_Runner.oldExecution);
  // An empty line puts the window and execution flags back, while the output file named two parses
  // earlier is still set.
  Runner_ParseCommandLine("");
  EXPECT_FALSE(g_Runner.inAWindow);
  EXPECT_TRUE(g_Runner.oldExecution);
  EXPECT_EQ("out.log", g_Runner.outputFile);
}

// The program's own name in argv[0] is left out. Quotes go round the path with a blank, which
// would otherwise split in two, and round the empty argument, which would otherwise vanish; plain
// tokens stay bare.
TEST_F(CommandLine, JoinedArgumentsParseBackToTheSameTokens) {
  char a0[] = "runner", a1[] = "-game", a2[] = "/tmp/a b.win", a3[] = "", a4[] = "-x";
  char* argv[] = {a0, a1, a2, a3, a4};
  const std::string line = Runner_JoinArguments(5, argv);
  EXPECT_EQ("-game \"/tmp/a b.win\" \"\" -x", line);
  Runner_ParseCommandLine(line.c_str());
  EXPECT_EQ("/tmp/a b.win", g_Runner.gamePath);
}

// Plays a chain of three runs: the first hands over to other.win, the second goes back to
// home.win, and the third has nowhere to go.
TEST_F(CommandLine, AQueuedChangeWithAReturnGameRelaunchesAndThenReturns) {
  g_QueuedGameChange.gamePath = "/games/other.win";
  g_QueuedGameChange.returnGame = "/games/home.win";
  Runner_QueueRelaunch();
  EXPECT_TRUE(g_Runner.relaunch);
  EXPECT_TRUE(g_LaunchedWithReturnGame);
  EXPECT_EQ("-game \"/games/other.win\" -exit \"/games/home.win\"", g_Runner.commandLine);
  // The queued change is used up by the relaunch; left in place, it would start the same game
  // again on the next call.
  EXPECT_TRUE(g_QueuedGameChange.gamePath.empty());
  // Acts as the relaunched run: it reads the text built above, where -exit supplies the return
  // game. The relaunch flag is cleared by hand because the next check must see it set anew.
  Runner_ParseCommandLine(g_Runner.commandLine.c_str());
  g_Runner.relaunch = false;
  Runner_QueueRelaunch();
  EXPECT_TRUE(g_Runner.relaunch);
  EXPECT_FALSE(g_LaunchedWithReturnGame);
  EXPECT_EQ("-game \"/games/home.win\"", g_Runner.commandLine);
  EXPECT_TRUE(g_Runner.returnGame.empty());
  g_Runner.relaunch = false;
  // Neither a queued change nor a return game is left, so no relaunch is asked for.
  Runner_QueueRelaunch();
  EXPECT_FALSE(g_Runner.relaunch);
}

}  // namespace

namespace {

// Every flag a switch can set, as one text: a switch that moved another flag, or missed its own,
// changes the text.
std::string Flags() {
  const RunnerSettings& r = g_Runner;
  std::string out;
  // Each entry is name=value and one space. The test of the single switches finds the end of a
  // value by that space, so the form must stay the same.
  auto put = [&](const char* name, long value) { out += std::string(name) + "=" + std::to_string(value) + " "; };
  put("trace", r.trace);
  put("extensionsOff", r.extensionsOff);
  put("oldExecution", r.oldExecution);
  put("noAudio", r.noAudio);
  put("inAWindow", r.inAWindow);
  put("record", r.record);
  put("playback", r.playback);
  put("steam", r.steam);
  put("software", r.software);
  put("intel", r.intel);
  put("vanillaGFX", r.vanillaGFX);
  put("networkDebug", r.networkDebug);
  put("headless", r.headless);
  put("terminalDetail", r.terminalDetail);
  put("singleVertexBuffer", r.singleVertexBuffer);
  put("noVertexBuffer", r.noVertexBuffer);
  put("vertexBufferMethodSet", r.vertexBufferMethodSet);
  put("compressTextures", r.compressTextures);
  put("manualVsync", r.manualVsync);
  put("noDirectInput", r.noDirectInput);
  put("debugOverlay", r.debugOverlay);
  // This entry has to stay last: the test without switches cuts the text right after it, and a
  // flag added below would escape that comparison.
  put("errorDialog", g_ErrorDialogEnabled);
  return out;
}

// Each switch without an argument, alone on a command line, sets what its row of the switch table
// says and nothing else.
TEST_F(CommandLine, EachFlagSwitchAloneSetsItsOwnFlagsAndNoOther) {
  // The fixture does not restore this global, so the test keeps its value and puts it back at the
  // end.
  const bool dialogs = g_DialogsEnabled;
  Runner_ParseCommandLine("");
  const std::string plain = Flags();
  const struct {
    const char* line;
    std::vector<std::pair<std::string, std::string>> changed;  // flag, its value after
  } rows[] = {
      {"-trace", {{"trace", "1"}, {"terminalDetail", "1"}}},
      {"-ext", {{"extensionsOff", "1"}}},
      {"-noerrors", {{"errorDialog", "0"}}},
      {"-oldexec", {{"oldExecution", "0"}}},
      {"-noaudio", {{"noAudio", "1"}}},
      {"-inawindow", {{"inAWindow", "1"}}},
      {"-steam", {{"steam", "1"}}},
      {"-software", {{"software", "1"}}},
      {"-intel", {{"intel", "1"}}},
      {"-audiodebug", {{"debugOverlay", "16"}}},
      {"-networkdebug", {{"networkDebug", "1"}}},
      {"-vanillaGFX", {{"vanillaGFX", "1"}}},
      {"-headless", {{"headless", "1"}}},
      {"-multivb", {{"singleVertexBuffer", "0"}, {"vertexBufferMethodSet", "1"}}},
      {"-novb", {{"noVertexBuffer", "1"}, {"vertexBufferMethodSet", "1"}}},
      {"-compresstextures", {{"compressTextures", "1"}}},
      {"-manualvsync", {{"manualVsync", "1"}}},
      {"-nodirectinput", {{"noDirectInput", "1"}}},
  };
  for (const auto& row : rows) {
    g_Runner = RunnerSettings();
    g_ErrorDialogEnabled = true;
    // The plain text was taken after an empty parse, so each row starts from one as well and
    // differs only by its switch.
    Runner_ParseCommandLine("");
    Runner_ParseCommandLine(row.line);
    std::string expected = plain;
    for (const auto& [flag, value] : row.changed) {
      // A flag name in a row that Flags() does not write stops the test here instead of comparing
      // a text that was never changed.
      const size_t at = expected.find(flag + "=");
      ASSERT_NE(std::string::npos, at) << flag;
      const size_t end = expected.find(' ', at);
      // Replaces name and value but not the space, so the length may change: debugOverlay=0
      // becomes debugOverlay=16.
      expected.replace(at, end - at, flag + "=" + value);
    }
    EXPECT_EQ(expected, Flags()) << row.line;
  }
  g_DialogsEnabled = dialogs;
}

}  // namespace

namespace {

// A run with no switch at all: old execution, one vertex buffer and the error dialog on, this the
// first run, every other flag off and every number 0.
TEST_F(CommandLine, WithNoSwitchEveryFlagHasItsPlainValue) {
  g_ErrorDialogEnabled = true;
  Runner_ParseCommandLine("");
  // The 14 characters are the 12 of "errorDialog=", its one digit and the closing space, so the
  // cut takes the text up to and including the last flag.
  EXPECT_EQ(
      "trace=0 extensionsOff=0 oldExecution=1 noAudio=0 inAWindow=0 record=0 playback=0 steam=0 software=0 "
      "intel=0 vanillaGFX=0 networkDebug=0 headless=0 terminalDetail=0 singleVertexBuffer=1 noVertexBuffer=0 "
      "vertexBufferMethodSet=0 compressTextures=0 manualVsync=0 noDirectInput=0 debugOverlay=0 errorDialog=1 ",
      Flags().substr(0, Flags().find("errorDialog=") + 14));
  // The fields below are not part of the text from Flags() and are checked one by one.
  const RunnerSettings& r = g_Runner;
  EXPECT_FALSE(r.audioDebug);
  EXPECT_FALSE(r.sleepMarginSet);
  EXPECT_EQ(0, r.sleepMargin);
  EXPECT_EQ(0, r.profileDumpSeconds);
  EXPECT_EQ(0, r.debuggerPort);
  EXPECT_FALSE(r.relaunch);
  EXPECT_TRUE(r.firstRun);
  EXPECT_FALSE(r.changedGame);
  EXPECT_EQ("", r.saveFolder);
}

}  // namespace
