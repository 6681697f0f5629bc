// Scripts bound to their compiled functions when the game is prepared, and run by script number
// for callers that hold one. The script records themselves (names, code indexes, lookups by
// index and name) belong to the script table of the game data; it hands them over through the
// source below.
#pragma once
#include <cstdint>
#include "code/script_entry.h"
#include "value/script_value.h"

class CInstance;

// How the script records are read: the slot count, a slot's name (null for an empty slot) and
// its code index. The script table of the game data installs it.
struct ScriptRecordSource {
  int32_t (*count)();
  const char* (*name)(int32_t index);
  int32_t (*codeIndex)(int32_t index);
};
void Script_SetRecordSource(const ScriptRecordSource* source);

// Binds every script to the compiled entry of its code index and runs the global
// initialisation; a code index outside the compiled script table shows "COMPILATION ERROR in
// Script: %s\n%s" and answers false.
bool Script_Prepare();
// The compiled entry bound to script `index`, or null (unprepared, empty or bad index).
const ScriptEntry* Script_Binding(int32_t index);
// Runs script `index` with `argc` arguments (consumed: each is released afterwards, whether or not
// a script ran); true on success.
bool ScriptTable_Execute(int32_t index, CInstance* self, CInstance* other, int32_t argc, ScriptValue* result,
                         ScriptValue* args);
// The code indexes of the global initialisation (the GLOB list), run by Script_Prepare.
void ScriptTable_SetGlobalInit(const int32_t* codeIndexes, int32_t count);
// Drops every binding and the global initialisation list (end of a run).
void Script_FreeBindings();
