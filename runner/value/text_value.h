// A string value's text worked on without a new value: cut where it lies, or read as a number.
// Readers that take a file apart line by line make and drop a value per line otherwise.
#pragma once
#include <cstdint>

#include "value/script_value.h"

// A string value's text cut to its first n bytes (n at or past its end changes nothing). A holder
// the value alone holds is cut where it lies, since nothing else sees it; a shared one is left to
// its other holders and the value gets a holder of its own. 0 when v is no string with text, or
// no holder could be made.
int ScriptValue_CutString(ScriptValue* v, int32_t n);

// The number a string value of this text converts to (its leading decimal number, 0 when there
// is none); a null text reads as 0.
double Text_ToReal(const char* text);
