#include "core/crc32.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

using Table = std::array<std::array<uint32_t, 256>, 8>;

// Computed at compile time so a hash taken before start-up ran CRC32_InitTable is still right.
// Row 0 is the byte table; row k advances a byte's contribution past k more zero bytes, so eight
// bytes fold into the value with eight independent lookups instead of a chain of eight.
constexpr Table BuildTables() {
  Table t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : (c >> 1);
    t[0][i] = c;
  }
  for (int k = 1; k < 8; ++k)
    for (uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
  return t;
}

constexpr Table kTables = BuildTables();

inline uint32_t Load32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return v;
}

uint32_t Update(uint32_t crc, const unsigned char* p, std::size_t length) {
  for (; length >= 8; length -= 8, p += 8) {
    uint32_t one = Load32(p) ^ crc, two = Load32(p + 4);
    crc = kTables[7][one & 0xFFu] ^ kTables[6][(one >> 8) & 0xFFu] ^ kTables[5][(one >> 16) & 0xFFu] ^
          kTables[4][one >> 24] ^ kTables[3][two & 0xFFu] ^ kTables[2][(two >> 8) & 0xFFu] ^
          kTables[1][(two >> 16) & 0xFFu] ^ kTables[0][two >> 24];
  }
  for (; length > 0; --length, ++p) crc = (crc >> 8) ^ kTables[0][(crc ^ *p) & 0xFFu];
  return crc;
}

}  // namespace

void CRC32_InitTable() {}

uint32_t CRC32_Bytes(const void* memory, std::size_t length) {
  return Update(0xFFFFFFFFu, static_cast<const unsigned char*>(memory), length);
}

uint32_t CRC32_String(const char* text) {
  if (text == nullptr) return 0xFFFFFFFFu;
  return Update(0xFFFFFFFFu, reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}
