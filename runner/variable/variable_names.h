// Names and ids of user variables: one list of every name in order of first request
// (id = 100000 + position), and the per-scope name tables of newer game data.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t VARIABLE_ID_USER_BASE = 100000;
constexpr int32_t VARIABLE_ID_BUILTIN_LIMIT = 10000;

// Scopes used by name lookups.
constexpr int32_t VARIABLE_SCOPE_BUILTIN = -6;
constexpr int32_t VARIABLE_SCOPE_GLOBAL = -5;
constexpr int32_t VARIABLE_SCOPE_INSTANCE = -1;
constexpr int32_t VARIABLE_SCOPE_LOCAL = -7;

// The built-in variable's id when the name is one, else Code_Variable_AddName.
int32_t Code_Variable_FindOrAddName(const char* name);
// 100000 + the name's position in the name list, appending a copy when absent.
int32_t Code_Variable_AddName(const char* name);
// 100000 + the name's position, or -1.
int32_t Code_Variable_FindName(const char* name);
// Sizes the global and instance name tables (all entries empty).
void Code_Variable_AllocNameTables(int32_t globalCount, int32_t instanceCount);
// Scope -6: the built-in id of the name; -5 / -1: stores a copy at `index` of the global /
// instance table (ignored outside it) and returns 100000 + index; other scopes 100000 + index.
int32_t Code_Variable_SetName(const char* name, int32_t scope, int32_t index);
// Index in the global / instance table, -1 when absent (empty entries skipped).
int32_t Code_Variable_FindGlobalName(const char* name);
int32_t Code_Variable_FindInstanceName(const char* name);
// The global table's index when `isGlobalObject` and the object runtime is off, else the instance table's.
int32_t Code_Variable_FindNameForObject(bool isGlobalObject, const char* name);
// Builds the per-script local tables from the local-name records that follow the FUNC entries.
// `records` holds `size` bytes; name offsets are into `base` of `baseSize` bytes. False when a
// record runs past its bytes (the tables built so far are kept).
bool Code_Variable_LoadLocalNames(const uint8_t* records, size_t size, const uint8_t* base, size_t baseSize);
// id < 100000: the built-in variable's name; else Code_Variable_GetUserName.
const char* Code_Variable_GetName(const char* scriptName, int32_t scope, int32_t id);
// The user variable's name by scope and the game data's format; "<unknown variable>" when none.
const char* Code_Variable_GetUserName(const char* scriptName, int32_t scope, int32_t id);
// Format version of the game data's bytecode; above 14 the per-scope tables name variables.
void Code_Variable_SetBytecodeVersion(int32_t version);
// Empties the name list and every table (end of a run).
void Code_Variable_Free();
// The runner's heap blocks the name tables hold (the tables and each name), kept until the run's end.
int64_t Code_Variable_HeldBlocks();
// The module's shutdown hook; does nothing.
void Code_Variable_Nop();
// Number of names in the name list.
int32_t Code_Variable_NameCount();
// The per-scope tables as they are (a slot without a name is null), and the local-name lists:
// their count, each list's script name, its local count and local i's name (null outside).
int32_t Code_Variable_GlobalNameCount();
const char* Code_Variable_GlobalNameAt(int32_t index);
int32_t Code_Variable_InstanceNameCount();
const char* Code_Variable_InstanceNameAt(int32_t index);
int32_t Code_Variable_LocalListCount();
const char* Code_Variable_LocalListName(int32_t list);
int32_t Code_Variable_LocalCount(int32_t list);
const char* Code_Variable_LocalNameAt(int32_t list, int32_t index);

// Floating remainder of a / b computed in double precision, returned as a float.
float Math_FmodFloat(float a, float b);
