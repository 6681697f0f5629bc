#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>
#include <cstring>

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
  // Written past the end: the bytes between read as zero, and so does the new tail.
  s.SetPosition(30);
  EXPECT_EQ(1, s.Write("z", 1));
  ASSERT_EQ(31, s.GetSize());
  for (int i = 8; i < 30; ++i) EXPECT_EQ(0, s.GetData()[i]) << i;
  EXPECT_EQ('z', s.GetData()[30]);
  s.SetPosition(INT64_MAX - 1);
  EXPECT_EQ(0, s.Write("ab", 2));  // no position overflows into the stream
}

// A stream asked to start with no room, less than none, or more than sizes hold, starts empty; one
// as large as sizes hold would start with that much (not made here: two gigabytes).
TEST(ByteStream, AnInitialSizeOutsideWhatSizesHoldStartsEmpty) {
  for (const int64_t size : {int64_t{0}, int64_t{-1}, int64_t{-4096}, int64_t{0x80000000}, INT64_MAX}) {
    CByteStream s(size);
    EXPECT_EQ(0, s.GetSize()) << size;
    EXPECT_EQ(3, s.Write("abc", 3)) << size;
    EXPECT_EQ(3, s.GetSize()) << size;
  }
  CByteStream one(1);
  EXPECT_EQ(1, one.GetSize());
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
  // Read from the start whatever was read or written before: the bytes are new.
  CByteStream reread(0);
  reread.Write("abcdef", 6);
  reread.FromHexText("0102");
  EXPECT_EQ(0, reread.GetPosition());
  unsigned char first = 0;
  EXPECT_EQ(1, reread.Read(&first, 1));
  EXPECT_EQ(0x01, first);
  CByteStream empty(0);
  EXPECT_EQ("<null>", Hex(empty));
}

// Texts a script may hand over, with the bytes they become ("" keeps what was there).
TEST(ByteStream, HexTextTable) {
  const struct {
    const char* text;
    std::vector<int> bytes;
  } cases[] = {
      {"10", {0x10}},           // a zero as the second digit
      {"a0B0", {0xA0, 0xB0}},
      {"00", {0x00}},
      {"zz", {}},               // no pair at all: the stream is emptied
      {"0", {}},                // half a pair
      {"12x4", {0x12}},
  };
  for (const auto& c : cases) {
    CByteStream s(0);
    s.Write("\x7f\x7f\x7f", 3);
    s.FromHexText(c.text);
    std::vector<int> got;
    for (int64_t i = 0; i < s.GetSize(); ++i) got.push_back(s.GetData()[i]);
    EXPECT_EQ(c.bytes, got) << c.text;
  }
}

// The bytes replaced are given back, not kept beside the new ones.
TEST(ByteStream, HexTextGivesBackTheOldBytes) {
  CByteStream s(0);
  const std::vector<char> big(4096, 'x');
  s.Write(big.data(), static_cast<int64_t>(big.size()));
  const int64_t holding = MemoryManager_LargeBytesInUse();
  s.FromHexText("01");
  EXPECT_LE(MemoryManager_LargeBytesInUse(), holding - 4096);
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

// A copy takes what lies from the source's position to its end, at each edge of the data: from the
// very first byte, from the last, from the end (nothing) and from before the start (nothing).
TEST(ByteStream, CopyFromTakesFromEachEdgeOfTheSource) {
  const struct {
    int64_t position;
    int64_t count;
    std::string want;
  } rows[] = {{0, 4, "0123"}, {0, 10, "0123456789"}, {9, 4, "9"}, {10, 4, ""}, {-1, 4, ""}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.position);
    for (const bool borrow : {true, false}) {
      SCOPED_TRACE(borrow ? "borrowed" : "copied");
      CByteStream source(0);
      source.Write("0123456789", 10);
      source.SetPosition(r.position);
      CByteStream to(0);
      EXPECT_EQ(static_cast<int64_t>(r.want.size()), to.CopyFrom(&source, r.count, borrow));
      const std::string got(reinterpret_cast<const char*>(to.GetData()), r.want.empty() ? 0 : r.want.size());
      EXPECT_EQ(r.want, got);
      EXPECT_EQ(r.position + r.count, source.GetPosition());
    }
  }
}

std::vector<unsigned char> Compressed(const std::string& payload) {
  uLongf n = compressBound(payload.size());
  std::vector<unsigned char> out(4 + n);
  compress(out.data() + 4, &n, reinterpret_cast<const Bytef*>(payload.data()), payload.size());
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(n >> (8 * i));
  out.resize(4 + n);
  return out;
}

// A stream of `count` zero bytes, deflated as tightly as zlib can, with its 32-bit length first.
std::vector<unsigned char> CompressedZeros(int64_t count) {
  z_stream z{};
  EXPECT_EQ(Z_OK, deflateInit2(&z, 9, Z_DEFLATED, 15, 9, Z_RLE));
  std::vector<unsigned char> out(4), zeros(1 << 20, 0), chunk(1 << 16);
  for (int64_t left = count;;) {
    const int64_t n = std::min<int64_t>(left, static_cast<int64_t>(zeros.size()));
    left -= n;
    z.next_in = zeros.data();
    z.avail_in = static_cast<uInt>(n);
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int r;
    do {
      z.next_out = chunk.data();
      z.avail_out = static_cast<uInt>(chunk.size());
      r = deflate(&z, flush);
      out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
    } while (z.avail_out == 0);
    if (r == Z_STREAM_END) break;
  }
  deflateEnd(&z);
  const uint32_t n = static_cast<uint32_t>(out.size() - 4);
  std::memcpy(out.data(), &n, 4);
  return out;
}

