// Numeric conversions, printing, hashing and the saved-value encoding.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "value/script_value.h"

class IBuffer;

// Truncation toward zero; NaN and reals outside the range give the most negative integer.
inline int32_t Real_TruncInt32(double d) {
  return (d > -2147483649.0 && d < 2147483648.0) ? static_cast<int32_t>(d) : INT32_MIN;
}
inline int64_t Real_TruncInt64(double d) {
  return (d >= -9223372036854775808.0 && d < 9223372036854775808.0) ? static_cast<int64_t>(d) : INT64_MIN;
}

// The nearest 32-bit float; beyond the float range an infinity of the same sign.
inline float Real_ToFloat(double d) {
  if (d >= 0x1.ffffffp127) return __builtin_inff();
  if (d <= -0x1.ffffffp127) return -__builtin_inff();
  return static_cast<float>(d);
}

// Numeric conversions by kind; wrong kinds raise a run-time error and give 0. An array
// converts its element [0,0], which it gains when missing.
double ScriptValue_ToReal(ScriptValue* v);
int32_t ScriptValue_ToInt32(ScriptValue* v);
int64_t ScriptValue_ToInt64(ScriptValue* v);
// Pointer-sized: reals and integers truncated, strings read as hexadecimal.
uintptr_t ScriptValue_ToPointer(ScriptValue* v);

// A growable NUL-terminated text owned by its caller.
struct PrintBuffer {
  char* pos;       // write position
  char* start;     // runner-heap block
  int capacity;    // block size in bytes
};
// Starts a print buffer with a block of `capacity` bytes holding the empty text.
void PrintBuffer_Init(PrintBuffer* buffer, int capacity);
// The first block of a print that is usually short (one value's printed form): the largest size
// the memory manager's pools serve, so a print costs a pooled block and grows only when long.
constexpr int kShortPrintCapacity = 128;
// Frees the block and clears the three words.
void PrintBuffer_FreeBlock(PrintBuffer* buffer);
// The block size a buffer of `capacity` bytes grows to when `needed` bytes (the text and its NUL)
// no longer fit: twice the block, or the need and one more where that is larger; 0 when that
// passes what the block's size can hold, and the text is refused. Apart from the append so that
// the bound is seen without a block of that size.
std::size_t PrintBuffer_GrownCapacity(int capacity, std::size_t needed);
// Appends a NUL-terminated text, growing the block.
void PrintBuffer_Append(PrintBuffer* buffer, const char* text);
// Appends the printed form of the value; arrays and objects are expanded once per outermost print.
void ScriptValue_ToText(PrintBuffer* buffer, ScriptValue* v);
// The printed form as a std::string (tests and diagnostics).
std::string ScriptValue_ToStdString(ScriptValue* v);
// The printed form as the player reads it in a message, a question or an action's drawn text: "#"
// a line break, "\#" a plain "#".
std::string ScriptValue_ToShownText(ScriptValue* v);

// Key hash of variable lists: reals truncated, strings by CRC-32, arrays by their storage.
uint32_t ScriptValue_Hash(ScriptValue* v);

