// While alive, run-time errors are recorded instead of shown or ending the process.
#pragma once
#include <string>
#include <vector>

#include "core/run_error.h"

class RunErrorCapture {
 public:
  // Installs the recording hooks, turns the error dialog off and clears the error state.
  RunErrorCapture();
  // Restores the previous hooks and dialog setting, and clears the error state.
  ~RunErrorCapture();
  RunErrorCapture(const RunErrorCapture&) = delete;
  RunErrorCapture& operator=(const RunErrorCapture&) = delete;

  // Messages as formatted by RunError_Fatal (or given to RunError_Report), oldest first.
  const std::vector<std::string>& Messages() const { return messages_; }
  // The full reports (event, object, "#" lines, call stack) in the same order.
  const std::vector<std::string>& Reports() const { return reports_; }
  // Whether each report was fatal, in the same order.
  const std::vector<bool>& Fatal() const { return fatal_; }
  // Exit codes a fatal error would have ended the process with.
  const std::vector<int>& ExitCodes() const { return exitCodes_; }
  bool Empty() const { return messages_.empty(); }
  // Last message, or "" when none.
  std::string Last() const { return messages_.empty() ? std::string() : messages_.back(); }
  void Clear();

 private:
  static void Observe(const char* message, const char* report, bool fatal);
  static void Exit(int exitCode, const char* report);

  std::vector<std::string> messages_;
  std::vector<std::string> reports_;
  std::vector<bool> fatal_;
  std::vector<int> exitCodes_;
  RunErrorCapture* outer_;
  RunErrorObserver savedObserver_;
  RunErrorExitHook savedExit_;
  bool savedDialog_;
};
