// The script argument variables: `argument`, `argument0` to `argument15`, `argument_count`,
// and `argument_relative`.
#pragma once
#include <cstdint>
#include "value/script_value.h"

class CInstance;

constexpr int32_t SCRIPT_ARGUMENT_SLOTS = 16;

// The arguments of the script that runs now (null when none) and how many the call passed.
// Callers that run a script set both and restore the previous pair afterwards.
extern ScriptValue* g_ScriptArguments;
extern int32_t g_ScriptArgumentCount;
// The action layer's relative switch.
extern bool g_ArgumentRelative;

bool Get_argument_relative(CInstance* self, int32_t index, ScriptValue* out);
// Fatal "illegal access of argument, argument is not provided to script" outside 0..count-1.
bool Get_argument(CInstance* self, int32_t index, ScriptValue* out);
// Writes the whole value into slot index (0 outside 0..15); a slot at or past the argument
// count is outside the caller's storage and is not written (false).
bool SV_argument(CInstance* self, int32_t index, ScriptValue* value);
bool Get_argument_count(CInstance* self, int32_t index, ScriptValue* out);
// argument0 to argument15: getter and setter of slot N with the access's array index.
bool Get_argumentN(int32_t n, int32_t index, ScriptValue* out);
bool SV_argumentN(int32_t n, int32_t index, ScriptValue* value);

// Registers `argument0` .. `argument15` in order (ids 86 to 101).
void Variable_RegisterArgumentN();
