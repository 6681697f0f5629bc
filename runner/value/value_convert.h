// Numeric conversions, printing, hashing and the saved-value encoding.
#pragma once
#include <cstdint>
#include <string>
#include "value/script_value.h"

class IBuffer;

double ScriptValue_ToReal(ScriptValue* v);
int32_t ScriptValue_ToInt32(ScriptValue* v);
int64_t ScriptValue_ToInt64(ScriptValue* v);
uintptr_t ScriptValue_ToPointer(ScriptValue* v);

// A growable NUL-terminated text owned by its caller.
struct PrintBuffer {
  char* pos;       // write position
  char* start;     // runner-heap block
  int capacity;    // block size in bytes
};
// Starts a print buffer with a block of `capacity` bytes holding the empty text.
void PrintBuffer_Init(PrintBuffer* buffer, int capacity);
void PrintBuffer_FreeBlock(PrintBuffer* buffer);
void PrintBuffer_Append(PrintBuffer* buffer, const char* text);
// Appends the printed form of the value.
void ScriptValue_ToText(PrintBuffer* buffer, ScriptValue* v);
// The printed form as a std::string (tests and diagnostics).
std::string ScriptValue_ToStdString(ScriptValue* v);

uint32_t ScriptValue_Hash(ScriptValue* v);

// Saved-value encoding through a byte buffer's typed reads and writes.
void ScriptValue_Save(ScriptValue* v, IBuffer* buffer);
// False when the stream is truncated or holds an impossible count; the value is then undefined.
bool ScriptValue_Load(ScriptValue* v, IBuffer* buffer);
