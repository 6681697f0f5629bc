// Reading and writing variables on instances, the global object and the instances a target
// names (-3 all, an object index, an instance id).
#pragma once
#include <cstdint>
#include "value/script_value.h"

class CInstance;
class IBuffer;
class LMObjectBase;

constexpr int32_t TARGET_SELF = -1;
constexpr int32_t TARGET_OTHER = -2;
constexpr int32_t TARGET_ALL = -3;
constexpr int32_t TARGET_NOONE = -4;
constexpr int32_t TARGET_GLOBAL = -5;
constexpr int32_t TARGET_LOCAL = -7;

// Set when a read on a target found no instance; cleared at the start of Variable_GetOnTarget.
extern bool Variable_InstanceNotFound;

// id < 10000: the built-in variable's getter; else the slot id - 100000 (or the variable list).
bool Variable_GetValue(CInstance* instance, int32_t id, int32_t index, ScriptValue* out);
// id >= 10000: writes the slot (or list), true; else the setter's answer, false when not settable.
bool Variable_SetValue(CInstance* instance, int32_t id, int32_t index, ScriptValue* value);
// Reads / writes global slot id - 100000 (a first write gives the slot flags 7).
bool Variable_GetGlobal(int32_t id, int32_t index, ScriptValue* out);
void Variable_SetGlobal(int32_t id, int32_t index, ScriptValue* value);

// Reads on the first live instance the target names; false (out untouched) when none.
bool Variable_GetOnTarget(int32_t target, int32_t id, int32_t index, ScriptValue* out);
bool Variable_GetSlotOnTarget(int32_t target, int32_t slot, int32_t index, ScriptValue* out);
// Writes on every live instance the target names; a fatal error when none was written.
bool Variable_SetOnTarget(int32_t target, int32_t id, int32_t index, ScriptValue* value);
// Writes on every live instance the target names; never reports; false only for other negatives.
bool Variable_SetSlotOnTarget(int32_t target, int32_t slot, int32_t index, ScriptValue* value);
// The steps of the readers for one kind of target.
bool Variable_GetOnInstanceId(int32_t id, int32_t variable, int32_t index, ScriptValue* out);
bool Variable_GetOnObject(int32_t objectIndex, int32_t variable, int32_t index, ScriptValue* out);
bool Variable_GetSlotOnInstanceId(int32_t id, int32_t slot, int32_t index, ScriptValue* out);
bool Variable_GetSlotOnObject(int32_t objectIndex, int32_t slot, int32_t index, ScriptValue* out);
// The object name printed for a target, "<unknown_object>" when it names nothing.
const char* Variable_TargetName(int32_t target);

// The per-variable flag table (1 marks a declared global for the interpreter).
uint8_t Variable_GetFlags(int32_t id);
void Variable_SetFlag(int32_t id, uint8_t flag);
// Sizes the flag table to 10000 zero bytes.
void Variable_InitFlags();
// Resizes the flag table to n zero bytes (0 frees it).
void Variable_ResizeFlags(int32_t n);
// Bytes in the flag table.
int32_t Variable_FlagCount();
// Empties the built-in variable table and frees the flag table.
void Variable_Shutdown();
