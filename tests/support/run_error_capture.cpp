#include "support/run_error_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "support/run_errors_not_mended.h"

namespace {
RunErrorCapture* g_Active = nullptr;  // innermost capture; nested captures restore the outer one
// A script that loops on an error (reading a missing array in a loop whose bound it cannot reach)
// would otherwise grow the capture until the machine runs out of memory; no test expects this many.
constexpr size_t kRunawayErrorCount = 20000;

int g_Expecting = 0;  // ExpectRunErrors alive
// The running test's unexpected errors: the first few reports in full, and how many there were.
constexpr size_t kUnexpectedKept = 3;
std::vector<std::string> g_Unexpected;
size_t g_UnexpectedCount = 0;

void NoteUnexpected(const std::string& report) {
  if (g_Unexpected.size() < kUnexpectedKept) g_Unexpected.push_back(report);
  ++g_UnexpectedCount;
}

// Seen while no capture lives: the error is shown as usual, and counts against the test.
void ObserveUncaptured(const char*, const char* report, bool) {
  if (g_Expecting == 0) NoteUnexpected(report ? report : "");
}

// Fails the test at its end (after its fixture is gone, so a capture's end is counted too).
class UnexpectedErrorCheck : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { RunErrorCheck_Forget(); }
  void OnTestEnd(const testing::TestInfo& test) override {
    if (g_UnexpectedCount == 0) return;
    std::string text;
    for (const std::string& r : g_Unexpected) text += r;
    if (const char* cause = RunErrorCheck_NotMendedYet(test.test_suite_name())) {
      std::printf("[ NOT MENDED ] %s.%s: %zu run-time error(s) no assertion reads (%s); the first:\n%s",
                  test.test_suite_name(), test.name(), g_UnexpectedCount, cause, g_Unexpected.front().c_str());
      RunErrorCheck_Forget();
      return;
    }
    ADD_FAILURE() << g_UnexpectedCount << " run-time error(s) the test did not expect (read them from the "
                  << "capture that records them, or raise them while an ExpectRunErrors lives). The first:\n"
                  << text;
    RunErrorCheck_Forget();
  }
};
}  // namespace

RunErrorCapture::RunErrorCapture()
    : outer_(g_Active),
      savedObserver_(RunError_GetObserver()),
      savedExit_(RunError_GetExitHook()),
      savedDialog_(g_ErrorDialogEnabled) {
  g_Active = this;
  g_ErrorDialogEnabled = false;
  RunError_ResetState();
  RunError_SetObserver(&RunErrorCapture::Observe);
  RunError_SetExitHook(&RunErrorCapture::Exit);
}

RunErrorCapture::~RunErrorCapture() {
  DropUnread();
  RunError_SetObserver(savedObserver_);
  RunError_SetExitHook(savedExit_);
  g_ErrorDialogEnabled = savedDialog_;
  g_Active = outer_;
  RunError_ResetState();
}

void RunErrorCapture::DropUnread() {
  for (size_t i = read_; i < messages_.size(); ++i)
    if (!expected_[i]) NoteUnexpected(reports_[i]);
  read_ = messages_.size();
}

void RunErrorCapture::Clear() {
  DropUnread();
  messages_.clear();
  reports_.clear();
  fatal_.clear();
  expected_.clear();
  exitCodes_.clear();
  read_ = 0;
  RunError_ResetState();
}

bool RunErrorCapture::AnyFatalQuietly() const {
  if (!exitCodes_.empty()) return true;
  for (bool f : fatal_)
    if (f) return true;
  return false;
}

void RunErrorCapture::Observe(const char* message, const char* report, bool fatal) {
  if (g_Active == nullptr) return;
  if (g_Active->messages_.size() >= kRunawayErrorCount) {
    // Thrown out of the script, so the test fails with the first report and the next one runs.
    throw std::runtime_error("run-time errors without end (" + std::to_string(g_Active->messages_.size()) +
                             " so far): the test is stopped. The first was:\n" + g_Active->reports_.front());
  }
  g_Active->messages_.emplace_back(message ? message : "");
  g_Active->reports_.emplace_back(report ? report : "");
  g_Active->fatal_.push_back(fatal);
  g_Active->expected_.push_back(g_Expecting > 0);
  // Every error is shown, not only the first fatal one of the run.
  g_FatalErrorShown = false;
}

void RunErrorCapture::Exit(int exitCode, const char* report) {
  if (g_Active != nullptr) g_Active->exitCodes_.push_back(exitCode);
  g_FatalErrorShown = false;
}

ExpectRunErrors::ExpectRunErrors() { ++g_Expecting; }
ExpectRunErrors::~ExpectRunErrors() { --g_Expecting; }

void RunErrorCheck_Install() {
  RunError_SetObserver(ObserveUncaptured);
  testing::UnitTest::GetInstance()->listeners().Append(new UnexpectedErrorCheck);
}

const std::vector<std::string>& RunErrorCheck_Unexpected() { return g_Unexpected; }

const char* RunErrorCheck_NotMendedYet(const char* suite) {
  for (const run_errors_not_mended::Suite* n = run_errors_not_mended::kSuites; n->name; ++n)
    if (std::strcmp(n->name, suite) == 0) return n->cause;
  return nullptr;
}
void RunErrorCheck_Forget() {
  g_Unexpected.clear();
  g_UnexpectedCount = 0;
}
