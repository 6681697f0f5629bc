// Small value tests of the object runtime: object conversion without wrapping, callability,
// primitive and descriptor tests, white space, Unicode properties and digit values.
// The Unicode categories come from utf8proc.
#pragma once
#include <cstdint>

#include "value/script_value.h"

struct utf8proc_property_struct;

// 0 when out holds an object (objects copied), 1 when none results; numbers and strings log
// that they cannot be wrapped yet.
int JS_ToObjectNoWrap(ScriptValue* out, ScriptValue* value);
bool JS_IsCallable(ScriptValue* value);
bool JS_IsPrimitive(const ScriptValue* value);
bool JS_HasPlainValue(const ScriptValue* value);
bool JS_IsUnsetValue(const ScriptValue* value);
bool JS_IsNonFinite(double d);
bool JS_IsNotNegative(int32_t n);
// A sort comparison's failure code: 1 gives -5, 2 gives -4, anything else 0.
int32_t JS_SortAbortCode(int32_t code);
// The Unicode property record of a code point (the first record above 0x10FFFF).
const utf8proc_property_struct* Unicode_GetProperty(uint32_t codePoint);
// The general category number of a code point (0 Cn, 1 Lu ... 29 Co).
int32_t Unicode_GetCategory(uint32_t codePoint);
// The digit's value below the radix ("0-9a-z" either case), else -1.
int32_t JS_DigitValue(uint32_t character, int32_t radix);
bool JS_IsDigit(uint32_t character, int32_t radix);
