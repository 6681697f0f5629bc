// Main-console lines and the texts of shown run-time errors, captured into a test's own lists
// until the capture is ended with Console_SetCaptureHook(nullptr).
#pragma once
#include <string>
#include <vector>

#include "core/console.h"

struct CapturedConsoleLines {
  static inline std::vector<std::string>* log = nullptr;
  static inline std::vector<std::string>* errors = nullptr;
};

inline void CaptureConsoleLines(std::vector<std::string>* log, std::vector<std::string>* errors) {
  log->clear();
  errors->clear();
  CapturedConsoleLines::log = log;
  CapturedConsoleLines::errors = errors;
  Console_SetHeadless(true);
  Console_SetCaptureHook([](bool mainConsole, const char* line) {
    const std::string text = line, shown = "ERROR!!! :: ";
    if (mainConsole) {
      CapturedConsoleLines::log->push_back(text);
    } else if (text.rfind(shown, 0) == 0) {
      CapturedConsoleLines::errors->push_back(text.substr(shown.size(), text.size() - shown.size() - 1));
    }
  });
}
