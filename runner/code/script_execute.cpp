/*
 * Binds every named script record to a compiled entry or a bytecode piece, and runs scripts by
 * their index. The record source and the global initialisation list must be set before
 * Script_Prepare, which binds all scripts and then runs that list. ScriptTable_Execute picks
 * between two parallel arrays, both g_BindingCount long, and releases the arguments it was given
 * on each path.
 */
#include "code/script_execute.h"

#include <cstdio>
#include <cstring>

#include "code/code_piece.h"
#include "core/memory_manager.h"
#include "core/run_error.h"
#include "object/global_object.h"
#include "variable/builtin_vars_argument.h"

namespace {

ScriptRecordSource g_Source = {};
const ScriptEntry** g_Bindings = nullptr;
CCode** g_BytecodeScripts = nullptr;  // per script: its piece when it runs bytecode
int32_t g_BindingCount = 0;
int32_t* g_GlobalInit = nullptr;
int32_t g_GlobalInitCount = 0;

int32_t RecordCount() { return g_Source.count ? g_Source.count() : 0; }

}  // namespace

void Script_SetRecordSource(const ScriptRecordSource* source) { g_Source = source ? *source : ScriptRecordSource{}; }

const ScriptEntry* Script_Binding(int32_t index) {
  if (index < 0 || index >= g_BindingCount) return nullptr;
  return g_Bindings[index];
}

// Relies on g_BindingCount still being the size the array was made with, so it has to run before
// the count changes.
void FreeBytecodeScripts() {
  if (!g_BytecodeScripts) return;
  for (int32_t i = 0; i < g_BindingCount; ++i) delete g_BytecodeScripts[i];
  MemoryManager_Free(g_BytecodeScripts);
  g_BytecodeScripts = nullptr;
}

void Script_FreeBindings() {
  FreeBytecodeScripts();
  if (g_Bindings) MemoryManager_Free(g_Bindings);
  g_Bindings = nullptr;
  g_BindingCount = 0;
  // The global initialisation list goes too, so it must be set again before the next
  // Script_Prepare.
  ScriptTable_SetGlobalInit(nullptr, 0);
}

void ScriptTable_SetGlobalInit(const int32_t* codeIndexes, int32_t count) {
  if (g_GlobalInit) MemoryManager_Free(g_GlobalInit);
  g_GlobalInit = nullptr;
  g_GlobalInitCount = 0;
  if (count <= 0 || !codeIndexes) return;
  g_GlobalInit = static_cast<int32_t*>(MM_Alloc(sizeof(int32_t) * static_cast<size_t>(count)));
  // The list is copied, so the caller's array need not outlive the call.
  std::memcpy(g_GlobalInit, codeIndexes, sizeof(int32_t) * static_cast<size_t>(count));
  g_GlobalInitCount = count;
}

