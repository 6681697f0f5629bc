/*
 * Checks encoding, decoding, measuring, comparing and searching of UTF-8 text whose characters are
 * 16-bit code points. Fixed tables come first, including sequences cut short by the end of the
 * text. The last test draws random texts and compares the results with a plain reference that
 * decodes every character, so it means something only while the decoding tests hold.
 */
#include "value/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <cstdint>

namespace {

// The encoder moves p past what it wrote, so the distance moved is the length; three bytes is the
// most a 16-bit character takes.
std::string Encode(uint16_t c) {
  char bytes[4] = {};
  char* p = bytes;
  UTF8_EncodeChar(&p, c);
  return std::string(bytes, static_cast<size_t>(p - bytes));
}

TEST(UTF8, EncodesOneToThreeBytes) {
  // The values sit at the edges of each length: 0x7F is the last one-byte character, 0x7FF the
  // last of two bytes, 0x800 the first of three, and 0xFFFF the largest the type holds.
  struct Case {
    uint16_t c;
    const char* bytes;
    int size;
  } cases[] = {{'A', "A", 1}, {0x7F, "\x7F", 1}, {233, "\xC3\xA9", 2}, {0x7FF, "\xDF\xBF", 2},
               {0x800, "\xE0\xA0\x80", 3}, {0x20AC, "\xE2\x82\xAC", 3}, {0xFFFF, "\xEF\xBF\xBF", 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(c.bytes), Encode(c.c)) << c.c;
    EXPECT_EQ(c.size, UTF8_CharSize(c.c));
    EXPECT_EQ(c.c, UTF8_PeekChar(c.bytes));
  }
}

TEST(UTF8, DecodeMovesPastTheCharacter) {
  const char* text = "h\xC3\xA9\xE2\x82\xAC!";
  const char* p = text;
  EXPECT_EQ('h', UTF8_DecodeChar(&p));
  EXPECT_EQ(233, UTF8_DecodeChar(&p));
  EXPECT_EQ(0x20AC, UTF8_DecodeChar(&p));
  EXPECT_EQ('!', UTF8_DecodeChar(&p));
  EXPECT_EQ(0, UTF8_DecodeChar(&p));
  EXPECT_EQ(0, UTF8_DecodeChar(&p));  // stays on the NUL
  EXPECT_EQ(text + 7, p);
}

TEST(UTF8, SequencesCutShortNeverPassTheNul) {
  // Each buffer holds a lead byte (and maybe one continuation) right before the NUL, then
  // bytes that must never be reached.
  struct Case {
    const char bytes[5];
    int stop;  // offset of the NUL
  } cases[] = {{"\xC3\0XY", 1}, {"\xE2\0XY", 1}, {"\xE2\x82\0X", 2}, {"\xF0\x9F\0X", 2}};
  for (const Case& c : cases) {
    const char* p = c.bytes;
    EXPECT_EQ('?', UTF8_DecodeChar(&p));
    // The pointer ends on the NUL itself, so a continuation byte before it is consumed with its
    // lead byte.
    EXPECT_EQ(c.bytes + c.stop, p);
    EXPECT_EQ(1, UTF8_Length(c.bytes));
  }
}

TEST(UTF8, FourByteSequencesReadAsThreeBytesAndAStrayByte) {
  // The first three bytes are read as one character and the leftover 0x80 as another.
  const char* text = "\xF0\x9F\x98\x80";  // U+1F600
  EXPECT_EQ(2, UTF8_Length(text));
}

TEST(UTF8, LengthCountsCharacters) {
  EXPECT_EQ(5, UTF8_Length("h\xC3\xA9llo"));
  EXPECT_EQ(0, UTF8_Length(""));
  EXPECT_EQ(0, UTF8_Length(nullptr));
}

TEST(UTF8, CompareNoCaseFoldsOnlyAsciiLetters) {
  EXPECT_EQ(0, UTF8_CompareNoCase("Hello", "hELLO"));
  EXPECT_EQ('a' - 'B', UTF8_CompareNoCase("a", "B"));  // raw code points decide the sign
  // Folding decides only whether letters match. The difference uses the unfolded characters: 97 -
  // 66 = 31, where folded letters would give 97 - 98 = -1.
  EXPECT_EQ(31, UTF8_CompareNoCase("a", "B"));
  EXPECT_GT(UTF8_CompareNoCase("abc", "ab"), 0);
  EXPECT_LT(UTF8_CompareNoCase("ab", "abc"), 0);
  EXPECT_NE(0, UTF8_CompareNoCase("\xC3\xA9", "\xC3\x89"));  // é and É are different
}

TEST(UTF8, CompareNStopsAfterNCharacters) {
  EXPECT_EQ(0, UTF8_CompareN("abcX", "abcY", 3));
  EXPECT_EQ('X' - 'Y', UTF8_CompareN("abcX", "abcY", 4));
  EXPECT_EQ(0, UTF8_CompareN("ab", "zz", 0));
  EXPECT_EQ(0, UTF8_CompareN("ab", "ab", 5));
  // The end of a text reads as 0, so the second character gives 0 - 'b'.
  EXPECT_EQ(-'b', UTF8_CompareN("a", "ab", 2));
  EXPECT_NE(0, UTF8_CompareN("ab", "xb", 2));  // a difference in the first character counts
}

TEST(UTF8, FindAndPosition) {
  const char* text = "h\xC3\xA9llo";
  // This result is a byte address: h takes one byte and é two, so "ll" starts at byte 3, though at
  // character 2.
  EXPECT_EQ(text + 3, UTF8_FindString(text, "ll"));
  EXPECT_EQ(nullptr, UTF8_FindString(text, "x"));
  EXPECT_EQ(text, UTF8_FindString(text, ""));
  EXPECT_EQ(nullptr, UTF8_FindString("", ""));
  // Positions count characters from 0. An empty needle gives -1 here, whereas UTF8_FindString
  // finds it at the start of a non-empty text.
  struct Case {
    const char* needle;
    const char* text;
    int expected;
  } cases[] = {{"lo", "hello", 3}, {"l", "h\xC3\xA9llo", 2}, {"", "hello", -1}, {"a", "", -1},
               {nullptr, "a", -1}, {"a", nullptr, -1},      {"hello!", "hello", -1}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, UTF8_StringPos(c.needle, c.text));
}

TEST(UTF8, SkipStopsAtTheEnd) {
  const char* text = "a\xC3\xA9z";
  EXPECT_EQ(text + 3, UTF8_Skip(text, 2));
  EXPECT_EQ(text + 4, UTF8_Skip(text, 99));
}

}  // namespace

