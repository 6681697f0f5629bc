#include "variable/builtin_variable_table.h"

#include <cstring>

#include "main/memory_manager.h"
#include "main/run_error.h"

BuiltinVariableEntry g_BuiltinVariables[BUILTIN_VARIABLE_CAPACITY];
int32_t g_BuiltinVariableCount = 0;

void Variable_BuiltIn_Add(const char* name, BuiltinVariableGetter getter, BuiltinVariableSetter setter) {
  if (g_BuiltinVariableCount == BUILTIN_VARIABLE_CAPACITY) {
    Platform_ShowMessageBox("INTERNAL ERROR: Adding too many variables");
    return;
  }
  BuiltinVariableEntry& e = g_BuiltinVariables[g_BuiltinVariableCount];
  if (e.name) {
    MemoryManager_Free(e.name);
    e.name = nullptr;
  }
  e.name = String_Duplicate(name);
  e.getter = getter;
  e.setter = setter;
  e.settable = setter ? 1 : 0;
  ++g_BuiltinVariableCount;
}

int32_t Variable_BuiltIn_Find(const char* name) {
  for (int32_t i = 0; i < g_BuiltinVariableCount; ++i)
    if (g_BuiltinVariables[i].name && std::strcmp(g_BuiltinVariables[i].name, name) == 0) return i;
  return -1;
}

const char* Variable_BuiltIn_GetName(int32_t id) {
  if (id < 0 || id >= g_BuiltinVariableCount) return "<unknown built-in variable>";
  return g_BuiltinVariables[id].name;
}

void Variable_BuiltIn_Init() {
  // Names left by a previous run are freed before the entries are zeroed; the count stays.
  for (auto& e : g_BuiltinVariables) {
    if (e.name) MemoryManager_Free(e.name);
    e = BuiltinVariableEntry{};
  }
  Variable_BuiltIn_RegisterInstance();
  Variable_BuiltIn_RegisterGlobal();
}

void Variable_BuiltIn_Clear() {
  for (auto& e : g_BuiltinVariables) {
    if (e.name) MemoryManager_Free(e.name);
    e = BuiltinVariableEntry{};
  }
  g_BuiltinVariableCount = 0;
}

int32_t Variable_BuiltIn_Count() { return g_BuiltinVariableCount; }

const BuiltinVariableEntry* Variable_BuiltIn_Entry(int32_t id) {
  if (id < 0 || id >= g_BuiltinVariableCount) return nullptr;
  return &g_BuiltinVariables[id];
}

bool Get_Pending(CInstance*, int32_t, ScriptValue* out) {
  ScriptValue_Release(out);
  return false;
}

bool SV_Pending(CInstance*, int32_t, ScriptValue*) { return false; }
