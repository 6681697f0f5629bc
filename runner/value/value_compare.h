// Three-way comparison of two values with a tolerance for reals.
#pragma once
#include "value/script_value.h"

// The math epsilon compiled comparisons pass; 1e-10 at start.
extern double g_MathEpsilon;

// 0 when equal, else -1 or 1, by the pair of kinds.
int ScriptValue_Compare(const ScriptValue* left, const ScriptValue* right, double epsilon);
