// What runs now, for the memory log and run-time reports: the builtin whose body runs and a
// stack of context labels.
#pragma once

struct BuiltinEntry;

// The builtin whose body runs, or null; its first member is its name.
extern const BuiltinEntry* g_CurrentBuiltin;
// The running builtin's name, or null when none runs.
inline const char* CallContext_BuiltinName() { return reinterpret_cast<const char*>(g_CurrentBuiltin); }

// Context labels name allocations in the memory log; only threads that turned labels on use them.
void CallContext_Push(const char* label);
void CallContext_Pop();
void CallContext_SetLabelsOn(bool on);  // for the calling thread
bool CallContext_LabelsOn();
// Label at the current depth, or null when none is stored there.
const char* CallContext_Top();
