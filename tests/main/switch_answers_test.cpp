// Switches answer: an unknown switch, and a switch whose value cannot be used, is told in one line
// on standard error (and still ignored, as it always was), and `--help` prints the README's switch
// table and exits 0. The parse is checked in this process, the values only a run can check (files
// that cannot be opened, a port in use) on the runner program itself, in a child process.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/run_error.h"
#include "input/dialogs.h"
#include "main/command_line.h"
#include "main/store_layer.h"
#include "platform/sys/sys.h"
#include "support/free_port.h"
#include "support/temp_folder.h"
#include "support/test_host.h"
#include "tools/container/container_writer.h"

namespace {

// What the call wrote on standard error.
std::string StandardErrorOf(const TempFolder& folder, const std::function<void()>& call) {
  const std::string path = folder / "stderr.txt";
  std::fflush(stderr);
  const int saved = dup(2);
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(file, 2);
  close(file);
  call();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  return ReadTestFile(path);
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

struct ParseCase {
  const char* line;
  const char* told;  // the one line's text, or null: nothing is told
};

class SwitchAnswers : public ::testing::TestWithParam<ParseCase> {
 protected:
  void TearDown() override {
    g_Runner = RunnerSettings();
    g_ErrorDialogEnabled = true;
    g_DialogsEnabled = true;
    g_StoreSettings = StoreSettings();
  }
};

TEST_P(SwitchAnswers, AProblemOfTheLineIsToldInOneLineOnStandardError) {
  const ParseCase& c = GetParam();
  TempFolder folder("switch_answers");
  const std::string told = StandardErrorOf(folder, [&] { Runner_ParseCommandLine(c.line); });
  if (!c.told) {
    EXPECT_EQ("", told);
    return;
  }
  EXPECT_EQ(1, Lines(told)) << told;
  EXPECT_NE(std::string::npos, told.find(c.told)) << told;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SwitchAnswers,
    ::testing::Values(
        ParseCase{"-noaudio -nosuchswitch -inawindow", "Unknown switch \"-nosuchswitch\": it is ignored"},
        ParseCase{"--verbose", "Unknown switch \"--verbose\""},
        ParseCase{"-5 plain ziruroda://x -noaudio", nullptr},
        ParseCase{"-debugger 7 -record r.bin -playback p.bin -output o.txt -profiledump d.txt 3 -sleepmargin 2", nullptr},
        ParseCase{"-debugger 0", "-debugger needs a port from 1 to 65535, not \"0\""},
        ParseCase{"-debugger 70000", "-debugger needs a port from 1 to 65535, not \"70000\""},
        ParseCase{"-debugger port", "-debugger needs a port from 1 to 65535, not \"port\""},
        ParseCase{"-debugger", "-debugger needs a port from 1 to 65535, not \"\""},
        ParseCase{"-record", "-record needs a file to record into"},
        ParseCase{"-playback", "-playback needs a recorded file to play back"},
        ParseCase{"-output", "-output needs a file to write the script log to"},
        ParseCase{"-debugoutput", "-debugoutput needs a file to write the main log to"},
        ParseCase{"-profiledump", "-profiledump needs a file and a number of seconds"},
        ParseCase{"-profiledump d.txt soon", "-profiledump needs a number of seconds after the file, not \"soon\""},
        ParseCase{"-sleepmargin lots", "-sleepmargin needs a number of milliseconds, not \"lots\""},
        ParseCase{"-sleepmargin -5", "-sleepmargin needs a number of milliseconds of 0 or more, not \"-5\"; 0 is used"},
        ParseCase{"-sleepmargin 0", nullptr},
        ParseCase{"-game", "-game needs a game data file"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return "Case" + std::to_string(info.index); });

// The unknown switch is still kept as a parameter for the game to read.
TEST(SwitchAnswersParameters, AnUnknownSwitchStaysAParameter) {
  TempFolder folder("switch_answers");
  StandardErrorOf(folder, [] { Runner_ParseCommandLine("-nosuchswitch value"); });
  ASSERT_EQ(2, Runner_ParameterCount());
  EXPECT_STREQ("-nosuchswitch", Runner_Parameter(0));
  g_Runner = RunnerSettings();
}

std::string ProgramBeside(const char* name) {
  const std::string self = Sys_ProgramPath();
  return self.substr(0, self.rfind('/')) + "/" + name;
}

struct RunResult {
  bool ended = false;
  int status = 0;
  std::string out, err;
};

// The program with the arguments, standard output and error to files and its home in the folder.
// A program that runs on (a game's frames) is stopped with a terminate signal half a second after
// its standard error shows `stopAfter`; any still running after a minute is killed.
// `watched`, when given, is read in place of standard error to find `stopAfter`.
RunResult RunProgram(const TempFolder& folder, const std::vector<std::string>& arguments, const char* stopAfter = nullptr,
                     const std::function<std::string()>& watched = nullptr) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::string out = folder / "out.txt", err = folder / "err.txt", home = folder / "home";
  mkdir(home.c_str(), 0755);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, 1);
    dup2(e, 2);
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    execv(argv[0], argv.data());
    _exit(127);
  }
  RunResult r;
  const int64_t start = Sys_MonotonicNanoseconds();
  int64_t seen = -1;
  while (Sys_MonotonicNanoseconds() - start < int64_t{60} * 1000000000) {
    if (waitpid(child, &r.status, WNOHANG) == child) {
      r.ended = true;
      break;
    }
    if (stopAfter && seen < 0 && (watched ? watched() : ReadTestFile(err)).find(stopAfter) != std::string::npos)
      seen = Sys_MonotonicNanoseconds();
    if (seen >= 0 && Sys_MonotonicNanoseconds() - seen > 500000000) {
      kill(child, SIGTERM);
      seen = INT64_MAX / 2;
    }
    Sys_Wait(5000);
  }
  if (!r.ended) {
    kill(child, SIGKILL);
    waitpid(child, &r.status, 0);
  }
  r.out = ReadTestFile(out);
  r.err = ReadTestFile(err);
  return r;
}

