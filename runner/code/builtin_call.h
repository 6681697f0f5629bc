// The builtin call from compiled code, the call-stack frames of running scripts,
// and the signatures that meet there.
#pragma once
#include <cstdint>
#include "value/script_value.h"

class CInstance;
struct BuiltinEntry;

// Body of every builtin: result, self, other, argument count, contiguous arguments.
using BuiltinFunction = void (*)(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Every compiled script, event handler and room creation code.
using ScriptFunction = ScriptValue* (*)(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args);

struct CallStackFrame {
  CallStackFrame* previous;
  const char* name;
  int32_t line;  // negative: no line
};

// The cell holding the innermost frame; the compiled game owns it, the runner keeps its address.
extern CallStackFrame** g_CallStackHead;
// The builtin whose body runs, or null; its first field is the name.
extern const BuiltinEntry* g_CurrentBuiltin;
// Name of the current builtin for messages ("<unknown>" when none runs).
const char* Builtin_CurrentName();

// Calls builtin `index` with byte copies of the pointed-to arguments; returns result, released
// to undefined before the body runs. An index outside the table is the run-time error
// "Unknown builtin index %d".
ScriptValue* Builtin_Call(CInstance* self, CInstance* other, ScriptValue* result, int argc, int index, ScriptValue** args);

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