namespace {

// Every character decoded, as the comparison is defined: the answer single-byte text must keep.
int CompareNByDecoding(const char* a, const char* b, int n) {
  if (n <= 0) return 0;
  while (n > 0 && *a != 0 && *b != 0) {
    const char* nextA = a;
    const char* nextB = b;
    // Leaving before a and b move keeps both on the differing characters, which are read again for
    // the result.
    if (UTF8_DecodeChar(&nextA) != UTF8_DecodeChar(&nextB)) break;
    a = nextA, b = nextB, --n;
  }
  // With n used up, all the requested characters matched; otherwise the texts differ here or one
  // has ended.
  if (n == 0) return 0;
  return static_cast<int>(UTF8_PeekChar(a)) - static_cast<int>(UTF8_PeekChar(b));
}

TEST(UTF8, CompareNAndStringPosAgreeWithDecodingEveryCharacter) {
  // Plain letters, two- and three-byte characters, an overlong 'A' (0xC1 0x81 decodes to 'A'), a
  // lone continuation byte and a sequence cut short by the end.
  const char* const kPieces[] = {"a", "A", "b", "\xC1\x81", "\xC3\xA9", "\xE2\x82\xAC", "\x81", "\xE2\x82"};
  // A fixed seed gives the same texts on every run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto draw = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after few steps, so they are shifted out.
    return (seed >> 8) % n;
  };
  auto text = [&](uint32_t longest) {
    std::string s;
    const uint32_t pieces = draw(longest + 1);
    // Neighbouring pieces can join: 0xE2 0x82 followed by 0x81 makes one complete three-byte
    // character.
    for (uint32_t i = 0; i < pieces; ++i) s += kPieces[draw(std::size(kPieces))];
    return s;
  };
  for (int i = 0; i < 4000; ++i) {
    const std::string a = text(6), b = text(6);
    const int n = static_cast<int>(draw(8));
    ASSERT_EQ(CompareNByDecoding(a.c_str(), b.c_str(), n), UTF8_CompareN(a.c_str(), b.c_str(), n))
        << "'" << a << "' '" << b << "' " << n;
    int expected = -1;
    // An empty needle or an empty text keeps the answer -1.
    if (!b.empty() && !a.empty()) {
      const int length = UTF8_Length(b.c_str());
      const char* at = a.c_str();
      // index counts characters while at moves by whole sequences, and the first match wins.
      for (int index = 0; *at != 0; ++index, UTF8_DecodeChar(&at))
        if (CompareNByDecoding(at, b.c_str(), length) == 0) {
          expected = index;
          break;
        }
    }
    ASSERT_EQ(expected, UTF8_StringPos(b.c_str(), a.c_str())) << "'" << b << "' in '" << a << "'";
  }
  EXPECT_EQ(0, UTF8_CompareN("A", "\xC1\x81", 1));  // the overlong form is the same character
  // No byte here equals 'A', so a search on raw bytes would miss it.
  EXPECT_EQ(1, UTF8_StringPos("A", "b\xC1\x81"));
}

}  // namespace
