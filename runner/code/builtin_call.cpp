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
  // Byte copies borrow the caller's payloads for the call; nothing frees them afterwards.
  ScriptValue* copies = nullptr;
  if (argc > 0)
    copies = static_cast<ScriptValue*>(
        __builtin_alloca_with_align(sizeof(ScriptValue) * static_cast<std::size_t>(argc), 128));
  for (int i = 0; i < argc; ++i) std::memcpy(&copies[i], args[i], sizeof(ScriptValue));
  ScriptValue_Release(result);
  const BuiltinEntry* saved = g_CurrentBuiltin;
  g_CurrentBuiltin = entry;
  entry->body(result, self, other, argc, copies);
  g_CurrentBuiltin = saved;
  return result;
}