// The README's table, as a reader finds it under the switches' heading.
std::string ReadmeTable() {
  std::ifstream in(DW_README_FILE);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  size_t at = readme.find("Command-line switches of");
  if (at == std::string::npos) return "";
  at = readme.find("\n|", at);
  if (at == std::string::npos) return "";
  std::string table;
  std::istringstream lines(readme.substr(at + 1));
  for (std::string line; std::getline(lines, line) && line.starts_with('|');) table += line + "\n";
  return table;
}

TEST(SwitchAnswersHelp, TheProgramsTableIsTheReadmes) {
  const std::string table = ReadmeTable();
  ASSERT_NE("", table);
  EXPECT_EQ(table, Runner_SwitchTable());
}

TEST(SwitchAnswersHelp, HelpPrintsTheTableAndExitsZero) {
  for (const char* program : {"runner", "driftwake"}) {
    SCOPED_TRACE(program);
    TempFolder folder("switch_help");
    const RunResult r = RunProgram(folder, {ProgramBeside(program), "-noaudio", "--help"});
    ASSERT_TRUE(r.ended);
    ASSERT_TRUE(WIFEXITED(r.status));
    EXPECT_EQ(0, WEXITSTATUS(r.status));
    EXPECT_NE(std::string::npos, r.out.find(ReadmeTable())) << r.out;
    EXPECT_EQ("", r.err);
  }
}

struct RunCase {
  const char* label;
  // The switches, given the test's folder and a port another socket holds.
  std::function<std::vector<std::string>(const TempFolder&, int busyPort)> switches;
  const char* told;
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.label; }

class SwitchAnswersAtStart : public ::testing::TestWithParam<RunCase> {};

