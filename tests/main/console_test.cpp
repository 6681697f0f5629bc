/*
 * Follows lines written to the main and the script console to the places they can end up: each
 * console's own file, the capture hook, the terminal and the main log shared by both. The fixture
 * points the consoles at temporary files and gathers the hooked lines in a vector, so a test
 * writes first and then compares. These settings belong to the whole process, which is why
 * teardown has to take them back. The tests at the end need no fixture, as each builds its own
 * TErrStreamConsole and checks how its text buffer grows.
 */
#include "core/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>
#include <algorithm>

namespace {

// A file that cannot be opened reads as an empty text, so the tests expecting nothing written pass
// whether the file is empty or was never created.
std::string ReadFile(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) text.append(buf, n);
    std::fclose(f);
  }
  return text;
}

// The text is copied into a string, so it stays valid after the hook has returned.
struct Captured {
  bool mainConsole;
  std::string line;
};
// The hook captures nothing and reaches the running test's lines through this pointer.
std::vector<Captured>* g_Lines = nullptr;

class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time off each other's files.
    std::string base = testing::TempDir() + "console_" + std::to_string(getpid());
    debugFile_ = base + "_debug.txt";
    outputFile_ = base + "_output.txt";
    // The consoles append, so text left by an earlier run would end up in the comparisons.
    std::remove(debugFile_.c_str());
    std::remove(outputFile_.c_str());
    Console_SetLogFiles(debugFile_.c_str(), outputFile_.c_str());
    Console_SetHeadless(true);
    // Set before the hook goes in, because the hook uses the pointer unchecked; teardown goes the
    // other way round for the same reason.
    g_Lines = &lines_;
    Console_SetCaptureHook([](bool mainConsole, const char* line) { g_Lines->push_back({mainConsole, line}); });
  }
  void TearDown() override {
    Console_SetCaptureHook(nullptr);
    g_Lines = nullptr;
    Console_SetLogFiles(nullptr, nullptr);
    Console_SetHeadless(false);
    std::remove(debugFile_.c_str());
    std::remove(outputFile_.c_str());
  }
  std::string debugFile_, outputFile_;
  std::vector<Captured> lines_;
};

TEST_F(ConsoleTest, EachConsoleAppendsToItsOwnFile) {
  MainLog("loading %d\n", 1);
  ScriptLog("script %s\n", "says");
  MainLog("loading %d\n", 2);
  EXPECT_EQ("loading 1\nloading 2\n", ReadFile(debugFile_));
  EXPECT_EQ("script says\n", ReadFile(outputFile_));
  ASSERT_EQ(3u, lines_.size());
  EXPECT_TRUE(lines_[0].mainConsole);
  EXPECT_FALSE(lines_[1].mainConsole);
}

// The limit of 4095 characters holds for the console's file only; the hook and the terminal get
// all 5000.
TEST_F(ConsoleTest, LongLineIsCutInTheFileButWholeElsewhere) {
  std::string text(5000, 'x');
  MainLog("%s", text.c_str());
  EXPECT_EQ(std::string(4095, 'x'), ReadFile(debugFile_));
  ASSERT_EQ(1u, lines_.size());
  EXPECT_EQ(text, lines_[0].line);

  Console_SetTerminalDetail(true);
  testing::internal::CaptureStdout();
  MainLog("%s", text.c_str());
  // Teardown does not reset the detail, so a test that turns it on has to turn it off.
  Console_SetTerminalDetail(false);
  EXPECT_EQ(text, testing::internal::GetCapturedStdout());
}

// The argument is formatted once. A second pass over the result would take its %d and %s for
// conversions that have no arguments.
TEST_F(ConsoleTest, PercentSignsAreWrittenAsFormatted) {
  ScriptLog("%s\n", "100% done %d %s");
  EXPECT_EQ("100% done %d %s\n", ReadFile(outputFile_));
}

