/*
 * Keeps the game's scripts in two parallel arrays, one of CScript objects it owns and one of name
 * copies, and runs them by index. ScriptTable_Reset sizes the table, ScriptTable_Store fills it,
 * and Script_Prepare then binds the scripts before it runs the global initialisation list.
 * ScriptTable_Execute publishes the arguments in the argument globals, runs either the bound
 * function or the script's CCode, and puts the globals back.
 */
#include "code/script_table.h"

#include <cstdio>
#include <cstring>

#include "code/code_piece.h"
#include "main/memory_manager.h"
#include "main/run_error.h"
#include "object/global_object.h"
#include "object/instance.h"
#include "variable/builtin_vars_argument.h"

namespace {

struct ScriptTable {
  CScript** scripts = nullptr;
  char** names = nullptr;
  int32_t count = 0;
};
ScriptTable g_Scripts;

int32_t* g_GlobalInit = nullptr;
int32_t g_GlobalInitCount = 0;

// Relies on the count, so it has to run before ScriptTable_Clear resets the table.
void FreeNames() {
  for (int32_t i = 0; i < g_Scripts.count; ++i)
    if (g_Scripts.names && g_Scripts.names[i]) MemoryManager_Free(g_Scripts.names[i]);
}

}  // namespace

CScript::CScript(const char* scriptName, int32_t index) : codeIndex(index), name(scriptName) {}

CScript::~CScript() { delete code; }

bool CScript::Prepare() {
  compiledEntry = CompiledScripts_Get(codeIndex);
  if (compiledEntry) return true;
  // An index outside the table would bind to a bad entry: refuse it at load time.
  Code_ReportBadIndex(codeIndex);
  return false;
}

void CScript_Free(CScript* script) { delete script; }

void ScriptTable_Reset(int32_t count) {
  ScriptTable_Free();
  if (count <= 0) return;
  g_Scripts.scripts = static_cast<CScript**>(MM_AllocClear(sizeof(CScript*) * static_cast<size_t>(count)));
  g_Scripts.names = static_cast<char**>(MM_AllocClear(sizeof(char*) * static_cast<size_t>(count)));
  g_Scripts.count = count;
}

// Takes ownership of the script even when the index is outside the table, so the caller must not
// touch it after a refused store. A null script empties the slot and drops its name.
void ScriptTable_Store(int32_t index, CScript* script) {
  if (index < 0 || index >= g_Scripts.count) {
    delete script;
    return;
  }
  delete g_Scripts.scripts[index];
  g_Scripts.scripts[index] = script;
  if (g_Scripts.names[index]) MemoryManager_Free(g_Scripts.names[index]);
  g_Scripts.names[index] = script ? String_Duplicate(script->name) : nullptr;
}

int32_t ScriptTable_Count() { return g_Scripts.count; }

bool ScriptTable_Exists(int32_t index) { return ScriptTable_Get(index) != nullptr; }

CScript* ScriptTable_Get(int32_t index) {
  if (index < 0 || index >= g_Scripts.count) return nullptr;
  return g_Scripts.scripts[index];
}

const char* ScriptTable_GetName(int32_t index) {
  if (!ScriptTable_Get(index) || !g_Scripts.names[index]) return "<undefined>";
  return g_Scripts.names[index];
}

// Among duplicate names the highest index wins: with one name in slots 2 and 5 the answer is 5.
int32_t ScriptTable_FindByName(const char* name) {
  for (int32_t i = g_Scripts.count - 1; i >= 0; --i)
    if (g_Scripts.scripts[i] && g_Scripts.names[i] && std::strcmp(g_Scripts.names[i], name) == 0) return i;
  return -1;
}