CByteStream* StreamOf(const std::vector<unsigned char>& bytes) {
  auto* s = new CByteStream(0);
  s->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  s->SetPosition(0);
  return s;
}

TEST(ByteStream, DecompressionInflatesWholeStreams) {
  // Small, and large enough to grow the output many times over.
  for (int size : {40000, 3 << 20}) {
    std::string payload;
    for (int i = 0; i < size; ++i) payload += static_cast<char>('a' + (i * 7 + i / 1000) % 26);
    std::vector<unsigned char> bytes = Compressed(payload);
    CByteStream source(0);
    source.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    source.SetPosition(0);
    CByteStream* out = ZDecompressStream(&source);
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(0, out->GetPosition());
    ASSERT_EQ(size, out->GetSize());  // exactly what was inflated, no padding
    EXPECT_EQ(0, std::memcmp(out->GetData(), payload.data(), payload.size()));
    CByteStream_Delete(out);
    // Cut short, the stream is not whole: no data.
    CByteStream cut(0);
    cut.Write(bytes.data(), static_cast<int64_t>(bytes.size()) - 8);
    cut.SetPosition(0);
    EXPECT_EQ(nullptr, ZDecompressStream(&cut));
  }
}

TEST(ByteStream, InflationLimitFollowsTheInputUpToTheCeiling) {
  constexpr int64_t kLargest = 0x7FFFFFFF;
  const struct {
    int64_t input, ceiling, limit;
  } cases[] = {
      {0, kInflateMaxOutput, 0},
      {-5, kInflateMaxOutput, 0},
      {1, kInflateMaxOutput, 1032},
      {1000, kInflateMaxOutput, 1032000},
      {kInflateMaxOutput / 1032, kInflateMaxOutput, kInflateMaxOutput / 1032 * 1032},  // the last below
      {kInflateMaxOutput / 1032 + 1, kInflateMaxOutput, kInflateMaxOutput},             // the first at it
      {INT64_MAX, kInflateMaxOutput, kInflateMaxOutput},
      {10, 5000, 5000},
      {INT64_MAX, INT64_MAX, kLargest},  // never more than a stream holds
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.limit, Inflate_OutputLimit(c.input, c.ceiling)) << c.input << " in, ceiling " << c.ceiling;
  EXPECT_EQ(int64_t{64} << 20, kInflateMaxOutput);
}

class ByteStreamInflate : public IoFixture {};

TEST_F(ByteStreamInflate, OutputUpToTheLimitIsKeptAndOneByteMoreIsRefused) {
  const int64_t size = 100000;
  const std::vector<unsigned char> bytes = CompressedZeros(size);
  for (int64_t ceiling : {size + 1, size, size - 1}) {
    SCOPED_TRACE(ceiling);
    lines_.clear();
    CByteStream* source = StreamOf(bytes);
    source->SetPosition(4);
    CByteStream out(0);
    const int result = CByteStream_Inflate(source, &out, ceiling);
    delete source;
    if (ceiling >= size) {
      EXPECT_EQ(Z_OK, result);
      ASSERT_EQ(size, out.GetSize());
      EXPECT_EQ(0, out.GetData()[size - 1]);
    } else {
      EXPECT_EQ(-100, result);
      EXPECT_EQ(0, out.GetSize());  // nothing of a refused stream is kept
      EXPECT_TRUE(Logged("Inflate refused: " + std::to_string(bytes.size() - 4) + " bytes in would give more than " +
                         std::to_string(ceiling) + " bytes out"));
    }
  }
}

TEST_F(ByteStreamInflate, ADestinationWithDataGetsTheOutputWrittenAtItsPosition) {
  const std::vector<unsigned char> bytes = CompressedZeros(5000);
  for (int64_t at : {int64_t{0}, int64_t{3}}) {
    SCOPED_TRACE(at);
    CByteStream out(0);
    out.Write("head", 4);
    out.SetPosition(at);
    CByteStream* source = StreamOf(bytes);
    source->SetPosition(4);
    ASSERT_EQ(Z_OK, CByteStream_Inflate(source, &out, kInflateMaxOutput));
    delete source;
    ASSERT_EQ(at + 5000, out.GetSize());
    EXPECT_EQ(at + 5000, out.GetPosition());
    EXPECT_EQ(0, std::memcmp(out.GetData(), "head", static_cast<std::size_t>(at)));
    const unsigned char* inflated = out.GetData() + at;
    EXPECT_EQ(std::vector<unsigned char>(5000, 0), std::vector<unsigned char>(inflated, inflated + 5000));
  }
}

TEST_F(ByteStreamInflate, ZDecompressStreamRefusesPastItsCeiling) {
  const std::vector<unsigned char> bytes = CompressedZeros(5000);
  for (int64_t ceiling : {int64_t{5000}, int64_t{4999}}) {
    CByteStream* source = StreamOf(bytes);
    CByteStream* out = ZDecompressStream(source, ceiling);
    EXPECT_EQ(ceiling == 5000, out != nullptr) << ceiling;
    if (out) {
      EXPECT_EQ(5000, out->GetSize());
    }
    CByteStream_Delete(out);
    delete source;
  }
}

// Some sixty kilobytes that would inflate past the ceiling are refused there.
TEST_F(ByteStreamInflate, AZipBombIsRefused) {
  const std::vector<unsigned char> bomb = CompressedZeros(kInflateMaxOutput + 1);
  ASSERT_LT(bomb.size(), 1u << 20);
  CByteStream* source = StreamOf(bomb);
  EXPECT_EQ(nullptr, ZDecompressStream(source));
  delete source;
  EXPECT_TRUE(Logged("would give more than " + std::to_string(kInflateMaxOutput) + " bytes out"));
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
