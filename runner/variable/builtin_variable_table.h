// The fixed table of built-in variables: a built-in variable's id is its registration position.
#pragma once
#include <cstdint>
#include "value/script_value.h"

class CInstance;

// Reads the variable for self at the packed array index into out.
using BuiltinVariableGetter = bool (*)(CInstance* self, int32_t index, ScriptValue* out);
// Writes the value for self at the packed array index.
using BuiltinVariableSetter = bool (*)(CInstance* self, int32_t index, ScriptValue* value);

struct BuiltinVariableEntry {
  char* name;  // runner-heap copy owned by the table
  BuiltinVariableGetter getter;
  BuiltinVariableSetter setter;  // null for read-only variables
  uint8_t settable;              // 1 exactly when a setter was given
};

constexpr int32_t BUILTIN_VARIABLE_CAPACITY = 500;

// Appends an entry (id = the old count); a full table shows a message box and adds nothing.
void Variable_BuiltIn_Add(const char* name, BuiltinVariableGetter getter, BuiltinVariableSetter setter);
// Id of the first entry with exactly this name (case-sensitive), or -1.
int32_t Variable_BuiltIn_Find(const char* name);
// The entry's name, or "<unknown built-in variable>" outside 0 .. count - 1.
const char* Variable_BuiltIn_GetName(int32_t id);
// Zeroes every entry, its name freed; the count stays.
void Variable_BuiltIn_ZeroEntries();
// Frees every name, zeroes all entries and sets the count to 0.
void Variable_BuiltIn_Clear();
int32_t Variable_BuiltIn_Count();
// Entry `id`, or null outside the table.
const BuiltinVariableEntry* Variable_BuiltIn_Entry(int32_t id);

// The table itself: variable access indexes it directly with ids that Find returned.
extern BuiltinVariableEntry g_BuiltinVariables[BUILTIN_VARIABLE_CAPACITY];
extern int32_t g_BuiltinVariableCount;

// True when the name is one of the built-in variables that belong to the game rather than to an
// instance (exact, case-sensitive comparison).
bool BuiltinVariable_IsGlobalName(const char* name);

// Stand-ins registered for variables whose subsystem has not supplied its getter and setter yet:
// the getter leaves the value undefined and answers false, the setter changes nothing and answers false.
bool Get_Pending(CInstance* self, int32_t index, ScriptValue* out);
bool SV_Pending(CInstance* self, int32_t index, ScriptValue* value);
