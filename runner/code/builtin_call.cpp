/*
 * Runs a builtin by its table index: finds the entry, reserves argument records on the stack and
 * leaves the copying, the release of the result and the call itself to BuiltinEntry_Run.
 */
#include "code/builtin_call.h"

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
  const int slots = BuiltinEntry_Slots(entry, argc);
  ScriptValue* copies = nullptr;
  // The alignment is given in bits, so 128 means 16 bytes. A builtin declared with 3 arguments but
  // called with 1 gets room for 3 records.
  if (slots > 0)
    copies = static_cast<ScriptValue*>(
        __builtin_alloca_with_align(sizeof(ScriptValue) * static_cast<std::size_t>(slots), 128));
  BuiltinEntry_Run(entry, self, other, result, argc, copies, [args](int i) { return args[i]; });
  return result;
}
