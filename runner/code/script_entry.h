// The compiled game's script table: one {name, function} per code index, reached through the
// link record that the compiled game fills.
#pragma once
#include <cstdint>
#include "code/builtin_call.h"

struct ScriptEntry {
  const char* name;
  ScriptFunction function;
};

// The table from the link record, or null when the game runs bytecode; and its size.
extern const ScriptEntry* g_CompiledScripts;
extern int32_t g_CompiledScriptCount;
// Records the table (start-up, from the link record; tests).
void CompiledScripts_Set(const ScriptEntry* table, int32_t count);
// Entry `index`, or null when the index is outside the table or the game has none.
inline const ScriptEntry* CompiledScripts_Get(int32_t index) {
  if (!g_CompiledScripts || index < 0 || index >= g_CompiledScriptCount) return nullptr;
  return &g_CompiledScripts[index];
}
