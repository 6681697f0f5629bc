// Registration routines of the builtin groups, called in order by InitQSLFunctions.
#pragma once

using BuiltinGroupInit = void (*)();
struct BuiltinGroup {
  const char* label;            // logged before the group registers
  BuiltinGroupInit inits[16];   // registration routines in order; unused entries null
};
// The groups in registration order; the list ends with a null label.
extern const BuiltinGroup g_BuiltinGroups[];
// Registers every builtin group in order, logging each group's label.
void InitQSLFunctions();
