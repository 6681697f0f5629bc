// The table of builtins scripts can call, by registration index and by name.
#pragma once
#include <cstddef>
#include <cstdint>
#include "code/builtin_call.h"

struct BuiltinEntry {
  char name[64];  // at most 63 characters
  BuiltinFunction body;
  int32_t argumentCount;  // -1 for any
  bool registrationFlag;
};
// The call context reads the running builtin's name through the entry's address.
static_assert(offsetof(BuiltinEntry, name) == 0);

// The records a call with `argc` arguments hands the entry's body: a body of fixed arity reads
// every argument it declares, so a call that passes fewer gets room for all of them.
inline int BuiltinEntry_Slots(const BuiltinEntry* entry, int argc) {
  return entry->argumentCount > argc ? entry->argumentCount : argc;
}

// The one step of every builtin call, compiled code's (Builtin_Call) and game code's alike, once
// the entry is found and `copies` has room for BuiltinEntry_Slots records: the body gets byte
// copies of the arguments (`argAt(i)` gives argument i), which borrow the caller's payloads for the
// call and are never freed; the arguments a fixed arity declares beyond the count are undefined
// (compiled code is not checked against the table, and the body still sees the count it was given);
// the result is released to undefined; and the body runs as the current builtin.
template <class ArgAt>
[[gnu::always_inline]] inline void BuiltinEntry_Run(const BuiltinEntry* entry, CInstance* self, CInstance* other,
                                                    ScriptValue* result, int argc, ScriptValue* copies, ArgAt argAt) {
  for (int i = 0; i < argc; ++i) ScriptValue_CopyRecord(&copies[i], argAt(i));
  for (int i = argc; i < entry->argumentCount; ++i) ScriptValue_InitUndefined(&copies[i]);
  ScriptValue_Release(result);
  const BuiltinEntry* saved = g_CurrentBuiltin;
  g_CurrentBuiltin = entry;
  entry->body(result, self, other, argc, copies);
  g_CurrentBuiltin = saved;
}

constexpr int FUNCTION_ID_SCRIPT_BASE = 100000;
constexpr int FUNCTION_ID_EXTENSION_BASE = 500000;
constexpr int FUNCTION_ID_SCRIPT_EXECUTE = 499999;

// Appends an entry (duplicates allowed; lookups find the first); grows by 500 entries.
// The runner's heap blocks the table holds for the process (its entries, once any is added).
int64_t BuiltinTable_HeldBlocks();
void BuiltinTable_Add(const char* name, BuiltinFunction body, int argumentCount, bool registrationFlag);
// Fills the outputs for 0 <= index < count and answers true; leaves them untouched otherwise.
bool BuiltinTable_GetEntry(int index, const char** name, BuiltinFunction* body, int* argumentCount,
                           bool* registrationFlag);
const BuiltinEntry* BuiltinTable_Entry(int index);  // null outside the table
int BuiltinTable_Count();
// Gives the first entry with exactly this name a new body; nothing when there is none.
void BuiltinTable_ReplaceBody(const char* name, BuiltinFunction body);
// Index of the first builtin with exactly this name, or -1.
int BuiltinTable_Find(const char* name);
// Script (100000 + index), extension function (500000 + index), "script_execute" outside
// compiled-code mode (499999), else the builtin index; false and -1 when none.
bool FunctionId_FromName(const char* name, int* id);
// Frees the array; count and capacity become 0.
void BuiltinTable_Free();

// Lookups of the script table and the extension layer, which plug in when they exist; a null
// member finds nothing (compiledCodeMode: true).
struct FunctionIdLookups {
  int (*findScript)(const char* name) = nullptr;             // script index or -1
  int (*findExtensionFunction)(const char* name) = nullptr;  // extension function index or -1
  bool (*compiledCodeMode)() = nullptr;
};
void FunctionId_SetLookups(const FunctionIdLookups& lookups);
int BuiltinTable_Capacity();
