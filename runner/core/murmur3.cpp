/*
 * Mixes the input four bytes at a time into a 32-bit state, folds in the leftover bytes and the
 * length, then scrambles the result so that nearby inputs end far apart.
 */
#include "core/murmur3.h"

#include <cstring>

namespace {

// r must stay within 1 to 31, since a shift by 32 is undefined.
inline uint32_t Rotl(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

}  // namespace

uint32_t Hash_Murmur3(const void* bytes, std::size_t length, uint32_t seed) {
  const auto* data = static_cast<const unsigned char*>(bytes);
  const std::size_t blocks = length / 4;
  const uint32_t c1 = 0xcc9e2d51u, c2 = 0x1b873593u;
  uint32_t h = seed;
  for (std::size_t i = 0; i < blocks; ++i) {
    uint32_t k;
    std::memcpy(&k, data + i * 4, 4);  // the hash is defined on little-endian words
    k *= c1;
    k = Rotl(k, 15);
    k *= c2;
    h ^= k;
    h = Rotl(h, 13);
    h = h * 5 + 0xe6546b64u;
  }
  const unsigned char* tail = data + blocks * 4;
  uint32_t k = 0;
  // Length 7 is one block plus three tail bytes, which land at bits 16, 8 and 0 of k.
  switch (length & 3) {
    case 3: k ^= static_cast<uint32_t>(tail[2]) << 16; [[fallthrough]];
    case 2: k ^= static_cast<uint32_t>(tail[1]) << 8; [[fallthrough]];
    case 1:
      k ^= tail[0];
      k *= c1;
      k = Rotl(k, 15);
      k *= c2;
      h ^= k;
  }
  h ^= static_cast<uint32_t>(length);
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return h;
}

uint32_t Hash_Murmur3String(const char* text) {
  if (text == nullptr) return Hash_Murmur3("", 0);
  return Hash_Murmur3(text, std::strlen(text));
}
