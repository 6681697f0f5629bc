/*
 * Drives error reporting from end to end: the tests set the current event, the call stack and the
 * global error flags, raise an error, and check what comes out as report text, exit code,
 * end-of-game code, log line or dialog. The hooks involved belong to the whole process, so the
 * fixtures install them before each test and take them off afterwards. RunErrorCapture stands in
 * for the real exit in many tests, while others put in their own exit hook to see the uncaptured
 * path. The layout tests at the end need no hooks, as they only compare text.
 */
#include "core/run_error.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <cstdio>

#include "code/builtin_call.h"
#include "core/console.h"
#include "core/timing.h"
#include "platform/dialog/clipboard.h"
#include "platform/dialog/dialog.h"
#include "support/run_error_capture.h"

namespace {

// The report puts its error text between two lines of hashes and follows them with a line of
// dashes, above the call stack. The expected texts are built from these two strings.
const std::string kHashes(92, '#');
const std::string kDashes(92, '-');

const char* StepEventName(int32_t type, int32_t subtype) { return type == 3 && subtype == 0 ? "Step Event" : "?"; }
const char* ObjectName(int32_t index) { return index == 5 ? "oGuard" : "<undefined>"; }
const char* TimelineName(int32_t index) { return index == 2 ? "tlIntro" : "<undefined>"; }

// The hook lambdas capture nothing, so they reach the running test's vectors through these
// pointers, which SetUp points at the new fixture object.
std::vector<std::string>* g_ScriptLines = nullptr;
std::vector<int32_t>* g_EndGameCodes = nullptr;

// Every test starts from a clean error state and leaves the process-wide hooks as it found them.
class RunErrorTest : public testing::Test {
 protected:
  void SetUp() override {
    RunError_ResetState();
    RunError_SetNameHooks(StepEventName, ObjectName, TimelineName);
    g_CurrentEvent = CurrentEventInfo{};
    g_CurrentEvent.type = 3;
    g_CurrentEvent.subtype = 0;
    g_CurrentEvent.objectIndex = 5;
    // Counted from zero here but from one in the report, so 2 is expected as "action number 3".
    g_CurrentEvent.actionNumber = 2;
    g_ScriptLines = &scriptLines_;
    g_EndGameCodes = &endGameCodes_;
    // Headless keeps RunError_Show from opening a dialog. The dialog fixture below switches it off
    // again.
    Console_SetHeadless(true);
    Console_SetCaptureHook([](bool mainConsole, const char* line) {
      if (!mainConsole) g_ScriptLines->push_back(line);
    });
    // A fresh set leaves the other hooks at their defaults; endGame only records its code, so a
    // fatal error can be followed by further checks.
    RunErrorGameHooks hooks;
    hooks.endGame = [](int32_t code) { g_EndGameCodes->push_back(code); };
    RunError_SetGameHooks(hooks);
  }
  void TearDown() override {
    RunError_SetNameHooks(nullptr, nullptr, nullptr);
    RunError_SetGameHooks(RunErrorGameHooks{});
    Console_SetCaptureHook(nullptr);
    Console_SetHeadless(false);
    Dialog_SetPresenters(nullptr, nullptr);
    g_CurrentEvent = CurrentEventInfo{};
    // The return-to-game test sets this flag and relies on this line to clear it. Resetting the
    // flags here also covers a test that a failed ASSERT leaves early.
    g_LaunchedWithReturnGame = false;
    g_ErrorCatching = false;
    g_ErrorDialogEnabled = true;
    RunError_ResetState();
  }
  std::vector<std::string> scriptLines_;
  std::vector<int32_t> endGameCodes_;
};

// The stack is printed from the innermost frame outwards. Line(17) replaces the 12 that the middle
// frame began with, and a frame with line -1 is printed without a line number.
TEST_F(RunErrorTest, FatalReportNamesEventObjectActionAndEveryFrame) {
  RunErrorCapture capture;
  {
    CallStackGuard outer("qsl_Object_oGuard_Step_0", 4);
    CallStackGuard middle("qsl_Script_Patrol", 12);
    middle.Line(17);
    CallStackGuard inner("ds_list_add", -1);
    RunError_Fatal("Bad value %d", 7);
  }
  // Messages holds the formatted message alone, Reports the full text around it.
  ASSERT_EQ(1u, capture.Messages().size());
  EXPECT_EQ("Bad value 7", capture.Messages()[0]);
  std::string expected = kHashes + "\n" +
                         "FATAL ERROR in\naction number 3\nof Step Event\nfor object oGuard:\n\n\nBad value 7\n" +
                         kHashes + "\n" + kDashes + "\n" +
                         "called from - ds_list_add\n"
                         "called from - qsl_Script_Patrol (line 17)\n"
                         "called from - qsl_Object_oGuard_Step_0 (line 4)\n";
  EXPECT_EQ(expected, capture.Reports()[0]);
  EXPECT_EQ(std::vector<int>{1}, capture.ExitCodes());
  EXPECT_EQ(std::vector<bool>{true}, capture.Fatal());
  EXPECT_EQ(nullptr, *g_CallStackHead);  // the guards popped their frames
}

// The meaning of index follows the type: a time line for type 100000, otherwise an object.
// expectedText is what stands between the two hash lines.
struct EventFormCase {
  const char* label;
  int32_t type, subtype, index;
  bool fragment;
  std::string expectedText;
};

// Type 100000 selects the time line form, with the subtype as its step, and type -1 the shader
// form, where the fragment flag picks the wording. Shader texts end in a line feed of their own,
// so an empty line comes before the closing hashes.
TEST_F(RunErrorTest, EventFormsOfTheReport) {
  const EventFormCase cases[] = {
      {"timeline", 100000, 30, 2, false,
       "FATAL ERROR in\naction number 3\nat time step30\nof time line tlIntro:\n\n\nboom"},
      {"fragment shader", -1, 0, 0, true,
       "FATAL ERROR in Fragment Shader compilation\n\nShaderName: shGlow\n\n\nboom\n"},
      {"vertex shader", -1, 0, 0, false, "FATAL ERROR in Vertex Shader compilation\n\nShaderName: shGlow\n\n\nboom\n"},
      {"unknown object", 3, 0, 99, false,
       "FATAL ERROR in\naction number 3\nof Step Event\nfor object <undefined>:\n\n\nboom"},
  };
  RunErrorCapture capture;
  for (const EventFormCase& c : cases) {
    SCOPED_TRACE(c.label);
    g_CurrentEvent.type = c.type;
    g_CurrentEvent.subtype = c.subtype;
    g_CurrentEvent.objectIndex = c.index;
    g_CurrentEvent.shaderName = "shGlow";
    g_CurrentEvent.fragmentShader = c.fragment;
    // Without this, Reports()[0] would still be the first case's report and the count of one would
    // fail.
    capture.Clear();
    RunError_Fatal("boom");
    ASSERT_EQ(1u, capture.Reports().size());
    // No CallStackGuard is alive here, so nothing follows the dashes.
    EXPECT_EQ(kHashes + "\n" + c.expectedText + "\n" + kHashes + "\n" + kDashes + "\n", capture.Reports()[0]);
  }
}

// Null hooks bring back built-in ones, which answer "<undefined>" even for the event and object
// that the stubs can name.
TEST_F(RunErrorTest, DefaultNameHooksAnswerUndefined) {
  RunError_SetNameHooks(nullptr, nullptr, nullptr);
  RunErrorCapture capture;
  RunError_Report("odd", false);
  EXPECT_NE(std::string::npos,
            capture.Reports()[0].find("ERROR in\naction number 3\nof <undefined>\nfor object <undefined>:"));
  EXPECT_EQ(0u, capture.Reports()[0].find(kHashes + "\nERROR in"));  // no "FATAL " on a non-fatal report
}

TEST_F(RunErrorTest, MessageIsCutAt1023Characters) {
  RunErrorCapture capture;
  std::string longMessage(3000, 'm');
  RunError_Fatal("%s", longMessage.c_str());
  EXPECT_EQ(std::string(1023, 'm'), capture.Last());
}

// No capture is active, so this is the plain path. A non-fatal error is logged and flagged but
// leaves the game running; a fatal one also asks the game to end with code -400.
TEST_F(RunErrorTest, ShowRecordsLogsAndFlags) {
  RunError_Show("it broke", false);
  EXPECT_STREQ("it broke", RunError_LastText());
  EXPECT_TRUE(g_ErrorOccurred);
  EXPECT_FALSE(g_FatalErrorShown);
  EXPECT_EQ(std::vector<std::string>{"ERROR!!! :: it broke\n"}, scriptLines_);
  EXPECT_TRUE(endGameCodes_.empty());
  RunError_Show("now fatal", true);
  EXPECT_TRUE(g_FatalErrorShown);
  EXPECT_EQ(std::vector<int32_t>{-400}, endGameCodes_);
}

// Both fatal errors reach the exit hook, but only the first is logged, kept as the last text and
// passed to endGame. A RunErrorCapture would not show this, since it records repeated fatal
// errors.
TEST_F(RunErrorTest, SecondFatalErrorShowsNothing) {
  ExpectRunErrors expected;  // raised on purpose
  std::vector<int> exits;
  // Static, so that the exit hook can use it without a capture.
  static std::vector<int>* s_Exits;
  s_Exits = &exits;
  RunError_SetExitHook([](int code, const char*) { s_Exits->push_back(code); });
  RunError_Fatal("first");
  RunError_Fatal("second");
  RunError_SetExitHook(nullptr);
  EXPECT_EQ(std::vector<std::string>{"ERROR!!! :: " + std::string(RunError_LastText()) + "\n"}, scriptLines_);
  EXPECT_NE(std::string::npos, std::string(RunError_LastText()).find("first"));
  EXPECT_EQ(std::vector<int32_t>{-400}, endGameCodes_);
  EXPECT_EQ((std::vector<int>{1, 1}), exits);
}

// While catching is on, even a fatal error sets g_ErrorCaught and does nothing else: no report, no
// exit and no log line.
TEST_F(RunErrorTest, CatchingOnlyFlagsTheError) {
  RunErrorCapture capture;
  g_ErrorCatching = true;
  RunError_Fatal("while evaluating");
  g_ErrorCatching = false;
  EXPECT_TRUE(g_ErrorCaught);
  EXPECT_TRUE(capture.Empty());
  EXPECT_TRUE(capture.ExitCodes().empty());
  EXPECT_TRUE(scriptLines_.empty());
}

// The usual -400 comes first, then -100 where the process exit would otherwise be.
TEST_F(RunErrorTest, ReturnGameRunEndsTheGameInsteadOfTheProcess) {
  RunErrorCapture capture;
  g_LaunchedWithReturnGame = true;
  RunError_Fatal("back to the launcher");
  EXPECT_EQ((std::vector<int32_t>{-400, -100}), endGameCodes_);
  EXPECT_TRUE(capture.ExitCodes().empty());
}

std::vector<std::string>* g_FlushOrder = nullptr;

TEST_F(RunErrorTest, FlushHooksRunBeforeTheExit) {
  ExpectRunErrors expected;  // raised on purpose
  std::vector<std::string> order;
  g_FlushOrder = &order;
  // This test does not take the flush hook off again, so the hook checks the pointer, which is
  // null once the local list is done with.
  RunError_AddFlushHook([] {
    if (g_FlushOrder) g_FlushOrder->push_back("flush");
  });
  // The hook found here is put back afterwards, instead of assuming that there was none.
  RunErrorExitHook saved = RunError_GetExitHook();
  RunError_SetExitHook([](int code, const char* report) {
    g_FlushOrder->push_back("exit " + std::to_string(code));
    EXPECT_NE(nullptr, std::strstr(report, "disk full"));
  });
  RunError_Fatal("disk full");
  RunError_SetExitHook(saved);
  g_FlushOrder = nullptr;
  EXPECT_EQ((std::vector<std::string>{"flush", "exit 1"}), order);
}

TEST_F(RunErrorTest, DefaultExitEndsTheProcessWithCodeOneAfterFlushing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Named without the pid: the threadsafe death test runs the body again in a new process.
  std::string marker = testing::TempDir() + "dw_run_error_fatal_flush_marker";
  // A marker left by an earlier run would let the check below pass without any flush.
  std::remove(marker.c_str());
  static std::string s_Marker;
  s_Marker = marker;
  EXPECT_EXIT(
      {
        RunError_AddFlushHook([] {
          // The fatal error ends a child process, whose memory the parent cannot see, so the flush
          // hook leaves a file as its proof.
          int fd = ::open(s_Marker.c_str(), O_CREAT | O_WRONLY, 0600);
          if (fd >= 0) ::close(fd);
        });
        RunError_Fatal("the end");
      },
      testing::ExitedWithCode(1), "");
  EXPECT_EQ(0, ::access(marker.c_str(), F_OK));
  std::remove(marker.c_str());
}

// The answer the stub presenter gives each time the dialog opens; a test sets it before raising
// its error.
ErrorDialogChoice g_Choice = ErrorDialogChoice::Ignore;
struct DialogCall {
  std::string caption, text;
  bool ignoreAllowed;
};
std::vector<DialogCall>* g_DialogCalls = nullptr;
int64_t g_FakeNow = 0;

class RunErrorDialogTest : public RunErrorTest {
 protected:
  // The base SetUp must run first: it turns headless on, and the next line turns it off so that
  // dialogs can open.
  void SetUp() override {
    RunErrorTest::SetUp();
    Console_SetHeadless(false);
    g_DialogCalls = &calls_;
    Dialog_SetPresenters(
        [](const char* caption, const char* text, bool ignoreAllowed) {
          g_DialogCalls->push_back({caption, text, ignoreAllowed});
          return g_Choice;
        },
        nullptr);
    // The dialog waits twice before it opens; the fake clock makes that instant.
    Timing_SetClock([] { return g_FakeNow += 1000; });
    // A wait moves the fake time on by its own length, and each clock read adds 1000, so a loop
    // polling the clock ends as well.
    Timing_SetTimerWait([](int64_t us) { g_FakeNow += us; });
  }
  void TearDown() override {
    Timing_SetClock(nullptr);
    Timing_SetTimerWait(nullptr);
    g_DialogCalls = nullptr;
    RunErrorTest::TearDown();
  }
  std::vector<DialogCall> calls_;
};

TEST_F(RunErrorDialogTest, NonFatalErrorOffersIgnore) {
  g_Choice = ErrorDialogChoice::Ignore;
  RunError_Show("line one\nline two", false);
  ASSERT_EQ(1u, calls_.size());
  EXPECT_EQ("Code Error", calls_[0].caption);
  EXPECT_TRUE(calls_[0].ignoreAllowed);
  // The presenter gets the text already laid out, not the raw message.
  EXPECT_EQ(RunError_LayoutDialogText("line one\nline two"), calls_[0].text);
  EXPECT_FALSE(g_FatalErrorShown);
  EXPECT_TRUE(endGameCodes_.empty());
}

// The error is raised as non-fatal; the user's choice alone sets the fatal flag and ends the game.
TEST_F(RunErrorDialogTest, AbortMakesANonFatalErrorFatal) {
  g_Choice = ErrorDialogChoice::Abort;
  RunError_Show("give up", false);
  EXPECT_TRUE(g_FatalErrorShown);
  EXPECT_EQ(std::vector<int32_t>{-400}, endGameCodes_);
}

TEST_F(RunErrorDialogTest, FatalErrorOffersNoIgnore) {
  RunError_Show("fatal", true);
  ASSERT_EQ(1u, calls_.size());
  EXPECT_FALSE(calls_[0].ignoreAllowed);
}

// With allErrorsFatal answering true, an error raised as non-fatal loses its Ignore button and
// stays fatal although the presenter answers Ignore.
TEST_F(RunErrorDialogTest, OptionCanMakeEveryErrorFatal) {
  RunErrorGameHooks hooks;
  hooks.endGame = [](int32_t code) { g_EndGameCodes->push_back(code); };
  hooks.allErrorsFatal = [] { return true; };
  RunError_SetGameHooks(hooks);
  g_Choice = ErrorDialogChoice::Ignore;
  RunError_Show("strict", false);
  ASSERT_EQ(1u, calls_.size());
  EXPECT_FALSE(calls_[0].ignoreAllowed);
  EXPECT_TRUE(g_FatalErrorShown);
}

// Three separate conditions each hold the dialog back, but not the logging: the three errors leave
// three script console lines.
TEST_F(RunErrorDialogTest, NoDialogWithNoErrorsHeadlessOrCapture) {
  g_ErrorDialogEnabled = false;
  RunError_Show("noerrors", false);
  g_ErrorDialogEnabled = true;
  Console_SetHeadless(true);
  RunError_Show("headless", false);
  Console_SetHeadless(false);
  {
    RunErrorCapture capture;
    RunError_Report("under test", false);
    EXPECT_EQ(1u, capture.Messages().size());
  }
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(3u, scriptLines_.size());
}

std::vector<ErrorDialogChoice> g_ChoiceSequence;

TEST_F(RunErrorDialogTest, CopyAndClearKeepTheDialogOpenAndClearedTextIsNotCopied) {
  // Copy, Clear, Copy again (nothing left to copy), then Ignore.
  g_ChoiceSequence = {ErrorDialogChoice::Copy, ErrorDialogChoice::Clear, ErrorDialogChoice::Copy,
                      ErrorDialogChoice::Ignore};
  Dialog_SetPresenters(
      [](const char* caption, const char* text, bool ignoreAllowed) {
        g_DialogCalls->push_back({caption, text, ignoreAllowed});
        // Each opening uses up one answer, so the list needs one for every time the dialog opens;
        // front() on an empty vector is undefined.
        const ErrorDialogChoice choice = g_ChoiceSequence.front();
        g_ChoiceSequence.erase(g_ChoiceSequence.begin());
        return choice;
      },
      nullptr);
  // A known starting text shows that the first Copy really replaced the clipboard's content.
  Clipboard_SetText("before");
  EXPECT_FALSE(RunError_ShowDialog("copy me", true));
  ASSERT_EQ(4u, calls_.size());
  const std::string report = RunError_LayoutDialogText("copy me");
  EXPECT_EQ(report, calls_[0].text);
  EXPECT_EQ(report, calls_[1].text);
  EXPECT_EQ(" ", calls_[2].text);  // cleared: the box shows a single space
  EXPECT_EQ(" ", calls_[3].text);
  EXPECT_EQ(report, Clipboard_GetText());
  Clipboard_SetText("");
}

// The result is false, the same as when the user picks Ignore.
TEST_F(RunErrorDialogTest, WithoutAPresenterNothingIsShown) {
  Dialog_SetPresenters(nullptr, nullptr);
  EXPECT_FALSE(RunError_ShowDialog("nobody sees this", true));
}

struct LayoutCase {
  const char* label;
  std::string text;
  std::string body;  // after the header line
};

// A CRLF pair or a lone CR becomes one CRLF, and so does a line feed together with a second one
// right after it. In "a\n\n\nb" the first two feeds give one line end and the third another, hence
// two. A tab becomes seven spaces.
TEST(RunErrorLayout, DialogTextLayout) {
  const std::string header = "\r\n" + std::string(43, '_') + "\r\n";
  const LayoutCase cases[] = {
      {"empty", "", ""},
      {"plain", "abc", "abc"},
      {"line feed", "a\nb", "a\r\nb"},
      {"two line feeds collapse", "a\n\nb", "a\r\nb"},
      {"two CRLF keep one empty line", "a\r\n\r\nb", "a\r\n\r\nb"},
      {"lone CR", "a\rb", "a\r\nb"},
      {"three line feeds", "a\n\n\nb", "a\r\n\r\nb"},
      {"trailing line end", "a\n", "a\r\n"},
      {"tab", "a\tb", "a       b"},
      {"tabs only", "\t\t", std::string(14, ' ')},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(header + c.body, RunError_LayoutDialogText(c.text.c_str()));
  }
  // Null is laid out like an empty text: the header alone.
  EXPECT_EQ(header, RunError_LayoutDialogText(nullptr));
}

TEST(RunErrorLayout, ManyTabsAndLinesNeverOverflow) {
  // Tabs widen sevenfold, past any buffer of twice the text's length.
  const std::string header = "\r\n" + std::string(43, '_') + "\r\n";
  std::string tabs(20000, '\t');
  // 20000 tabs of seven spaces each make 140000 characters.
  EXPECT_EQ(header.size() + 140000, RunError_LayoutDialogText(tabs.c_str()).size());
  std::string lines;
  // The tab keeps the two line feeds apart, so they do not collapse: each group of 4 characters
  // grows to 12, being x, a CRLF, seven spaces and a CRLF.
  for (int i = 0; i < 5000; ++i) lines += "x\n\t\n";
  std::string expectedBody;
  for (int i = 0; i < 5000; ++i) expectedBody += "x\r\n       \r\n";
  EXPECT_EQ(header + expectedBody, RunError_LayoutDialogText(lines.c_str()));
}

// The inner capture takes both errors while it lives, and the outer one sees only what is raised
// after the inner is gone.
TEST(RunErrorCaptureTest, NestedCapturesRestoreTheOuterOne) {
  RunErrorCapture outer;
  {
    RunErrorCapture inner;
    RunError_Fatal("inner %s", "error");
    RunError_Fatal("inner again");
    EXPECT_EQ((std::vector<std::string>{"inner error", "inner again"}), inner.Messages());
  }
  RunError_Fatal("outer");
  EXPECT_EQ(std::vector<std::string>{"outer"}, outer.Messages());
  EXPECT_EQ(std::vector<int>{1}, outer.ExitCodes());
  outer.Clear();
  EXPECT_TRUE(outer.Empty());
  EXPECT_STREQ("", RunError_LastText());
}

}  // namespace
