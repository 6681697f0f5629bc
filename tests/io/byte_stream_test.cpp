#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "io/byte_stream.h"
#include "core/memory_manager.h"
#include "support/io_fixture.h"

namespace {

std::string Hex(const CByteStream& s) {
  char* text = nullptr;
  s.ToHexText(&text);
  std::string out = text ? text : "<null>";
  MemoryManager_Free(text);
  return out;
}

TEST(ByteStream, WritesGrowByDoubling) {
  CByteStream s(0);
  EXPECT_EQ(5, s.Write("abcde", 5));
  EXPECT_EQ(3, s.Write("fgh", 3));
  EXPECT_EQ(10, s.GetSize());
  EXPECT_EQ(8, s.GetPosition());
  EXPECT_EQ("6162636465666768", Hex(s));
  EXPECT_EQ(0, s.GetData()[9]);
  EXPECT_EQ(0, s.Write("x", 0));
}

TEST(ByteStream, FieldsRoundTripLittleEndian) {
  CByteStream s(0);
  s.WriteInt32(-2);
  s.WriteInt64(0x0102030405060708LL);
  s.WriteDouble(0.25);
  s.WriteString("hi");
  s.WriteString(nullptr);
  EXPECT_EQ(0xFE, s.GetData()[0]);
  EXPECT_EQ(0x08, s.GetData()[4]);
  s.SetPosition(0);
  EXPECT_EQ(-2, s.ReadInt32());
  EXPECT_EQ(0x0102030405060708LL, s.ReadInt64());
  EXPECT_EQ(0.25, s.ReadDouble());
  char* text = nullptr;
  s.ReadString(&text);
  EXPECT_STREQ("hi", text);
  MemoryManager_Free(text);
  s.ReadString(&text);
  EXPECT_EQ(nullptr, text);
}

TEST(ByteStream, ShortFieldsNeverReadOutside) {
  CByteStream s(0);
  s.Write("\x02\x00", 2);
  s.SetPosition(0);
  char* text = nullptr;
  s.ReadString(&text);  // the length comes from the two bytes left; nothing is left to read
  ASSERT_NE(nullptr, text);
  EXPECT_STREQ("", text);
  MemoryManager_Free(text);
  s.SetPosition(1);
  EXPECT_EQ(0, s.ReadInt32());
  s.SetPosition(2);
  EXPECT_EQ(0, s.ReadInt64());  // at the end
}

TEST(ByteStream, HexTextTakesTheLeadingPairs) {
  CByteStream s(0);
  s.FromHexText("0aFf7");
  ASSERT_EQ(2, s.GetSize());
  EXPECT_EQ(0x0A, s.GetData()[0]);
  EXPECT_EQ(0xFF, s.GetData()[1]);
  s.FromHexText("");
  EXPECT_EQ(2, s.GetSize());  // unchanged
  CByteStream empty(0);
  EXPECT_EQ("<null>", Hex(empty));
}

TEST(ByteStream, CopyFromBorrowsOrAppends) {
  CByteStream source(0);
  source.Write("0123456789", 10);
  source.SetPosition(2);
  CByteStream view(0);
  EXPECT_EQ(3, view.CopyFrom(&source, 3, true));
  EXPECT_EQ(source.GetData() + 2, view.GetData());
  EXPECT_EQ(5, source.GetPosition());
  CByteStream copy(0);
  EXPECT_EQ(5, copy.CopyFrom(&source, 50, false));  // only what remains
  EXPECT_EQ(55, source.GetPosition());                 // moved past the size all the same
  CByteStream whole(0);
  EXPECT_EQ(10, whole.CopyFrom(&source, 0, false));
  EXPECT_EQ(10, source.GetPosition());
}

std::vector<unsigned char> Compressed(const std::string& payload) {
  uLongf n = compressBound(payload.size());
  std::vector<unsigned char> out(4 + n);
  compress(out.data() + 4, &n, reinterpret_cast<const Bytef*>(payload.data()), payload.size());
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(n >> (8 * i));
  out.resize(4 + n);
  return out;
}

TEST(ByteStream, DecompressionInflatesWholeStreams) {
  std::string payload;
  for (int i = 0; i < 40000; ++i) payload += static_cast<char>('a' + i % 26);
  std::vector<unsigned char> bytes = Compressed(payload);
  CByteStream source(0);
  source.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  source.SetPosition(0);
  CByteStream* out = ZDecompressStream(&source);
  ASSERT_NE(nullptr, out);
  EXPECT_EQ(0, out->GetPosition());
  ASSERT_GE(out->GetSize(), 40000);
  EXPECT_EQ(0, std::memcmp(out->GetData(), payload.data(), payload.size()));
  CByteStream_Delete(out);
  // Cut short, the stream is not whole: no data.
  CByteStream cut(0);
  cut.Write(bytes.data(), static_cast<int64_t>(bytes.size()) - 8);
  cut.SetPosition(0);
  EXPECT_EQ(nullptr, ZDecompressStream(&cut));
}

class ByteStreamFiles : public IoFixture {};

TEST_F(ByteStreamFiles, LoadFileSkipsAHeader) {
  ASSERT_TRUE(WriteTestFile(Bundle("asset.bin"), "HDRpayload"));
  CByteStream s(0);
  s.LoadFile("asset.bin", 3);
  ASSERT_EQ(7, s.GetSize());
  EXPECT_EQ(0, std::memcmp(s.GetData(), "payload", 7));
  s.LoadFile("absent.bin", 0);
  EXPECT_EQ(7, s.GetSize());  // nothing happens
}

// The fuzz seeds run through the same checks under the sanitizers.
std::vector<std::string> Seeds(const char* corpus) {
  std::vector<std::string> seeds;
  auto dir = std::filesystem::path(__FILE__).parent_path() / ".." / "fuzz" / "corpus" / corpus;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string bytes = ReadTestFile(entry.path().string());
    seeds.push_back(bytes);
  }
  return seeds;
}

TEST(ByteStreamCorpus, SeedsDecompressOrFailCleanly) {
  std::vector<std::string> seeds = Seeds("bytestream_fuzz");
  ASSERT_GE(seeds.size(), 5u);
  int inflated = 0;
  for (const std::string& seed : seeds) {
    CByteStream source(0);
    source.Write(seed.data(), static_cast<int64_t>(seed.size()));
    source.SetPosition(0);
    if (CByteStream* out = ZDecompressStream(&source)) {
      ++inflated;
      CByteStream_Delete(out);
    }
    source.SetPosition(0);
    while (source.GetPosition() < source.GetSize()) {
      char* text = nullptr;
      source.ReadString(&text);
      MemoryManager_Free(text);
      source.ReadInt32();
    }
  }
  EXPECT_GE(inflated, 2);
}

}  // namespace
