#include "platform/sys/word_hash.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The words as a reader of the bytes one at a time would make them (little-endian, the machine's
// order here), the last zero-padded, with how many bytes of each are data.
std::vector<std::pair<uint64_t, size_t>> WordsByBytes(const std::string& bytes) {
  std::vector<std::pair<uint64_t, size_t>> words;
  size_t i = 0;
  do {
    uint64_t w = 0;
    size_t used = 0;
    for (; used < 8 && i < bytes.size(); ++used, ++i) w |= uint64_t(static_cast<uint8_t>(bytes[i])) << (8 * used);
    words.emplace_back(w, used);
    if (used < 8) break;
  } while (true);
  return words;
}

// Every length around the word's edges: each split the same as the bytes read one at a time, the
// digest the count then those words.
TEST(WordHash, SplitsAndHashesEveryLengthAsTheBytesRead) {
  static_assert(std::endian::native == std::endian::little, "the words are read in the machine's order");
  std::string bytes;
  for (size_t n = 0; n <= 25; ++n) {
    std::vector<std::pair<uint64_t, size_t>> split;
    WordHash_Split(bytes.data(), bytes.size(), [&split](uint64_t w, size_t used) { split.emplace_back(w, used); });
    const auto expected = WordsByBytes(bytes);
    EXPECT_EQ(split, expected) << n << " bytes";
    WordHasher byWords;
    byWords.Word(n);
    for (const auto& [w, used] : expected) byWords.Word(w);
    WordHasher whole;
    whole.Bytes(bytes.data(), bytes.size());
    EXPECT_EQ(whole.Value(), byWords.Value()) << n << " bytes";
    bytes += static_cast<char>(0xA1 + 7 * n);
  }
}

// No bytes at all may be given without a place to read them from: nothing is read, and the digest
// is that of an empty text (the sanitizer build stops a copy from a null place).
TEST(WordHash, NoBytesNeedNoPlace) {
  WordHasher none, empty;
  none.Bytes(nullptr, 0);
  empty.Bytes("", 0);
  EXPECT_EQ(none.Value(), empty.Value());
  size_t calls = 0;
  WordHash_Split(nullptr, 0, [&calls](uint64_t w, size_t used) {
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(used, 0u);
    ++calls;
  });
  EXPECT_EQ(calls, 1u);
}

// The bytes' count goes in: bytes ending in zeros and the same cut short differ, at every length
// of the padded word.
TEST(WordHash, ZerosAtTheEndAreNotTheBytesCutShort) {
  for (size_t n = 0; n < 17; ++n) {
    const std::string shorter(n, 'x'), longer = shorter + '\0';
    WordHasher a, b;
    a.Bytes(shorter.data(), shorter.size());
    b.Bytes(longer.data(), longer.size());
    EXPECT_NE(a.Value(), b.Value()) << n;
  }
}

// Each word moves the digest, and by its place: swapped words differ, as does a word left out.
TEST(WordHash, WordsCountByTheirPlace) {
  WordHasher ab, ba, a;
  ab.Word(1), ab.Word(2);
  ba.Word(2), ba.Word(1);
  a.Word(1);
  EXPECT_NE(ab.Value(), ba.Value());
  EXPECT_NE(ab.Value(), a.Value());
  EXPECT_NE(a.Value(), WordHasher().Value());
  WordHasher zero;
  zero.Word(0);
  EXPECT_NE(zero.Value(), WordHasher::kStart) << "a zero word moves it too";
}

// The recorded playthroughs' traces are digests of this hasher: its values may not move.
TEST(WordHash, KeepsTheValuesTheRecordedTracesHold) {
  struct Case {
    const char* text;
    uint64_t digest;
  } cases[] = {{"", 0x6e02d22f95edca86ull}, {"BeginScene", 0xbc1acd9e0a42e831ull}};
  for (const Case& c : cases) {
    WordHasher h;
    h.Bytes(c.text, std::strlen(c.text));
    EXPECT_EQ(h.Value(), c.digest) << c.text;
  }
  EXPECT_EQ(WordHasher().Value(), 0x9E3779B97F4A7C15ull);
}

}  // namespace