bool ScriptTable_Execute(int32_t index, CInstance* self, CInstance* other, int32_t argc, ScriptValue* result, ScriptValue* args) {
  // A running script can start another through here, so the outer call's argument globals wait on
  // this frame until the inner call is done.
  ScriptValue* savedArgs = g_ScriptArguments;
  int32_t savedCount = g_ScriptArgumentCount;
  CScript* script = ScriptTable_Get(index);
  if (!script) return false;
  CCode* code = script->code;
  if (code && code->entry) return true;
  // A negative count or a null array counts as no arguments, which keeps the pointer and release
  // loops from reading through it.
  if (argc < 0 || (argc > 0 && !args)) argc = 0;
  g_ScriptArguments = args;
  g_ScriptArgumentCount = argc;
  bool ok;
  if (!code) {
    // Compiled mode. Prepare refused scripts without an entry, so a missing one here means the
    // table was never prepared: nothing runs.
    ok = script->compiledEntry && script->compiledEntry->function;
    if (ok) {
      ScriptValue* pointers[SCRIPT_ARGUMENT_SLOTS];
      // The function takes pointers to the values, not the values themselves. Up to
      // SCRIPT_ARGUMENT_SLOTS pointers fit on the stack; a longer call borrows a heap array that
      // is freed right after it.
      ScriptValue** argv = argc <= SCRIPT_ARGUMENT_SLOTS ? pointers : static_cast<ScriptValue**>(MM_Alloc(sizeof(ScriptValue*) * static_cast<size_t>(argc)));
      for (int32_t i = 0; i < argc; ++i) argv[i] = &args[i];
      script->compiledEntry->function(self, other, result, argc, argv);
      if (argv != pointers) MemoryManager_Free(argv);
    }
  } else {
    ok = Code_ExecuteOrError(self, other, code, result, self != nullptr);
    if (!ok) {
      // Built in a local buffer because the text quotes the pending error it is about to replace;
      // longer texts are cut to 1023 characters.
      char text[1024];
      std::snprintf(text, sizeof text, "In script %s:\n%s", script->name, Code_PendingError());
      Code_SetPendingError(text);
    }
  }
  for (int32_t i = 0; i < argc; ++i) ScriptValue_Release(&args[i]);
  g_ScriptArguments = savedArgs;
  g_ScriptArgumentCount = savedCount;
  return ok;
}

// Replaces the earlier list with a copy, so the caller keeps its own array; a count of zero or
// less leaves the list empty.
void ScriptTable_SetGlobalInit(const int32_t* codeIndexes, int32_t count) {
  if (g_GlobalInit) MemoryManager_Free(g_GlobalInit);
  g_GlobalInit = nullptr;
  g_GlobalInitCount = 0;
  if (count <= 0) return;
  g_GlobalInit = static_cast<int32_t*>(MM_Alloc(sizeof(int32_t) * static_cast<size_t>(count)));
  std::memcpy(g_GlobalInit, codeIndexes, sizeof(int32_t) * static_cast<size_t>(count));
  g_GlobalInitCount = count;
}

bool Script_Prepare() {
  // Every script is bound before any initialisation code runs, so code that runs a script by
  // number finds its entry. The first failure ends the preparation with no initialisation done.
  for (int32_t i = 0; i < g_Scripts.count; ++i) {
    CScript* script = g_Scripts.scripts[i];
    if (!script || script->Prepare()) continue;
    char text[1024 + 256];
    std::snprintf(text, sizeof text, "COMPILATION ERROR in Script: %s\n%s", script->name, Code_PendingError());
    RunError_Show(text, true);
    return false;
  }
  for (int32_t i = 0; i < g_GlobalInitCount; ++i) {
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

void ScriptTable_Clear() {
  FreeNames();
  for (int32_t i = 0; i < g_Scripts.count; ++i) delete g_Scripts.scripts[i];
  if (g_Scripts.scripts) MemoryManager_Free(g_Scripts.scripts);
  if (g_Scripts.names) MemoryManager_Free(g_Scripts.names);
  // With the count back at zero, a second clear does nothing and lookups find no script.
  g_Scripts = ScriptTable{};
}

void ScriptTable_Free() { ScriptTable_Clear(); }
