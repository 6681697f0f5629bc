#include "core/crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cstdint>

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

}  // namespace
