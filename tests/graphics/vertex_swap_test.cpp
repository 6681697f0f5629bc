// Byte-order swapping of vertex data, which only a machine of the other byte order needs: each
// element's 4-byte words reversed, vertex by vertex, cut at a buffer's end or wrapping round it.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "graphics/vertex_buffer.h"

namespace {
// float2 then colour: a stride of 12 bytes, three words.
CVertexFormat PositionColourFormat() {
  CVertexFormat f;
  f.AddElement(VF_FLOAT2, VU_POSITION, 1);
  f.AddElement(VF_COLOUR, VU_COLOUR, 2);
  return f;
}

std::vector<uint8_t> Counting(size_t n) {
  std::vector<uint8_t> bytes(n);
  std::iota(bytes.begin(), bytes.end(), uint8_t{0});
  return bytes;
}

// What the bytes from `from` hold after the words of `words` words starting there are reversed.
void ExpectReversedWords(const std::vector<uint8_t>& got, size_t from, size_t words, const char* what) {
  for (size_t w = 0; w < words; ++w)
    for (size_t k = 0; k < 4; ++k)
      EXPECT_EQ(got[from + 4 * w + k], static_cast<uint8_t>(from + 4 * w + 3 - k)) << what << " word " << w;
}

TEST(VertexSwapEndian, EveryWordOfEveryElementIsReversed) {
  CVertexFormat f;
  f.AddElement(VF_FLOAT1, VU_TEXCOORD, 1);
  f.AddElement(VF_FLOAT3, VU_POSITION, 2);
  f.AddElement(VF_FLOAT4, VU_NORMAL, 4);
  f.AddElement(VF_UBYTE4, VU_COLOUR, 8);
  ASSERT_EQ(f.stride, 36);
  std::vector<uint8_t> bytes = Counting(72);
  VertexFormat_SwapEndian(f, bytes.data(), 2, 0, -1, false);
  ExpectReversedWords(bytes, 0, 18, "both vertices");
  // Swapping twice gives the data back.
  VertexFormat_SwapEndian(f, bytes.data(), 2, 0, -1, false);
  EXPECT_EQ(bytes, Counting(72));
}

TEST(VertexSwapEndian, TheStartOffsetAndCountLeaveTheOtherBytesAlone) {
  const CVertexFormat f = PositionColourFormat();
  std::vector<uint8_t> bytes = Counting(40);
  VertexFormat_SwapEndian(f, bytes.data(), 1, 4, -1, false);
  for (size_t i : {0u, 1u, 2u, 3u, 16u, 39u}) EXPECT_EQ(bytes[i], i) << i;
  ExpectReversedWords(bytes, 4, 3, "the one vertex");
}

TEST(VertexSwapEndian, ABufferSizeCutsTheCountToTheVerticesThatFit) {
  const CVertexFormat f = PositionColourFormat();
  // 30 bytes from offset 4 hold two whole vertices (24 bytes); the third is not touched.
  std::vector<uint8_t> bytes = Counting(40);
  VertexFormat_SwapEndian(f, bytes.data(), 3, 4, 30, false);
  ExpectReversedWords(bytes, 4, 6, "two vertices");
  for (size_t i = 28; i < 40; ++i) EXPECT_EQ(bytes[i], i) << i;
  // An offset at or past the end swaps nothing.
  std::vector<uint8_t> past = Counting(40);
  VertexFormat_SwapEndian(f, past.data(), 1, 30, 30, false);
  EXPECT_EQ(past, Counting(40));
}

TEST(VertexSwapEndian, AWrappingBufferTakesPositionsModuloItsSize) {
  CVertexFormat f;
  f.AddElement(VF_FLOAT2, VU_POSITION, 1);
  // A 10-byte ring; the vertex starts at 26 (6 once wrapped): words at 6..9 and 0..3.
  std::vector<uint8_t> bytes = Counting(10);
  VertexFormat_SwapEndian(f, bytes.data(), 1, 26, 10, true);
  const std::vector<uint8_t> want = {3, 2, 1, 0, 4, 5, 9, 8, 7, 6};
  EXPECT_EQ(bytes, want);
}
}  // namespace
