// The call-stack frames of running scripts, which run-time reports print innermost first.
#pragma once
#include <cstdint>

struct CallStackFrame {
  CallStackFrame* previous;
  const char* name;
  int32_t line;  // negative: no line
};

// The cell holding the innermost frame; the compiled game owns it, the runner keeps its address.
extern CallStackFrame** g_CallStackHead;

// RAII frame of compiled code: pushes on construction, pops on every exit.
class CallStackGuard {
 public:
  CallStackGuard(const char* name, int32_t line = 0) {
    frame_.previous = *g_CallStackHead;
    frame_.name = name;
    frame_.line = line;
    *g_CallStackHead = &frame_;
  }
  ~CallStackGuard() { *g_CallStackHead = frame_.previous; }
  CallStackGuard(const CallStackGuard&) = delete;
  CallStackGuard& operator=(const CallStackGuard&) = delete;
  void Line(int32_t line) { frame_.line = line; }

 private:
  CallStackFrame frame_;
};