// What each kind of line shows on the terminal: the consoles' lines only with the detail on,
// headless or not; told lines whatever the switches, problems on standard error and the version
// line on standard output, and each also where the console's lines go.
TEST_F(ConsoleTest, TheTerminalShowsToldLinesAndTheDetailOnlyWhenAskedFor) {
  struct Case {
    const char* label;
    bool detail, headless;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {"plain", false, false, "version\n", "problem\nscript problem\n"},
      {"headless", false, true, "version\n", "problem\nscript problem\n"},
      {"detail", true, false, "detail\nscript detail\nversion\n", "problem\nscript problem\n"},
      {"detail, headless", true, true, "detail\nscript detail\nversion\n", "problem\nscript problem\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each row compares whole files and an exact number of lines, so nothing may remain from the
    // row before.
    std::remove(debugFile_.c_str());
    std::remove(outputFile_.c_str());
    lines_.clear();
    Console_SetTerminalDetail(c.detail);
    Console_SetHeadless(c.headless);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    MainLog("detail\n");
    ScriptLog("script detail\n");
    Console_TellVersion("version\n");
    MainTell("problem\n");
    Console_Tell(false, "script problem\n");
    // Both streams are released before the first check, so a failure message is not swallowed by
    // the capture.
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    Console_SetTerminalDetail(false);
    EXPECT_EQ(c.out, out);
    EXPECT_EQ(c.err, err);
    // The files get the same lines in all four rows, whatever the terminal shows.
    EXPECT_EQ("detail\nversion\nproblem\n", ReadFile(debugFile_));
    EXPECT_EQ("script detail\nscript problem\n", ReadFile(outputFile_));
    ASSERT_EQ(5u, lines_.size());
    EXPECT_FALSE(lines_[4].mainConsole);
  }
}

// The main log holds both consoles' lines of the run: those from before it opened after its
// header, later ones as they come; a closed log takes nothing more, and a new one starts afresh.
TEST_F(ConsoleTest, TheMainLogKeepsTheLinesFromBeforeItOpenedAndStartsAfreshEachTime) {
  const std::string path = testing::TempDir() + "console_main_" + std::to_string(getpid()) + ".txt";
  // Opening with an empty name throws away lines still waiting from earlier tests; the close after
  // it puts the log in the state where new lines are no longer kept.
  Console_CloseMainLog();
  Console_OpenMainLog("", nullptr);  // nowhere: what waited is dropped
  Console_CloseMainLog();
  MainLog("after a closed log\n");
  Console_OpenMainLog(path.c_str(), "=== header ===");
  // The line written while the log was closed is missing, so only the header is there.
  EXPECT_EQ("=== header ===\n", ReadFile(path));
  MainLog("start %d\n", 1);
  ScriptLog("script %s\n", "says");
  // Read while the log is still open: a line must be in the file by the time its call returns.
  EXPECT_EQ("=== header ===\nstart 1\nscript says\n", ReadFile(path));
  Console_CloseMainLog();
  MainLog("after the end\n");
  EXPECT_EQ("=== header ===\nstart 1\nscript says\n", ReadFile(path));
  // Opening the same path again replaces the old text instead of adding to it.
  Console_OpenMainLog(path.c_str(), "=== again ===");
  MainTell("told\n");
  Console_CloseMainLog();
  EXPECT_EQ("=== again ===\ntold\n", ReadFile(path));
  std::remove(path.c_str());
}

TEST_F(ConsoleTest, LinesBeforeTheMainLogOpensWaitForItUpToTheirCap) {
  const std::string path = testing::TempDir() + "console_wait_" + std::to_string(getpid()) + ".txt";
  Console_CloseMainLog();
  // Opening and closing once drains what earlier tests left waiting. From then on lines are
  // dropped until Console_WaitForMainLog starts the keeping again.
  Console_OpenMainLog(path.c_str(), nullptr);
  Console_CloseMainLog();
  // Waiting again, as each run of the runner begins.
  std::remove(path.c_str());
  Console_WaitForMainLog();
  MainLog("first\n");
  const std::string line(1000, 'w');
  // Each line is 1001 bytes with its newline, so 300 of them make 300,300 bytes against a cap of
  // 262,144.
  for (int i = 0; i < 300; ++i) MainLog("%s\n", line.c_str());  // past the 256 KiB kept
  Console_OpenMainLog(path.c_str(), "=== header ===");
  Console_CloseMainLog();
  const std::string text = ReadFile(path);
  // The earliest lines are the ones kept; what comes after the cap is lost and only noted in the
  // log.
  EXPECT_EQ(0u, text.find("=== header ===\nfirst\n" + line + "\n"));
  // The extra 200 bytes leave room for the header and the note about the lost lines.
  EXPECT_LE(text.size(), 256u * 1024 + 200);
  EXPECT_NE(std::string::npos, text.find("earlier lines did not fit in memory before this log opened)\n"));
  std::remove(path.c_str());
}

TEST_F(ConsoleTest, NullFormatDoesNothing) {
  g_MainConsole->Output(nullptr);
  EXPECT_TRUE(lines_.empty());
  EXPECT_EQ("", ReadFile(debugFile_));
}

TEST_F(ConsoleTest, AFileThatCannotBeOpenedIsSkipped) {
  // The folder does not exist and the script console has no file at all; in both cases the call
  // must return normally, and the hook still gets the main line.
  Console_SetLogFiles("/nonexistent-folder/debug.txt", nullptr);
  MainLog("still captured\n");
  ASSERT_EQ(1u, lines_.size());
  ScriptLog("no script file\n");
  EXPECT_EQ("", ReadFile(outputFile_));
}

TEST(ErrStreamConsole, StartsEmptyWithItsInitialCapacity) {
  TErrStreamConsole stream;
  EXPECT_EQ(102400, stream.Capacity());
  EXPECT_STREQ("", stream.Text());
}

// After 102,390 characters, ten more would make exactly 102,400 and leave no place for the closing
// zero, so reaching the capacity already forces growth. The new size is the old one plus the ten
// characters plus 1024, that is 103,434.
TEST(ErrStreamConsole, GrowsWhenTheNextTextWouldReachTheCapacity) {
  TErrStreamConsole stream;
  std::string chunk(10000, 'a');
  for (int i = 0; i < 10; ++i) stream.Output("%s", chunk.c_str());
  stream.Output("%s", std::string(2390, 'b').c_str());  // 102,390 characters
  EXPECT_EQ(102400, stream.Capacity());
  stream.Output("%s", "0123456789");
  EXPECT_EQ(102400 + 10 + 1024, stream.Capacity());
  std::string text = stream.Text();
  ASSERT_EQ(102400u, text.size());
  EXPECT_EQ("0123456789", text.substr(102390));
  EXPECT_EQ(std::string(2390, 'b'), text.substr(100000, 2390));
}

// One call adds at most 16,383 characters, however much room the buffer has.
TEST(ErrStreamConsole, OneTextIsCutAtTheScratchSize) {
  TErrStreamConsole stream;
  stream.Output("%s", std::string(20000, 'z').c_str());
  EXPECT_EQ(16383u, std::string(stream.Text()).size());
}

TEST(ErrStreamConsole, ManyGrowthsKeepEveryText) {
  TErrStreamConsole stream;
  std::string expected;
  for (int i = 0; i < 100; ++i) {
    // At most 16,002 characters, below the cut for a single call. The number and the changing
    // letter make a lost or misplaced piece visible.
    std::string piece = std::to_string(i) + std::string(16000, static_cast<char>('a' + i % 26));
    stream.Output("%s", piece.c_str());
    expected += piece;
  }
  EXPECT_EQ(expected, stream.Text());
  // Strictly greater, since the closing zero needs a place too.
  EXPECT_GT(stream.Capacity(), static_cast<int>(expected.size()));
}

}  // namespace
