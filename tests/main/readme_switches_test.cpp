// Every switch of the program the README names is one the command line's parser acts on, and
// takes the arguments the README shows for it.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/run_error.h"
#include "input/dialogs.h"
#include "main/command_line.h"
#include "main/store_layer.h"

namespace {

struct NamedSwitch {
  std::string name;
  std::vector<std::string> placeholders;  // "<file>", "<seconds>", ... as the README writes them
  std::string span;                       // the README's text it was read from
};

// The README's code spans that are the program's command lines or switches: spans starting with a
// switch or with the program's (or the runner's) path. Others (make, ctest, a test program's
// filter) are other programs' switches.
std::vector<NamedSwitch> SwitchesNamedIn(const std::string& readme) {
  std::vector<NamedSwitch> found;
  for (size_t open = readme.find('`'); open != std::string::npos; open = readme.find('`', open)) {
    const size_t close = readme.find('`', open + 1);
    if (close == std::string::npos) break;
    const std::string span = readme.substr(open + 1, close - open - 1);
    open = close + 1;
    std::istringstream words(span);
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    if (tokens.empty()) continue;
    const std::string& first = tokens[0];
    const bool program = first.ends_with("bin/driftwake") || first.ends_with("bin/runner");
    if (!program && !(first.size() > 1 && first[0] == '-' && std::isalpha(static_cast<unsigned char>(first[1]))))
      continue;
    for (size_t i = program ? 1 : 0; i < tokens.size(); ++i) {
      if (tokens[i].size() < 2 || tokens[i][0] != '-') continue;
      NamedSwitch s{tokens[i], {}, span};
      while (i + 1 < tokens.size() && tokens[i + 1].starts_with('<') && tokens[i + 1].ends_with('>'))
        s.placeholders.push_back(tokens[++i]);
      found.push_back(s);
    }
  }
  return found;
}

// A value a placeholder stands for: a number where the README asks for one.
std::string SampleFor(const std::string& placeholder) {
  for (const char* number : {"<ms>", "<seconds>", "<port>", "<steps>", "<n>"})
    if (placeholder == number) return "7";
  return "readme-sample";
}

// Everything a switch can change, as one text to compare.
std::string ParsedState() {
  const RunnerSettings& r = g_Runner;
  std::ostringstream s;
  s << r.gamePath << '|' << r.returnGame << '|' << r.directory << '|' << r.recordFile << '|' << r.playbackFile << '|'
    << r.outputFile << '|' << r.debugOutputFile << '|' << r.profileDumpFile << '|' << r.profileDumpSeconds << '|'
    << r.debuggerPort << '|' << r.launchArguments << '|' << r.trace << r.extensionsOff << r.oldExecution << r.noAudio
    << r.inAWindow << r.record << r.playback << r.steam << r.software << r.intel << r.vanillaGFX << r.audioDebug
    << r.networkDebug << r.headless << r.terminalDetail << r.sleepMarginSet << '|' << r.sleepMargin << '|'
    << r.singleVertexBuffer << r.noVertexBuffer << r.vertexBufferMethodSet << r.compressTextures << r.manualVsync
    << r.noDirectInput << '|' << r.debugOverlay << '|' << g_ErrorDialogEnabled << g_DialogsEnabled << '|'
    << g_StoreSettings.root << '|' << g_StoreSettings.user;
  return s.str();
}

std::string ParseFresh(const std::string& line) {
  g_Runner = RunnerSettings();
  g_ErrorDialogEnabled = true;
  Runner_ParseCommandLine(line.c_str());
  return ParsedState();
}

class ReadmeSwitches : public ::testing::Test {
 protected:
  void TearDown() override {
    g_Runner = RunnerSettings();
    g_ErrorDialogEnabled = true;
    g_DialogsEnabled = true;
    g_StoreSettings = StoreSettings();
  }
};

TEST_F(ReadmeSwitches, TheSpansReadAsTheProgramsSwitchesWithTheirArguments) {
  const std::vector<NamedSwitch> found = SwitchesNamedIn(
      "run `build/bin/driftwake -record <file> -noaudio`, `-profiledump <file> <seconds>`, "
      "`ctest --preset test -R x`, `make -j 4` and `./build/bin/runner -game <file>`.");
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].name, "-record");
  EXPECT_EQ(found[0].placeholders, std::vector<std::string>{"<file>"});
  EXPECT_EQ(found[1].name, "-noaudio");
  EXPECT_TRUE(found[1].placeholders.empty());
  EXPECT_EQ(found[2].name, "-profiledump");
  EXPECT_EQ(found[2].placeholders, (std::vector<std::string>{"<file>", "<seconds>"}));
  EXPECT_EQ(found[3].name, "-game");
}

// A switch the parser knows changes what the parse leaves, against the same line with the switch's
// name replaced by a token it does not know; a switch shown with fewer arguments than it takes
// would swallow the switch after it.
TEST_F(ReadmeSwitches, EveryNamedSwitchIsOneTheProgramActsOnWithTheArgumentsShown) {
  std::ifstream in(DW_README_FILE);
  ASSERT_TRUE(in) << DW_README_FILE;
  std::ostringstream text;
  text << in.rdbuf();
  const std::vector<NamedSwitch> switches = SwitchesNamedIn(text.str());
  ASSERT_FALSE(switches.empty());
  for (const NamedSwitch& s : switches) {
    std::string arguments;
    for (const std::string& p : s.placeholders) arguments += " " + SampleFor(p);
    const char* after = s.name == "-inawindow" ? "-noaudio" : "-inawindow";
    const std::string unknown = ParseFresh("-readme-unknown" + arguments + " " + after);
    const std::string parsed = ParseFresh(s.name + arguments + " " + after);
    EXPECT_NE(parsed, unknown) << "the program does not act on " << s.name << " (README: `" << s.span << "`)";
    EXPECT_TRUE(s.name == "-inawindow" ? g_Runner.noAudio : g_Runner.inAWindow)
        << s.name << " takes more arguments than the README shows (`" << s.span << "`)";
  }
}

}  // namespace
