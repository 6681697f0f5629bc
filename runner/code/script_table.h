// The game's scripts by index (the script number) and by name, bound to their compiled
// functions when the game is prepared, and run by index for callers that hold a script number.
#pragma once
#include <cstdint>
#include "code/script_entry.h"
#include "value/script_value.h"

class CCode;
class CInstance;

class CScript {
 public:
  // A script named `name` (text inside the container, not copied) whose code is `codeIndex`.
  CScript(const char* name, int32_t codeIndex);
  virtual ~CScript();
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  // Binds the compiled entry of the code index; false (with the pending error text of the code
  // layer set) when the index names no entry of the compiled script table.
  bool Prepare();
  CCode* GetCode() const { return code; }

  void* sourceStream = nullptr;  // stored source (bytecode games); unused by compiled games
  CCode* code = nullptr;
  const ScriptEntry* compiledEntry = nullptr;
  int32_t codeIndex;
  const char* name;
  uint32_t reserved = 0;
};

// Reallocates the table to `count` empty slots (the script chunk's count), deleting what was there.
void ScriptTable_Reset(int32_t count);
// Stores a loaded script in its slot with a copy of its name; ignored outside the table.
void ScriptTable_Store(int32_t index, CScript* script);
int32_t ScriptTable_Count();
bool ScriptTable_Exists(int32_t index);
// The name copy, or "<undefined>" for a bad index or an empty slot.
const char* ScriptTable_GetName(int32_t index);
// The index of a script with exactly that name, searched from the last slot down, or -1.
int32_t ScriptTable_FindByName(const char* name);
CScript* ScriptTable_Get(int32_t index);
// Runs script `index` with `argc` arguments (consumed: each is released afterwards); true on success.
bool ScriptTable_Execute(int32_t index, CInstance* self, CInstance* other, int32_t argc, ScriptValue* result, ScriptValue* args);
// The code indexes of the global initialisation (the GLOB list), run by Script_Prepare.
void ScriptTable_SetGlobalInit(const int32_t* codeIndexes, int32_t count);
// Binds every script and runs the global initialisation; false (error shown) on a binding failure.
bool Script_Prepare();
// Delete every script and free both arrays with the name copies (load and shutdown).
void ScriptTable_Clear();
void ScriptTable_Free();
// Deletes a script; null allowed.
void CScript_Free(CScript* script);
