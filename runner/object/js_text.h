// Text helpers of the object runtime: the UTF-8 code-point reader, a growable byte buffer and the
// fixed 32 KB text buffer.
#pragma once
#include <cstdint>

// Reads UTF-8 text one code point at a time (continuation bytes are not validated; a sequence
// cut by the end of the text stops at the end rather than reading past it).
struct UTF8Reader {
  const unsigned char* start = nullptr;
  const unsigned char* position = nullptr;
  int32_t length = 0;

  void Init(const char* text);
  // The code point at the position, advancing past it; 0 at the end.
  uint32_t Next();
  bool AtEnd() const { return position >= start + length; }
};

// A growable byte buffer on the runner heap.
struct JS_ByteBuffer {
  unsigned char* data = nullptr;
  int32_t capacity = 0;
  int32_t used = 0;

  // Room for n more bytes plus one; the first unused byte, or null (buffer unchanged) when the
  // size would pass 2 GB or the block cannot be had.
  unsigned char* Reserve(int32_t n);
  void Free();
};

// A fixed text buffer of 32,768 bytes whose text is NUL-terminated.
struct JS_TextBuffer {
  static constexpr int32_t kSize = 32768;
  char* text = nullptr;

  void Init();
  void Free();
  // Appends the text and its NUL; stops before the end of the buffer on a whole character.
  // Returns the bytes appended including the NUL (0 when nothing fitted).
  int32_t Append(const char* more);
  // Appends one byte and a NUL: 2, or 0 when the buffer is full.
  int32_t AppendChar(char c);
};
