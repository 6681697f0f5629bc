// Bounded reads from the game-data container: every offset and size is checked
// against the container before anything is read through it.
#pragma once
#include <cstdint>
#include <cstring>

struct ContainerView {
  uint8_t* base = nullptr;
  uint32_t size = 0;

  // True when [offset, offset + length) lies inside the container.
  bool Has(uint64_t offset, uint64_t length) const { return offset <= size && length <= size - offset; }
  // Little-endian words; false (output untouched) when out of bounds.
  bool U32(uint64_t offset, uint32_t* out) const;
  bool I32(uint64_t offset, int32_t* out) const;
  bool F32(uint64_t offset, float* out) const;
  bool I64(uint64_t offset, int64_t* out) const;
  bool U16(uint64_t offset, uint16_t* out) const;
  // A string reference: 0 gives null; otherwise the text must sit after its length word,
  // lie inside the container and end in a NUL at its stated length.
  bool String(uint32_t offset, const char** out) const;
  // A list {u32 count, count x u32 offsets} starting at `offset` that must fit in `limit` bytes.
  bool List(uint64_t offset, uint64_t limit, uint32_t* count) const;
  uint8_t* At(uint64_t offset) const { return base + offset; }
  // Offset of a pointer into the container.
  uint32_t OffsetOf(const void* p) const { return static_cast<uint32_t>(static_cast<const uint8_t*>(p) - base); }
  bool Contains(const void* p) const {
    auto* b = static_cast<const uint8_t*>(p);
    return base && b >= base && b < base + size;
  }
};

// Reads little-endian values from a byte pointer already known to be in bounds.
inline uint32_t ReadU32At(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline int32_t ReadI32At(const uint8_t* p) { return static_cast<int32_t>(ReadU32At(p)); }
inline float ReadF32At(const uint8_t* p) {
  uint32_t u = ReadU32At(p);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
inline void WriteU32At(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v >> 16); p[3] = uint8_t(v >> 24);
}
