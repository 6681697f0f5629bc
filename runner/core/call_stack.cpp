#include "core/call_stack.h"

namespace {
// Stands in for the compiled game's cell until the game link names its own.
CallStackFrame* g_RunnerCallStackCell = nullptr;
}  // namespace

CallStackFrame** g_CallStackHead = &g_RunnerCallStackCell;
