// The record through which the compiled game hands the runner its container, variable
// counts, script table and the slots that start-up fills by name.
#pragma once
#include <cstdint>
#include "code/builtin_call.h"

struct VariableSlot {
  const char* name;
  int32_t id;  // written at start-up
};

struct BuiltinSlot {
  const char* name;
  int32_t index;  // written at start-up
};

struct ScriptEntry {
  const char* name;
  ScriptFunction function;
};

struct CompiledGameLink {
  uint8_t* container;             // embedded container in writable memory, or null
  uint32_t containerSize;
  int32_t globalVariableCount;
  int32_t instanceVariableCount;
  int32_t scriptTableSize;        // entries of `scriptTable`
  VariableSlot** variableSlots;   // null-terminated
  BuiltinSlot** builtinSlots;     // null-terminated
  const ScriptEntry* scriptTable;
  CallStackFrame** callStackHead;
};

// The compiled game's record, or null when the game runs from bytecode.
extern CompiledGameLink* g_CompiledGameLink;
void GameData_SetLink(CompiledGameLink* link);

// Writes every variable slot's id and every builtin slot's index by name.
void GameData_ResolveLinkSlots();
