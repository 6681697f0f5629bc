// Byte order of data copied between byte buffers and vertex buffers.
#pragma once
#include <cstdint>

// Whether copied elements must be byte-swapped: never on this platform.
constexpr bool Platform_NeedsByteSwap() { return false; }

// A 32-bit little-endian word read from or written to any byte position.
inline uint32_t ByteOrder_ReadLE32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
inline void ByteOrder_WriteLE32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
