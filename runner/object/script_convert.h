// Conversions of the object runtime's values.
#pragma once
#include "value/script_value.h"

class CInstance;

// Result of a conversion that may run script code.
constexpr int JS_CONVERT_OK = 0;
constexpr int JS_CONVERT_FAILED = 1;
constexpr int JS_CONVERT_THROWN = 2;

// ToNumber: numbers as they are, strings by the number grammar (decimal, hexadecimal
// "0x", "Infinity" with an optional sign), undefined NaN, null 0; out becomes a real.
// Script objects through ToPrimitive with hint number; other kinds leave out untouched (0).
int JS_ToNumber(ScriptValue* out, ScriptValue* value);
// The number a text means by the ToNumber string grammar (NaN when it means none).
double JS_StringToNumber(const char* text);
// White space of the ToNumber string grammar, by code point.
bool JS_IsWhiteSpace(uint32_t codePoint);

// ToBoolean: 0, NaN, "", undefined and null are false; objects true; kinds without a truth
// value (arrays, pointers, vectors, unset...) are a fatal error and false.
bool JS_ToBoolean(ScriptValue* value);
// ToPrimitive: primitive kinds copied into out; objects through their default value.
int F_JS_ToPrimitive(ScriptValue* out, ScriptValue* value, uint32_t hintKind);
// [[DefaultValue]]: "valueOf" and "toString" in the hint's order; 1 when neither gives a primitive.
int JS_Object_DefaultValue(LMObjectBase* object, ScriptValue* out, uint32_t hintKind);
// ToObject: numbers and strings wrapped by their constructors, booleans as Boolean objects,
// objects copied; undefined and null fail (1).
int F_JS_ToObject(ScriptValue* out, ScriptValue* value);
// ToObject of argument 0 into the result (Object called as a function); 0 or 1.
int JS_ToObjectValue(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// ToString: out becomes a string value (numbers in their shortest round-trip form).
int JS_ToString(ScriptValue* out, ScriptValue* value);
// The shortest decimal text of a number that reads back to it, in ECMAScript's layout.
void JS_FormatNumberShortest(double d, char* buffer, int size);
// ToInteger: NaN 0, infinities and zeros as they are, else sign × floor(|x|).
double JS_ToInteger(ScriptValue* value);
// ToInt32 / ToUint32: out's real holds the 32-bit result (0 for NaN, infinities and zeros).
int JS_ToInt32(ScriptValue* out, ScriptValue* value);
int JS_ToUint32(ScriptValue* out, ScriptValue* value);
// Strict equality: same kind and same value (NaN never equal; +0 equals -0; objects by identity).
bool JS_StrictEquals(ScriptValue* a, ScriptValue* b);
// Abstract equality: out's real 1.0 or 0.0.
int JS_Equals(ScriptValue* out, ScriptValue* a, ScriptValue* b);
// Relational comparison x < y: out a real 1.0 / 0.0, or undefined when either side is NaN.
int JS_LessThan(ScriptValue* out, ScriptValue* x, ScriptValue* y, bool leftFirst);
// Default sort order: undefined last (a undefined gives 1), else by the texts' bytes; -1, 0, 1,
// or -5 when a conversion failed.
int JS_SortCompareDefault(ScriptValue* a, ScriptValue* b);
// The UTF-16 code unit at `index` of a string value's text (surrogate pairs above U+FFFF), 0 past the end.
uint16_t JS_UTF16CodeUnitAt(ScriptValue* value, int32_t index);

// One code point of UTF-8 text (lead byte decides the length, continuation bytes unchecked); a
// NUL inside a sequence ends the text and gives 0.
uint32_t JS_NextCodePoint(const unsigned char** cursor);
// Writes the shortest UTF-8 form of a code point of up to 21 bits (a larger one writes nothing);
// returns the byte after it. Room for four bytes is the caller's.
unsigned char* JS_EncodeUTF8(unsigned char* p, uint32_t codePoint);
// Makes out a string of the UTF-8 form of n code units: a high surrogate and a low one join, a
// high one followed by another unit is dropped, a lone half stands for itself, a unit 0 ends.
void JS_UnitsToUTF8Value(ScriptValue* out, const uint16_t* units, int32_t n);

// A text as UTF-16 code units, owned.
class C_UTF16String : public COwnedObject {
 public:
  explicit C_UTF16String(const char* utf8);
  ~C_UTF16String() override;
  C_UTF16String(const C_UTF16String&) = delete;
  C_UTF16String& operator=(const C_UTF16String&) = delete;

  // The first index >= from at which other's units occur; an empty other gives min(from, count);
  // from at or past the end, or no match, gives -1.
  int32_t IndexOf(const C_UTF16String& other, int32_t from) const;
  // A string value of the UTF-8 form of units start .. start + count - 1 (clamped to the string),
  // by JS_UnitsToUTF8Value.
  void ToUTF8Value(ScriptValue* out, int32_t start, int32_t n) const;

  int32_t count;
  uint16_t* units;
};
