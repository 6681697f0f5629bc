// Conversions of the object runtime's values.
#pragma once
#include "value/script_value.h"

// Result of a conversion that may run script code.
constexpr int JS_CONVERT_OK = 0;
constexpr int JS_CONVERT_FAILED = 1;
constexpr int JS_CONVERT_THROWN = 2;

// ToNumber: numbers as they are, strings by the number grammar (decimal, hexadecimal
// "0x", "Infinity" with an optional sign), undefined NaN, null 0; out becomes a real.
// Script objects cannot be converted yet (1); other kinds leave out untouched (0).
int JS_ToNumber(ScriptValue* out, ScriptValue* value);
// The number a text means by the ToNumber string grammar (NaN when it means none).
double JS_StringToNumber(const char* text);
// White space of the ToNumber string grammar, by code point.
bool JS_IsWhiteSpace(uint32_t codePoint);
