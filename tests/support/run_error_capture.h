// While alive, run-time errors are recorded instead of shown or ending the process.
//
// A run-time error a test did not expect fails it: every test program's main installs the check
// (RunErrorCheck_Install), which fails the test at its end with the first reports it saw. An error
// is expected when the test reads it back from the capture that recorded it (Messages, Reports,
// Fatal, ExitCodes, Last or Empty: a test that asserts about errors reads them), or when it is
// raised while an ExpectRunErrors lives (a test that only needs the error to happen, a fuzz body
// feeding bad input). An error no assertion read is unexpected: one raised while no capture lives,
// one a capture drops unread (Clear, or the capture's end).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "core/run_error.h"

class RunErrorCapture {
 public:
  // Installs the recording hooks, turns the error dialog off and clears the error state.
  RunErrorCapture();
  // Restores the previous hooks and dialog setting, and clears the error state; an error recorded
  // and never read counts as unexpected.
  ~RunErrorCapture();
  RunErrorCapture(const RunErrorCapture&) = delete;
  RunErrorCapture& operator=(const RunErrorCapture&) = delete;

  // Each reader below marks every error recorded so far as read (expected).
  // Messages as formatted by RunError_Fatal (or given to RunError_Report), oldest first.
  const std::vector<std::string>& Messages() const { return Read(messages_); }
  // The full reports (event, object, "#" lines, call stack) in the same order.
  const std::vector<std::string>& Reports() const { return Read(reports_); }
  // Whether each report was fatal, in the same order.
  const std::vector<bool>& Fatal() const { return Read(fatal_); }
  // Exit codes a fatal error would have ended the process with.
  const std::vector<int>& ExitCodes() const { return Read(exitCodes_); }
  bool Empty() const { return Read(messages_).empty(); }
  // Last message, or "" when none.
  std::string Last() const { return Read(messages_).empty() ? std::string() : messages_.back(); }
  // Forgets what was recorded; an error not read before counts as unexpected.
  void Clear();

  // For the test hosts' own checks, which do not count as the test reading the errors: whether any
  // error was fatal (or would have ended the process), and the last message.
  bool AnyFatalQuietly() const;
  std::string LastQuietly() const { return messages_.empty() ? std::string() : messages_.back(); }

 private:
  template <class T>
  const T& Read(const T& v) const {
    read_ = messages_.size();
    return v;
  }
  void DropUnread();
  static void Observe(const char* message, const char* report, bool fatal);
  static void Exit(int exitCode, const char* report);

  std::vector<std::string> messages_;
  std::vector<std::string> reports_;
  std::vector<bool> fatal_;
  std::vector<bool> expected_;  // raised while an ExpectRunErrors lived
  std::vector<int> exitCodes_;
  mutable std::size_t read_ = 0;  // errors [0, read_) were read by the test
  RunErrorCapture* outer_;
  RunErrorObserver savedObserver_;
  RunErrorExitHook savedExit_;
  bool savedDialog_;
};

// While alive, every run-time error raised is expected, whether or not a capture records it.
class ExpectRunErrors {
 public:
  ExpectRunErrors();
  ~ExpectRunErrors();
  ExpectRunErrors(const ExpectRunErrors&) = delete;
  ExpectRunErrors& operator=(const ExpectRunErrors&) = delete;
};

// Installs the check that fails a test on a run-time error it did not expect (every test program's
// main calls it once, after the test framework is initialised).
void RunErrorCheck_Install();
// The unexpected errors' reports of the running test so far, and forgetting them (the check's own
// test reads them).
const std::vector<std::string>& RunErrorCheck_Unexpected();
void RunErrorCheck_Forget();
// The cause a test suite's fixture is listed with in run_errors_not_mended.h, or null: such a
// suite's unexpected errors are printed ("[ NOT MENDED ]") instead of failing its tests.
const char* RunErrorCheck_NotMendedYet(const char* suite);
