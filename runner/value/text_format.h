// Printed forms of numbers and values as new texts, independent of the process locale.
#pragma once
#include <string>
#include "value/script_value.h"

// Fixed-point text of x with `decimals` digits after the point ('.'), padded with spaces on
// the left to `width` characters (a negative width pads on the right). Negative decimals
// count as 0; width and decimals are limited to 1024.
std::string Format_FixedPoint(double x, int width, int decimals);
// New exactly sized runner-heap text holding the printed form of the value; the caller frees it.
char* ScriptValue_ToNewCString(ScriptValue* v);
