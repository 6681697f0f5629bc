/*
 * Checks encoding and decoding through two wrappers that size the buffers, and calls the decoder
 * directly where the capacity itself is tested. Encode reads its text up to the terminator, while
 * Decode asks for none and cuts by the returned count, so decoded zero bytes survive.
 */
#include "core/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <cstring>

namespace {

std::string Encode(const std::string& bytes) {
  // Four characters for each started group of three bytes, plus the terminator: 4 bytes give 4 * 2
  // + 1 = 9. The filler is not zero, so the end of the text has to come from the encoder.
  std::vector<char> text(4 * ((bytes.size() + 2) / 3) + 1, '?');
  Base64_Encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), text.data());
  return std::string(text.data());
}

std::string Decode(const char* text, std::size_t capacity = 256) {
  std::vector<unsigned char> bytes(capacity + 1, 0xEE);
  std::size_t n = Base64_Decode(text, capacity, bytes.data(), false);
  return std::string(bytes.begin(), bytes.begin() + static_cast<long>(n));
}

struct Pair {
  const char* bytes;
  const char* text;
};

const Pair kStandard[] = {
    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfd", "//79"},
};

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  for (const Pair& p : kStandard) {
    SCOPED_TRACE(p.text);
    EXPECT_EQ(p.text, Encode(p.bytes));
    EXPECT_EQ(p.bytes, Decode(p.text));
  }
}

struct DecodeCase {
  const char* label;
  const char* text;
  std::string bytes;
};

TEST(Base64, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet) {
  // A final group of two characters carries 12 bits, enough for one byte; a single character
  // carries 6, which is less than a byte and gives nothing.
  const DecodeCase cases[] = {
      {"no padding", "Zm9vYg", "foob"},
      {"two-character final group", "Zg", "f"},
      {"one-character final group gives nothing", "Zm9vY", "foo"},
      {"blank after a whole group", "Zm9v YmFy", "foo"},
      {"blank inside a group ends it as a final group", "Zm9vYm Fy", "foob"},
      {"line break", "Zm9v\nYmFy", "foo"},
      {"padding in the middle", "Zg==Zm9v", "f"},
      {"empty", "", ""},
      {"invalid first", "*Zm9v", ""},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.bytes, Decode(c.text));
  }
}

TEST(Base64, CapacityLimitsTheBytesWritten) {
  unsigned char bytes[8];
  std::memset(bytes, 0xEE, sizeof(bytes));
  EXPECT_EQ(2u, Base64_Decode("Zm9vYmFy", 3, bytes, true));
  EXPECT_EQ('f', bytes[0]);
  EXPECT_EQ('o', bytes[1]);
  EXPECT_EQ(0, bytes[2]);  // terminated: room remained
  EXPECT_EQ(0xEE, bytes[3]);

  std::memset(bytes, 0xEE, sizeof(bytes));
  // Still two bytes for a capacity of 3: the last place is held back without a terminator too, and
  // is left untouched.
  EXPECT_EQ(2u, Base64_Decode("Zm9vYmFy", 3, bytes, false));
  EXPECT_EQ(0xEE, bytes[2]);

  std::memset(bytes, 0xEE, sizeof(bytes));
  EXPECT_EQ(0u, Base64_Decode("Zm9v", 0, bytes, true));
  EXPECT_EQ(0xEE, bytes[0]);  // no room for anything, not even the terminator
}

TEST(Base64, EveryByteValueRoundTrips) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // The lengths cover each remainder by three at both ends: 254, 255 and 256 leave 2, 0 and 1.
  for (std::size_t len : {0u, 1u, 2u, 3u, 254u, 255u, 256u}) {
    std::string bytes = all.substr(0, len);
    std::string text = Encode(bytes);
    EXPECT_EQ(4 * ((len + 2) / 3), text.size());
    // The capacity is above 256 because decoding stops one byte short of it.
    EXPECT_EQ(bytes, Decode(text.c_str(), 300));
  }
}

}  // namespace
