// Aggregates over lists of values: smallest, largest, mean, median and a random pick.
#pragma once
#include "value/script_value.h"

// Result becomes a copy of the value with the smallest (largest) number; the first of equal
// values wins; count 0 gives the real 0. Compiled code passes pointers to its own values.
void Math_MinOfValues(ScriptValue* result, int count, ScriptValue** values);
void Math_MaxOfValues(ScriptValue* result, int count, ScriptValue** values);
// Result becomes a copy of values[Random_Int(count)] (clamped to count − 1); count is at least 1.
void Math_ChooseValue(ScriptValue* result, int count, ScriptValue** values);
// The same over a builtin's contiguous arguments; no arguments give the real 0.
void Math_ChooseArg(ScriptValue* result, int argc, ScriptValue* args);
// The same over a builtin's contiguous arguments (numbers read with the real getter).
void Math_MinOfArgs(ScriptValue* result, int argc, ScriptValue* args);
void Math_MaxOfArgs(ScriptValue* result, int argc, ScriptValue* args);
// Sum of the arguments' numbers over their count; 0 for none.
double Math_MeanOfArgs(int argc, ScriptValue* args);
// The numbers sorted ascending (NaN last), element argc / 2; 0 for none.
double Math_MedianOfArgs(int argc, ScriptValue* args);
