// The debugger's packet framing, bounded request reads and the reply writers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "io/buffer.h"
#include "io/byte_order.h"
#include "io/debug_packet.h"

namespace {

// Each word becomes four little-endian bytes whatever the host's order, so 0xBE11C0DE is laid down
// as DE C0 11 BE. The two-byte start of the tag in the framing cases relies on that layout.
std::vector<unsigned char> Words(std::initializer_list<uint32_t> words) {
  std::vector<unsigned char> bytes(words.size() * 4);
  std::size_t at = 0;
  for (uint32_t w : words) {
    ByteOrder_WriteLE32(bytes.data() + at, w);
    at += 4;
  }
  return bytes;
}

TEST(DebugPacketFrame, SizeWordDecidesWholePartialOrBad) {
  // A request header is four words: the tag, 44, the size of the whole packet with its header, and
  // the command. Sizes from 16 up to and including 1 << 20 are accepted; 15 and (1 << 20) + 1 are
  // bad. An accepted size is reported even while the body is still coming, and in the other cases
  // total stays 0.
  const struct {
    std::vector<unsigned char> bytes;
    DebugFrame frame;
    uint32_t total;
  } cases[] = {
      {{}, DEBUG_FRAME_PARTIAL, 0},
      {{0xDE, 0xC0}, DEBUG_FRAME_PARTIAL, 0},                    // the tag's start
      {{0xDE, 0xC0, 0xAD}, DEBUG_FRAME_OTHER, 0},                // another tag
      {Words({0xBE11C0DE, 45}), DEBUG_FRAME_OTHER, 0},           // another form
      {Words({0xBE11C0DE, 44}), DEBUG_FRAME_PARTIAL, 0},         // size not yet here
      {Words({0xBE11C0DE, 44, 16, 3}), DEBUG_FRAME_WHOLE, 16},   // header only
      {Words({0xBE11C0DE, 44, 20, 6}), DEBUG_FRAME_PARTIAL, 20}, // body still coming
      {Words({0xBE11C0DE, 44, 20, 6, 1}), DEBUG_FRAME_WHOLE, 20},
      {Words({0xBE11C0DE, 44, 15, 3}), DEBUG_FRAME_BAD, 0},      // below the header
      {Words({0xBE11C0DE, 44, 0, 3}), DEBUG_FRAME_BAD, 0},
      {Words({0xBE11C0DE, 44, (1u << 20), 3}), DEBUG_FRAME_PARTIAL, (1u << 20)},
      {Words({0xBE11C0DE, 44, (1u << 20) + 1, 3}), DEBUG_FRAME_BAD, 0},
      {Words({0xBE11C0DE, 44, 0xFFFFFFFF, 3}), DEBUG_FRAME_BAD, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case of " << c.bytes.size() << " bytes, frame " << c.frame);
    uint32_t total = 0;
    EXPECT_EQ(c.frame, DebugPacket_Frame(c.bytes.data(), c.bytes.size(), &total));
    EXPECT_EQ(c.total, total);
  }
}

TEST(DebugRequestReader, ReadsStopAtThePacketsEnd) {
  // A batch-like body: count 2, then only one item arrives.
  const std::vector<unsigned char> packet = Words({0xBE11C0DE, 44, 28, 19, 2, 7, 0x11223344});
  // Seven words make 28 bytes, so 12 follow the 16-byte header: the count and two words.
  DebugRequestReader reader(packet.data(), packet.size());
  EXPECT_EQ(19u, reader.Command());
  uint32_t n = 99;
  EXPECT_FALSE(reader.Count(&n, 8));  // two 8-byte items cannot fit in 8 bytes after the count
  EXPECT_EQ(99u, n);
  // The refused call must leave the count unread, since this one reads the same word again. Two
  // items of 4 bytes need exactly the 8 bytes that follow it.
  ASSERT_TRUE(reader.Count(&n, 4));
  EXPECT_EQ(2u, n);
  uint64_t wide = 0;
  ASSERT_TRUE(reader.U64(&wide));
  // The low word comes first: 7, then 0x11223344 as the high half.
  EXPECT_EQ(0x1122334400000007ull, wide);
  uint32_t word = 5;
  EXPECT_FALSE(reader.U32(&word));
  EXPECT_EQ(5u, word);
  EXPECT_EQ(0u, reader.Remaining());
}

TEST(DebugRequestReader, StringLengthIsBoundedAndCopiedWhole) {
  std::vector<unsigned char> packet = Words({0xBE11C0DE, 44, 0, 10, 3});
  packet.insert(packet.end(), {'h', 'i', 0});
  // The size word is filled in once the string's bytes are there: five words and 3 bytes make 23.
  // The string's length of 3 counts its closing zero, which stays in the text read.
  ByteOrder_WriteLE32(packet.data() + 8, static_cast<uint32_t>(packet.size()));
  DebugRequestReader reader(packet.data(), packet.size());
  std::string text;
  ASSERT_TRUE(reader.String(&text));
  EXPECT_EQ(std::string("hi\0", 3), text);

  // Added to a 32-bit offset, this length would wrap: 20 + 0xFFFFFFF0 gives 4, which looks in
  // range. The refusal also puts the length word back, so all 8 body bytes remain.
  std::vector<unsigned char> lying = Words({0xBE11C0DE, 44, 24, 10, 0xFFFFFFF0, 0});
  DebugRequestReader liar(lying.data(), lying.size());
  std::string untouched = "x";
  EXPECT_FALSE(liar.String(&untouched));
  EXPECT_EQ("x", untouched);
  EXPECT_EQ(8u, liar.Remaining());
}

TEST(DebugRequestReader, ShortPacketHasNoCommandAndNoBody) {
  // Twelve bytes end just before the command word, so the command reads as 0.
  const std::vector<unsigned char> packet = Words({0xBE11C0DE, 44, 12});
  DebugRequestReader reader(packet.data(), packet.size());
  EXPECT_EQ(0u, reader.Command());
  uint32_t word = 0;
  EXPECT_FALSE(reader.U32(&word));
}

TEST(DebugReply, HeaderSizeAndPrimitivesAreLittleEndian) {
  IBuffer reply(16, BUFFER_GROW, 1);
  DebugReply_Begin(&reply, 19);
  DebugReply_U32(&reply, 0);
  // A reply header has only three words, tag, size and command, so one body word brings the total
  // to 16.
  EXPECT_EQ(16u, DebugReply_Finish(&reply));
  EXPECT_EQ(Words({0xBE11C0DE, 16, 19, 0}), std::vector<unsigned char>(reply.data, reply.data + reply.position));

  // Beginning again reuses the buffer from its start, as the comparison below runs from data to
  // position. This reply outgrows the initial 16 bytes, so the buffer has to grow too.
  DebugReply_Begin(&reply, 1);
  DebugReply_S32(&reply, -1);
  DebugReply_U64(&reply, 0x0102030405060708ull);
  DebugReply_F32(&reply, 1.0f);
  DebugReply_F64(&reply, 2.0);
  DebugReply_SizedString(&reply, "ab");
  DebugReply_SizedString(&reply, nullptr);
  const unsigned char five[5] = {1, 2, 3, 4, 5};
  // The length word keeps the true 5 while the data is filled with zeros to 8 bytes. The padding
  // follows the data's length, not its place in the packet: the data starts at byte 58 here and
  // still gets three zeros. A length of 0 writes just its word.
  DebugReply_BytesPadded(&reply, five, 5);
  DebugReply_BytesPadded(&reply, five, 0);
  const uint32_t total = DebugReply_Finish(&reply);
  std::vector<unsigned char> want = Words({0xBE11C0DE, 0, 1, 0xFFFFFFFF, 0x05060708, 0x01020304, 0x3F800000, 0, 0x40000000, 3});
  want.insert(want.end(), {'a', 'b', 0});
  // A null string is sent as the text <null>, 7 bytes with its closing zero.
  const std::vector<unsigned char> null = Words({7});
  want.insert(want.end(), null.begin(), null.end());
  want.insert(want.end(), {'<', 'n', 'u', 'l', 'l', '>', 0});
  const std::vector<unsigned char> padded = Words({5, 0x04030201, 5, 0});
  want.insert(want.end(), padded.begin(), padded.end());
  ByteOrder_WriteLE32(want.data() + 4, static_cast<uint32_t>(want.size()));
  EXPECT_EQ(want.size(), total);
  EXPECT_EQ(want, std::vector<unsigned char>(reply.data, reply.data + reply.position));
}

}  // namespace