TEST_P(SwitchAnswersAtStart, AValueTheRunCannotUseIsToldOnceAndTheRunGoesOn) {
  const RunCase& c = GetParam();
  TempFolder folder("switch_run");
  TestGame game;
  game.AddRoom("rOnly", 60);
  const std::vector<uint8_t> bytes = container::WriteContainer(game.desc).bytes;
  const std::string data = folder / "game.win";
  ASSERT_TRUE(WriteTestFile(data, std::string(bytes.begin(), bytes.end())));
  ASSERT_EQ(0, mkdir((folder / "a folder").c_str(), 0755));
  // A port that is taken: a listening socket of this test.
  const int busy = socket(AF_INET, SOCK_STREAM, 0);
  const int port = FreePort();
  sockaddr_in a = LoopbackAddress(port);
  ASSERT_EQ(0, bind(busy, reinterpret_cast<sockaddr*>(&a), sizeof a));
  ASSERT_EQ(0, listen(busy, 1));
  std::vector<std::string> arguments = {ProgramBeside("runner"), "-game", data, "-headless"};
  for (const std::string& s : c.switches(folder, port)) arguments.push_back(s);
  const RunResult r = RunProgram(folder, arguments, c.told);
  close(busy);
  ASSERT_TRUE(r.ended);
  ASSERT_TRUE(WIFEXITED(r.status));
  EXPECT_EQ(0, WEXITSTATUS(r.status)) << r.err;
  size_t count = 0;
  for (size_t at = r.err.find(c.told); at != std::string::npos; at = r.err.find(c.told, at + 1)) ++count;
  EXPECT_EQ(1u, count) << r.err;
}

// The display is made with software vertex processing only when the line asks for it.
TEST(SwitchAnswersDisplay, SoftwareAsksTheDisplayForSoftwareVertexProcessing) {
  const struct {
    std::vector<std::string> switches;
    const char* processing;
  } cases[] = {{{"-software"}, "Software vertex processing"}, {{}, "Hardware vertex processing"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.processing);
    TempFolder folder("switch_software");
    TestGame game;
    game.AddRoom("rOnly", 60);
    const std::vector<uint8_t> bytes = container::WriteContainer(game.desc).bytes;
    const std::string data = folder / "game.win";
    ASSERT_TRUE(WriteTestFile(data, std::string(bytes.begin(), bytes.end())));
    std::vector<std::string> arguments = {ProgramBeside("runner"), "-game", data, "-headless"};
    for (const std::string& s : c.switches) arguments.push_back(s);
    // The main log is kept in the game's own folder of the save area, under the test's home.
    const auto mainLog = [&folder] {
      std::string text;
      std::error_code error;
      for (auto it = std::filesystem::recursive_directory_iterator(folder / "home", error);
           !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->path().filename() == "Main.txt") text += ReadTestFile(it->path().string());
      return text;
    };
    const RunResult r = RunProgram(folder, arguments, "Graphics initialisation end", mainLog);
    ASSERT_TRUE(r.ended);
    const std::string told = mainLog();
    EXPECT_NE(std::string::npos, told.find(c.processing)) << told;
    EXPECT_EQ(std::string::npos, told.find(c.processing == cases[0].processing ? cases[1].processing : cases[0].processing));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, SwitchAnswersAtStart,
    ::testing::Values(
        RunCase{"PlaybackOfAMissingFile",
                [](const TempFolder& f, int) { return std::vector<std::string>{"-playback", f / "none.bin"}; },
                "-playback: cannot open"},
        RunCase{"PlaybackOfAFolder",
                [](const TempFolder& f, int) { return std::vector<std::string>{"-playback", f / "a folder"}; },
                "-playback: cannot open"},
        RunCase{"RecordIntoAMissingFolder",
                [](const TempFolder& f, int) { return std::vector<std::string>{"-record", f / "no folder/r.bin"}; },
                "-record: cannot open"},
        RunCase{"OutputToAFolder",
                [](const TempFolder& f, int) { return std::vector<std::string>{"-output", f / "a folder"}; },
                "-output: cannot write"},
        RunCase{"DebugOutputIntoAMissingFolder",
                [](const TempFolder& f, int) { return std::vector<std::string>{"-debugoutput", f / "no folder/m.txt"}; },
                "-debugoutput: cannot write"},
        RunCase{"ProfileDumpIntoAMissingFolder",
                [](const TempFolder& f, int) {
                  return std::vector<std::string>{"-profiledump", f / "no folder/p.txt", "0"};
                },
                "-profiledump: cannot write"},
        RunCase{"DebuggerOnAPortInUse",
                [](const TempFolder&, int port) { return std::vector<std::string>{"-debugger", std::to_string(port)}; },
                "-debugger: cannot listen on 127.0.0.1 port"}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.label); });

}  // namespace