bool Script_Prepare() {
  FreeBytecodeScripts();
  if (g_Bindings) MemoryManager_Free(g_Bindings);
  g_BindingCount = RecordCount();
  // With no scripts one cleared slot is still requested, which avoids an allocation of zero bytes.
  g_Bindings = static_cast<const ScriptEntry**>(
      MM_AllocClear(sizeof(ScriptEntry*) * static_cast<size_t>(g_BindingCount > 0 ? g_BindingCount : 1)));
  g_BytecodeScripts =
      static_cast<CCode**>(MM_AllocClear(sizeof(CCode*) * static_cast<size_t>(g_BindingCount > 0 ? g_BindingCount : 1)));
  for (int32_t i = 0; i < g_BindingCount; ++i) {
    const char* name = g_Source.name(i);
    // A record without a name keeps null in both arrays, and executing it returns false.
    if (!name) continue;
    int32_t codeIndex = g_Source.codeIndex(i);
    g_Bindings[i] = CompiledScripts_Get(codeIndex);
    // A compiled function wins over bytecode for the same index.
    if (g_Bindings[i] && g_Bindings[i]->function) continue;
    if (Code_HasBytecode(codeIndex)) {
      // ScriptTable_Execute takes the bytecode path only when the binding is null.
      g_Bindings[i] = nullptr;
      g_BytecodeScripts[i] = new CCode(codeIndex, 0);
      if (g_BytecodeScripts[i]->code) continue;
    }
    // An entry without a function is accepted when there is no bytecode; executing it only
    // releases the arguments.
    if (g_Bindings[i]) continue;
    // An index outside the compiled table would bind to a bad entry: refuse it at load time.
    Code_ReportBadIndex(codeIndex);
    char text[1024 + 256];
    std::snprintf(text, sizeof text, "COMPILATION ERROR in Script: %s\n%s", name, Code_PendingError());
    RunError_Show(text, true);
    return false;
  }
  // Runs after all scripts are bound, so initialisation code can call any of them. A binding error
  // above returns before this point.
  for (int32_t i = 0; i < g_GlobalInitCount; ++i) {
    // The temporary piece joins g_CodeList here and its destructor takes it out at the end of each
    // round.
    CCode code(g_GlobalInit[i], 0);
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    // Global initialisation runs with the global object as self and other; compiled code only
    // reaches it through its slots, never through instance fields.
    auto* global = reinterpret_cast<CInstance*>(g_pGlobal);
    Code_ExecuteReportingErrors(global, global, &code, &result, false);
    ScriptValue_Release(&result);
  }
  return true;
}

bool ScriptTable_Execute(int32_t index, CInstance* self, CInstance* other, int32_t argc, ScriptValue* result,
                         ScriptValue* args) {
  // Scripts can call scripts, so the caller's argument globals are saved here and put back after
  // the call.
  ScriptValue* savedArgs = g_ScriptArguments;
  int32_t savedCount = g_ScriptArgumentCount;
  const ScriptEntry* entry = Script_Binding(index);
  // A negative count, or a count without an array, is treated as a call with no arguments, so the
  // loops below never touch args.
  if (argc < 0 || (argc > 0 && !args)) argc = 0;
  CCode* bytecode = (index >= 0 && index < g_BindingCount && g_BytecodeScripts) ? g_BytecodeScripts[index] : nullptr;
  if (!entry && bytecode) {
    Code_RunBytecode(bytecode, self, other, result, argc, args);
    for (int32_t i = 0; i < argc; ++i) ScriptValue_Release(&args[i]);
    return true;
  }
  // A bad index, an empty slot or a script that was never bound runs nothing, and its arguments
  // are still the call's to release: a caller handing copies (action_execute_script) keeps none.
  if (!entry || !entry->function) {
    for (int32_t i = 0; i < argc; ++i) ScriptValue_Release(&args[i]);
    return false;
  }
  g_ScriptArguments = args;
  g_ScriptArgumentCount = argc;
  ScriptValue* pointers[SCRIPT_ARGUMENT_SLOTS];
  // Up to SCRIPT_ARGUMENT_SLOTS pointers fit on the stack; only longer lists need an allocation,
  // which is freed after the call.
  ScriptValue** argv = argc <= SCRIPT_ARGUMENT_SLOTS
                           ? pointers
                           : static_cast<ScriptValue**>(MM_Alloc(sizeof(ScriptValue*) * static_cast<size_t>(argc)));
  // The pointers refer to the caller's own values, so a script that writes to an argument changes
  // args directly, and the release below sees the new value.
  for (int32_t i = 0; i < argc; ++i) argv[i] = &args[i];
  entry->function(self, other, result, argc, argv);
  if (argv != pointers) MemoryManager_Free(argv);
  // The call consumes its arguments.
  for (int32_t i = 0; i < argc; ++i) ScriptValue_Release(&args[i]);
  g_ScriptArguments = savedArgs;
  g_ScriptArgumentCount = savedCount;
  return true;
}
