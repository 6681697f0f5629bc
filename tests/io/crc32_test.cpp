#include "core/crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

struct CrcCase {
  const char* text;
  uint32_t expected;
};

// The runner's CRC leaves out the closing inversion, so every value is the complement of the
// usual CRC-32 ("123456789" is 0xCBF43926 there).
const CrcCase kCases[] = {
    {"", 0xFFFFFFFFu},
    {"abc", 0xCADBBE3Du},
    {"123456789", ~0xCBF43926u},
    {"The quick brown fox jumps over the lazy dog", ~0x414FA339u},
};

TEST(Crc32, BytesAndStringAgreeOnKnownValues) {
  CRC32_InitTable();
  for (const CrcCase& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, CRC32_Bytes(c.text, std::strlen(c.text)));
    EXPECT_EQ(c.expected, CRC32_String(c.text));
  }
}

TEST(Crc32, NullTextHashesLikeEmpty) { EXPECT_EQ(0xFFFFFFFFu, CRC32_String(nullptr)); }

TEST(Crc32, BytesIncludeEmbeddedZeros) {
  const unsigned char bytes[] = {'a', 0, 'b'};
  EXPECT_NE(CRC32_Bytes(bytes, 3), CRC32_String("a"));
  EXPECT_EQ(CRC32_Bytes(bytes, 1), CRC32_String("a"));
}

// The byte-at-a-time definition, kept here as the reference for the faster table walk.
uint32_t ReferenceCrc(const unsigned char* p, std::size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : (crc >> 1);
  }
  return crc;
}

// Every length around the eight-byte steps, at every start offset (unaligned reads), with
// random bytes including zeros and high bytes.
TEST(Crc32, MatchesTheBitwiseDefinitionForEveryLengthAndOffset) {
  std::mt19937 rng(16);
  std::vector<unsigned char> buffer(96);
  for (int round = 0; round < 8; ++round) {
    for (auto& b : buffer) b = static_cast<unsigned char>(rng());
    for (std::size_t offset = 0; offset < 8; ++offset)
      for (std::size_t n = 0; n + offset <= 80; ++n) {
        SCOPED_TRACE(::testing::Message() << "offset " << offset << " length " << n);
        ASSERT_EQ(ReferenceCrc(buffer.data() + offset, n), CRC32_Bytes(buffer.data() + offset, n));
      }
  }
}

TEST(Crc32, StringStopsAtTheFirstZeroForEveryLength) {
  std::mt19937 rng(61);
  for (int n = 0; n < 40; ++n) {
    std::string text;
    for (int i = 0; i < n; ++i) text.push_back(static_cast<char>('!' + rng() % 200));
    SCOPED_TRACE(n);
    EXPECT_EQ(ReferenceCrc(reinterpret_cast<const unsigned char*>(text.data()), text.size()),
              CRC32_String(text.c_str()));
  }
}

}  // namespace
