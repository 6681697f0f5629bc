#include "support/run_error_capture.h"

#include <stdexcept>

namespace {
RunErrorCapture* g_Active = nullptr;  // innermost capture; nested captures restore the outer one
// A script that loops on an error (reading a missing array in a loop whose bound it cannot reach)
// would otherwise grow the capture until the machine runs out of memory; no test expects this many.
constexpr size_t kRunawayErrorCount = 20000;
}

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
  RunError_SetObserver(savedObserver_);
  RunError_SetExitHook(savedExit_);
  g_ErrorDialogEnabled = savedDialog_;
  g_Active = outer_;
  RunError_ResetState();
}

void RunErrorCapture::Clear() {
  messages_.clear();
  reports_.clear();
  fatal_.clear();
  exitCodes_.clear();
  RunError_ResetState();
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
  // Every error is shown, not only the first fatal one of the run.
  g_FatalErrorShown = false;
}

void RunErrorCapture::Exit(int exitCode, const char* report) {
  if (g_Active != nullptr) g_Active->exitCodes_.push_back(exitCode);
  g_FatalErrorShown = false;
}
