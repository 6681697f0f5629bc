// Typed reading of a builtin's arguments. Each getter takes the argument array and the
// zero-based index; a wrong kind raises a run-time error naming the builtin and the
// argument, and the getter then gives its default. Undefined and unset are wrong kinds.
#pragma once
#include <cstdint>
#include "value/script_value.h"

// Reals truncated, pointers and integers by their first payload word; default -1.
int32_t Arg_GetNumberOrPointer(ScriptValue* args, int i);
// Reals above 0.5, integers above 0, bools by their value; default false.
bool Arg_GetBool(ScriptValue* args, int i);
// Non-finite reals give 0; strings and objects through ToNumber first; default 0.
int32_t Arg_GetInt32(ScriptValue* args, int i);
// As Arg_GetInt32, reals truncated to 64 bits and the low 32 kept (-1.0 gives 4294967295).
uint32_t Arg_GetUInt32(ScriptValue* args, int i);
// Non-finite reals give 0; strings and objects through ToNumber first; default 0.
int64_t Arg_GetInt64(ScriptValue* args, int i);
// Reals as they are, integers converted, strings and objects through ToNumber; default 0.
double Arg_GetReal(ScriptValue* args, int i);
// Non-finite reals give 0; no strings; default 0.
float Arg_GetFloat(ScriptValue* args, int i);
// The holder's text, owned by the argument (null without holder, and for objects
// without a message); default null.
const char* Arg_GetString(ScriptValue* args, int i);
