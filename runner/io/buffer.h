// Byte buffers: typed reads and writes at a read/write position.
#pragma once
#include <cstdint>
#include "value/script_value.h"

// Data types of typed reads and writes (the numbers scripts pass).
enum class BufferDataType : int32_t {
  U8 = 1,
  S8 = 2,
  U16 = 3,
  S16 = 4,
  U32 = 5,
  S32 = 6,
  F16 = 7,
  F32 = 8,
  F64 = 9,
  Bool = 10,
  String = 11,
  U64 = 12,
  Text = 13,
};

class IBuffer {
 public:
  virtual ~IBuffer() { ScriptValue_Release(&scratch); }
  // Writes the value converted to the data type at the position, which advances;
  // 0 on success, -1 for a type or value it cannot write, -2 when it does not fit.
  virtual int Write(BufferDataType type, ScriptValue* value) = 0;
  // Reads one item of the data type at the position into out (a real for the number
  // types, a string for String and Text); 0 on success, -1 past the end.
  virtual int Read(BufferDataType type, ScriptValue* out) = 0;
  // Moves the position: origin 0 from the start, 1 relative, 2 back from the end; the new position.
  virtual int Seek(int origin, int offset) = 0;

  int32_t size = 0;       // bytes available
  int32_t type = 0;       // buffer type (0 fixed .. 4 vertex)
  int32_t alignment = 1;  // a power of two
  int32_t position = 0;   // read/write position
  ScriptValue scratch{};  // value passed to typed writes and reads
};
