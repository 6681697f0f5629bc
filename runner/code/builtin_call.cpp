#include "code/builtin_call.h"

#include <cstring>

#include "code/builtin_table.h"
#include "core/run_error.h"

const char* Builtin_CurrentName() { return g_CurrentBuiltin != nullptr ? g_CurrentBuiltin->name : "<unknown>"; }

ScriptValue* Builtin_Call(CInstance* self, CInstance* other, ScriptValue* result, int argc, int index,
                          ScriptValue** args) {
  const BuiltinEntry* entry = BuiltinTable_Entry(index);
  if (entry == nullptr || entry->body == nullptr) {
    // A slot whose name did not resolve at start-up: say so instead of calling through garbage.
    ScriptValue_Release(result);
    RunError_Fatal("Unknown builtin index %d", index);
    return result;
  }
  if (argc < 0) argc = 0;
  // A body of fixed arity reads every argument it declares; a caller that passes fewer (compiled
  // code is not checked against the table) must not make it read past the array, so the missing
  // ones are undefined. The body still sees the count it was given.
  const int slots = entry->argumentCount > argc ? entry->argumentCount : argc;
  // Byte copies borrow the caller's payloads for the call; nothing frees them afterwards.
  ScriptValue* copies = nullptr;
  if (slots > 0)
    copies = static_cast<ScriptValue*>(
        __builtin_alloca_with_align(sizeof(ScriptValue) * static_cast<std::size_t>(slots), 128));
  for (int i = 0; i < argc; ++i) std::memcpy(&copies[i], args[i], sizeof(ScriptValue));
  for (int i = argc; i < slots; ++i) ScriptValue_InitUndefined(&copies[i]);
  ScriptValue_Release(result);
  const BuiltinEntry* saved = g_CurrentBuiltin;
  g_CurrentBuiltin = entry;
  entry->body(result, self, other, argc, copies);
  g_CurrentBuiltin = saved;
  return result;
}
