// A 64-bit hash taken a word at a time, for digests of many bytes where speed matters more than
// strength against a chosen input (the draw calls of a frame, their vertices): not for names kept
// in tables (MurmurHash3 is those) and never for anything an adversary picks.
//
// Bytes are read eight to a word in the machine's order, the last word zero-padded; the count of
// bytes goes in first, so that bytes ending in zeros and the same bytes cut short differ.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// Calls word(w, used) for each eight bytes of data in turn and then once for the rest, zero-padded
// (`used` its bytes of data, 0 to 7; the call is made even when none are left), so that a caller
// mixing the words its own way reads the bytes as this hasher does.
template <typename Word>
void WordHash_Split(const void* data, size_t n, Word&& word) {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    word(w, size_t{8});
  }
  uint64_t tail = 0;
  if (n > i) std::memcpy(&tail, p + i, n - i);
  word(tail, n - i);
}

struct WordHasher {
  static constexpr uint64_t kStart = 0x9E3779B97F4A7C15ull;
  uint64_t h = kStart;

  void Word(uint64_t w) {
    h ^= w + kStart + (h << 6) + (h >> 2);
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  }
  // The count, then the words (the last zero-padded, always one).
  void Bytes(const void* data, size_t n) {
    Word(n);
    WordHash_Split(data, n, [this](uint64_t w, size_t) { Word(w); });
  }
  uint64_t Value() const { return h; }
};
