#include <gtest/gtest.h>

#include <utility>

#include <string>
#include <vector>
#include <cstring>

#include "core/memory_manager.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "support/builtin_harness.h"
#include "support/run_error_capture.h"
#include "tests/io/io_builtins.h"

namespace {

int Write(IBuffer& b, BufferDataType t, TestValue v) { return b.Write(t, &v.v); }
TestValue Read(IBuffer& b, BufferDataType t, int* code = nullptr) {
  TestValue out;
  int c = b.Read(t, &out.v);
  if (code) *code = c;
  return out;
}

TEST(Buffer, AlignmentRoundsToAPowerOfTwo) {
  const int cases[][2] = {{1, 1}, {3, 4}, {4, 4}, {600, 128}, {512, 1}, {1024, 1}, {0, 1}, {100, 128}};
  for (const auto& c : cases) {
    Buffer_Standard b(8, BUFFER_FIXED, c[0]);
    EXPECT_EQ(c[1], b.alignment) << c[0];
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(b.data) % static_cast<uintptr_t>(b.alignment));
  }
}

TEST(Buffer, FixedBufferRefusesWhatDoesNotFit) {
  Buffer_Standard b(4, BUFFER_FIXED, 1);
  EXPECT_EQ(0, Write(b, BufferDataType::U32, 3735928559.0));
  EXPECT_EQ(-2, Write(b, BufferDataType::U8, 1));
  int code;
  TestValue v = Read(b, BufferDataType::U8, &code);
  EXPECT_EQ(-1, code);
  EXPECT_EQ(-3.0, v.Real());
  b.Seek(0, 0);
  EXPECT_EQ(3735928559.0, Read(b, BufferDataType::U32).Real());
}

TEST(Buffer, AlignedWritesAndReadsFindEachOther) {
  Buffer_Standard b(16, BUFFER_FIXED, 4);
  EXPECT_EQ(0, Write(b, BufferDataType::U8, 7));
  EXPECT_EQ(0, Write(b, BufferDataType::U16, 0x1234));
  EXPECT_EQ(0x34, b.data[4]);  // the u16 starts at offset 4
  b.Seek(0, 0);
  EXPECT_EQ(7.0, Read(b, BufferDataType::U8).Real());
  EXPECT_EQ(0x1234, Read(b, BufferDataType::U16).Real());
}

TEST(Buffer, WrapBufferPhaseFollowsTheStream) {
  Buffer_Standard b(6, BUFFER_WRAP, 4);
  const int starts[] = {0, 4, 2, 0};
  for (int i = 0; i < 4; ++i) {
    b.AlignPositionForTest();
    EXPECT_EQ(starts[i], b.position) << i;
    EXPECT_EQ(0, Write(b, BufferDataType::U32, 0x01020304 + i)) << i;
  }
}

// A seek from the start or the end names a place in the buffer itself, so alignment counts from
// its first byte again, whatever turns the stream had made before.
TEST(Buffer, AnAbsoluteSeekStartsTheWrapPhaseAgain) {
  const struct {
    int origin, offset, aligned;
  } rows[] = {{0, 0, 0}, {0, 1, 4}, {2, 6, 0}, {2, 5, 4}};
  for (const auto& row : rows) {
    Buffer_Standard b(6, BUFFER_WRAP, 4);
    EXPECT_EQ(0, Write(b, BufferDataType::U32, 1));
    EXPECT_EQ(0, Write(b, BufferDataType::U32, 2));  // wraps: the phase is now two bytes on
    b.Seek(row.origin, row.offset);
    b.AlignPositionForTest();
    EXPECT_EQ(row.aligned, b.position) << row.origin << "," << row.offset;
  }
}

TEST(Buffer, GrowBufferDoublesUntilTheValueFits) {
  Buffer_Standard b(1, BUFFER_GROW, 1);
  EXPECT_EQ(0, Write(b, BufferDataType::Text, "0123456789"));
  EXPECT_EQ(16, b.size);
  EXPECT_EQ(10, b.used);
}

TEST(Buffer, SeekFromTheEndCountsBack) {
  Buffer_Standard b(10, BUFFER_FIXED, 1);
  EXPECT_EQ(10, b.Seek(2, 0));
  EXPECT_EQ(7, b.Seek(2, 3));
  EXPECT_EQ(0, b.Seek(2, 50));
  EXPECT_EQ(0, b.Seek(1, -100));
  EXPECT_EQ(500, b.Seek(0, 500));  // no upper clamp
  Buffer_Standard w(10, BUFFER_WRAP, 1);
  EXPECT_EQ(3, w.Seek(1, 2000000003));  // far relative seeks wrap without spinning
  EXPECT_EQ(7, w.Seek(1, -6));
}

// A text read from the middle of a buffer takes the bytes from where it stands to its terminator
// only, however near the buffer's end that is.
TEST(Buffer, ATextAtTheEndOfABufferIsReadFromWhereItStands) {
  Buffer_Standard b(200, BUFFER_FIXED, 1);
  const std::string text(49, 't');
  b.Seek(0, 150);
  ASSERT_EQ(0, Write(b, BufferDataType::String, text.c_str()));
  ASSERT_EQ(200, b.position);
  for (const BufferDataType type : {BufferDataType::String, BufferDataType::Text}) {
    b.Seek(0, 150);
    EXPECT_EQ(text, Read(b, type).Text());
    b.Seek(0, 190);
    EXPECT_EQ(std::string(9, 't'), Read(b, type).Text());
  }
}

TEST(Buffer, TextsAndTheirTerminators) {
  Buffer_Standard b(32, BUFFER_FIXED, 1);
  EXPECT_EQ(0, Write(b, BufferDataType::String, "ab"));
  EXPECT_EQ(0, Write(b, BufferDataType::String, "cd"));
  b.Seek(0, 0);
  EXPECT_EQ("ab", Read(b, BufferDataType::Text).Text());
  EXPECT_EQ(3, b.position);  // a Text read also steps over the NUL
  EXPECT_EQ("cd", Read(b, BufferDataType::String).Text());
  EXPECT_EQ("", Read(b, BufferDataType::String).Text());  // past the used mark
  // A null text is written as the character 4.
  Buffer_Standard s(8, BUFFER_GROW, 1);
  s.WriteString(nullptr);
  s.Seek(0, 0);
  char* text = s.ReadString();
  EXPECT_STREQ("\x04", text);
  Code_Free(text);
}

// A text read hands the value its own copy and keeps none: after the values are let go the runner
// holds what it held before, in every pool and in large blocks (texts of each pool's size and one
// larger than any pool).
TEST(Buffer, ReadingATextKeepsNoCopyOfItsOwn) {
  const auto held = [] {
    std::vector<int64_t> counts;
    for (int pool = 0; pool < 5; ++pool) {
      int64_t inUse = 0, free = 0;
      MemoryManager_PoolCounts(pool, &inUse, &free);
      counts.push_back(inUse);
    }
    counts.push_back(MemoryManager_LargeBytesInUse());
    return counts;
  };
  for (const size_t length : {size_t{3}, size_t{12}, size_t{30}, size_t{60}, size_t{120}, size_t{400}}) {
    SCOPED_TRACE(length);
    Buffer_Standard b(1024, BUFFER_FIXED, 1);
    const std::string text(length, 'q');
    ASSERT_EQ(0, Write(b, BufferDataType::String, text.c_str()));
    for (const BufferDataType type : {BufferDataType::String, BufferDataType::Text}) {
      b.Seek(0, 0);
      const std::vector<int64_t> before = held();
      {
        const TestValue read = Read(b, type);
        EXPECT_EQ(text, read.Text());
      }
      EXPECT_EQ(before, held());
    }
  }
}

TEST(Buffer, BoolReadsTheRawByteAndF16IsRefused) {
  Buffer_Standard b(8, BUFFER_FIXED, 1);
  TestValue seven(7);
  b.Poke(0, BufferDataType::U8, &seven.v);
  EXPECT_EQ(7.0, Read(b, BufferDataType::Bool).Real());
  EXPECT_EQ(-1, Write(b, BufferDataType::F16, 1.5));
  int code;
  Read(b, BufferDataType::F16, &code);
  EXPECT_EQ(-1, code);
  EXPECT_EQ(3, b.position);  // advanced by its width all the same
}

struct TypeCase {
  BufferDataType type;
  double in;
  double out;
};

TEST(Buffer, NumberTypesRoundTrip) {
  const TypeCase cases[] = {
      {BufferDataType::U8, 300, 44},        {BufferDataType::S8, 200, -56},
      {BufferDataType::U16, 70000, 4464},   {BufferDataType::S16, -2, -2},
      {BufferDataType::U32, 4294967295.0, 4294967295.0}, {BufferDataType::S32, -5, -5},
      {BufferDataType::F32, 0.5, 0.5},      {BufferDataType::F64, 0.1, 0.1},
      {BufferDataType::Bool, 0.7, 1},
  };
  for (const TypeCase& c : cases) {
    Buffer_Standard b(8, BUFFER_FIXED, 1);
    ASSERT_EQ(0, Write(b, c.type, c.in)) << static_cast<int>(c.type);
    b.Seek(0, 0);
    EXPECT_EQ(c.out, Read(b, c.type).Real()) << static_cast<int>(c.type);
    TestValue peeked;
    b.Peek(0, c.type, &peeked.v);
    EXPECT_EQ(c.out, peeked.Real()) << static_cast<int>(c.type);
  }
  Buffer_Standard b(8, BUFFER_FIXED, 1);
  TestValue big;
  ScriptValue_InitInt64(&big.v, -3);
  ASSERT_EQ(0, b.Write(BufferDataType::U64, &big.v));
  b.Seek(0, 0);
  TestValue back = Read(b, BufferDataType::U64);
  EXPECT_EQ(KIND_INT64, back.Kind());
  EXPECT_EQ(-3, back.v.i64);
}

TEST(Buffer, ResizeBelowThePositionResetsIt) {
  Buffer_Standard b(16, BUFFER_FIXED, 1);
  b.Seek(0, 12);
  b.Resize(8);
  EXPECT_EQ(0, b.position);
  EXPECT_EQ(8, b.size);
  EXPECT_LE(b.used, 8);
}

// A grow buffer written a little at a time keeps room to spare, yet its size is always exactly
// what was written and bytes it grows into read as zero.
TEST(Buffer, AppendsKeepTheExactSizeAndGrowIntoZeros) {
  Buffer_Standard b(1, BUFFER_GROW, 1);
  std::string expected;
  for (int i = 0; i < 1000; ++i) {
    const char piece[3] = {static_cast<char>('a' + i % 26), static_cast<char>(i), '-'};
    ASSERT_EQ(3, b.WriteBlock(piece, 1, 3));
    expected.append(piece, 3);
    ASSERT_EQ(static_cast<int>(expected.size()), b.size) << "after write " << i;
  }
  EXPECT_EQ(0, std::memcmp(b.data, expected.data(), expected.size()));
  b.Resize(3004);
  ASSERT_EQ(3004, b.size);
  EXPECT_EQ(0, std::memcmp(b.data, expected.data(), 3000));
  EXPECT_EQ(0, std::memcmp(b.data + 3000, "\0\0\0\0", 4));
  b.Resize(2);
  b.Resize(6);
  EXPECT_EQ(0, std::memcmp(b.data, "a\0\0\0\0\0", 6));
}

TEST(Buffer, Base64DecodeCopiesTheWholeZeroPaddedBlock) {
  Buffer_Standard b;
  ASSERT_TRUE(b.Base64Decode("YWJj", 0, -1));
  ASSERT_EQ(7, b.size);
  EXPECT_EQ(0, std::memcmp(b.data, "abc\0\0\0\0", 7));
  TestValue text;
  b.Base64Encode(&text.v, 0, 3);
  EXPECT_EQ("YWJj", text.Text());
}

TEST(Buffer, CopiesClipAndWrap) {
  Buffer_Standard src(4, BUFFER_FIXED, 1);
  std::memcpy(src.data, "abcd", 4);
  Buffer_Standard fixed(3, BUFFER_FIXED, 1);
  src.CopyTo(0, -1, &fixed, 1);  // clipped at the end
  EXPECT_EQ(0, std::memcmp(fixed.data, "\0ab", 3));
  Buffer_Standard wrap(3, BUFFER_WRAP, 1);
  src.CopyTo(0, 4, &wrap, 2);  // round the end: a b c d at 2, 0, 1, 2
  EXPECT_EQ(0, std::memcmp(wrap.data, "bcd", 3));
  Buffer_Standard grow(0, BUFFER_GROW, 1);
  src.CopyTo(1, 2, &grow, 5);
  EXPECT_EQ(7, grow.size);
  EXPECT_EQ(0, std::memcmp(grow.data + 5, "bc", 2));
}

TEST(Buffer, FillPutsValuesAtAlignedOffsets) {
  Buffer_Standard b(10, BUFFER_FIXED, 4);
  std::memset(b.data, 0xEE, 10);
  TestValue v(0x0102);
  b.Fill(1, -1, BufferDataType::U16, &v.v, -1, true);
  const unsigned char expected[10] = {0xEE, 0, 0, 0, 0x02, 0x01, 0, 0, 0x02, 0x01};
  EXPECT_EQ(0, std::memcmp(expected, b.data, 10));
}

TEST(Buffer, FastBuffersTakeSingleBytesOnly) {
  Buffer_Fast b(2, BUFFER_FAST, 1);
  EXPECT_EQ(-4, Write(b, BufferDataType::U16, 1));
  EXPECT_EQ(0, Write(b, BufferDataType::U8, 9));
  EXPECT_EQ(0, Write(b, BufferDataType::U8, 8));
  EXPECT_EQ(-2, Write(b, BufferDataType::U8, 7));
  b.Seek(0, 0);
  EXPECT_EQ(9.0, Read(b, BufferDataType::U8).Real());
}

// A fast buffer's peek reads its first byte and its last; outside it, 0.
TEST(Buffer, AFastBufferPeeksFromItsFirstByteToItsLast) {
  Buffer_Fast b(3, BUFFER_FAST, 1);
  for (double v : {5.0, 6.0, 7.0}) ASSERT_EQ(0, Write(b, BufferDataType::U8, v));
  for (const auto& [offset, read] : {std::pair{0, 5.0}, std::pair{2, 7.0}, std::pair{3, 0.0}, std::pair{-1, 0.0}}) {
    TestValue peeked;
    b.Peek(offset, BufferDataType::U8, &peeked.v);
    EXPECT_EQ(read, peeked.Real()) << offset;
  }
}

class BufferBuiltins : public testing::Test {
 protected:
  void SetUp() override { EnsureIoBuiltins(); }
  void TearDown() override { Buffer_DeleteAll(); }
  RunErrorCapture errors_;
};

TEST_F(BufferBuiltins, TableGrowsAndReusesIds) {
  for (int i = 0; i < 33; ++i) EXPECT_EQ(i, CallBuiltin("buffer_create", {8, BUFFER_GROW, 1}).Real());
  EXPECT_EQ(64, Buffer_TableCapacity());
  CallBuiltin("buffer_delete", {5});
  EXPECT_EQ(0.0, CallBuiltin("buffer_exists", {5}).Real());
  EXPECT_EQ(5, CallBuiltin("buffer_create", {8, BUFFER_GROW, 1}).Real());
  EXPECT_EQ(KIND_BOOL, CallBuiltin("buffer_exists", {5}).Kind());
}

struct MisuseCase {
  const char* name;
  std::vector<TestValue> args;
  double result;
  const char* message;
};

TEST_F(BufferBuiltins, MisuseIsReportedAndTheDefaultReturned) {
  const MisuseCase cases[] = {
      {"buffer_create", {0, 1, 1}, -1, "buffer_create: Illegal size"},
      {"buffer_create", {8, 1, 2000}, -1, "buffer_create: Illegal alignment size"},
      {"buffer_write", {99, 1, 1}, -1, "Illegal Buffer Index"},
      {"buffer_read", {99, 1}, 0, "Illegal Buffer Index"},
      {"buffer_get_size", {99}, -1, "Illegal Buffer Index"},
      {"buffer_tell", {-1}, -1, "Illegal Buffer Index"},
      {"buffer_load", {"missing.bin"}, -1, "Cannot load buffer file"},
  };
  for (const MisuseCase& c : cases) {
    errors_.Clear();
    int index = BuiltinTable_Find(c.name);
    ASSERT_GE(index, 0);
    TestValue r;
    switch (c.args.size()) {
      case 1: r = CallBuiltin(c.name, {c.args[0]}); break;
      case 2: r = CallBuiltin(c.name, {c.args[0], c.args[1]}); break;
      default: r = CallBuiltin(c.name, {c.args[0], c.args[1], c.args[2]}); break;
    }
    EXPECT_EQ(c.result, r.Real()) << c.name;
    EXPECT_EQ(c.message, errors_.Last()) << c.name;
    EXPECT_FALSE(errors_.Fatal().back()) << c.name;
  }
}

TEST_F(BufferBuiltins, ReadingOutsideGivesZeroWithAMessage) {
  int id = static_cast<int>(CallBuiltin("buffer_create", {4, BUFFER_FIXED, 1}).Real());
  CallBuiltin("buffer_seek", {id, 0, 2});
  EXPECT_EQ(0.0, CallBuiltin("buffer_read", {id, static_cast<int>(BufferDataType::U32)}).Real());
  EXPECT_EQ("Attempting to read from outside the buffer, returning 0", errors_.Last());
  errors_.Clear();
  int fast = static_cast<int>(CallBuiltin("buffer_create", {1, BUFFER_FAST, 1}).Real());
  CallBuiltin("buffer_seek", {fast, 0, 1});
  EXPECT_EQ(0.0, CallBuiltin("buffer_read", {fast, 1}).Real());
  EXPECT_TRUE(errors_.Empty());
}

TEST_F(BufferBuiltins, DeletingABufferInUseIsRefused) {
  int id = static_cast<int>(CallBuiltin("buffer_create", {4, BUFFER_FIXED, 1}).Real());
  Buffer_Get(id)->useCount = 1;
  CallBuiltin("buffer_delete", {id});
  EXPECT_EQ("Cannot delete buffer, it's in use", errors_.Last());
  EXPECT_NE(nullptr, Buffer_Get(id));
  Buffer_Get(id)->useCount = 0;
}

TEST_F(BufferBuiltins, CopyChecksBothIds) {
  int a = static_cast<int>(CallBuiltin("buffer_create", {4, BUFFER_FIXED, 1}).Real());
  CallBuiltin("buffer_copy", {a, 0, 4, 77, 0});
  EXPECT_EQ("Illegal Source Buffer Index", errors_.Last());
  CallBuiltin("buffer_copy", {a, 0, 4, a, 0});
  EXPECT_EQ("Source and Destination buffers can't be the same", errors_.Last());
}

TEST_F(BufferBuiltins, UnknownTypeIsFatal) {
  CallBuiltin("buffer_create", {8, 9, 1});
  ASSERT_FALSE(errors_.Empty());
  EXPECT_TRUE(errors_.Fatal().back());
}

TEST_F(BufferBuiltins, DigestsOfTheContent) {
  int id = static_cast<int>(CallBuiltin("buffer_create", {3, BUFFER_FIXED, 1}).Real());
  CallBuiltin("buffer_write", {id, static_cast<int>(BufferDataType::Text), "abc"});
  EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", CallBuiltin("buffer_md5", {id, 0, -1}).Text());
  EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", CallBuiltin("buffer_sha1", {id, 0, 3}).Text());
  int wrap = static_cast<int>(CallBuiltin("buffer_create", {3, BUFFER_WRAP, 1}).Real());
  CallBuiltin("buffer_write", {wrap, static_cast<int>(BufferDataType::Text), "cab"});
  // Offset 1 for 3 bytes runs round the end: "abc".
  EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", CallBuiltin("buffer_md5", {wrap, 1, 3}).Text());
}

// The range a digest covers is clamped into the buffer: an offset at the last byte or past it
// takes the last byte, a negative one the start, a size past the end what is left; a wrapping
// buffer takes its offset round its size and never more than its size.
TEST_F(BufferBuiltins, DigestRangesAreClampedAtTheLastByteAndRoundAWrappingBuffer) {
  const int fixed = static_cast<int>(CallBuiltin("buffer_create", {3, BUFFER_FIXED, 1}).Real());
  CallBuiltin("buffer_write", {fixed, static_cast<int>(BufferDataType::Text), "abc"});
  const int wrap = static_cast<int>(CallBuiltin("buffer_create", {3, BUFFER_WRAP, 1}).Real());
  CallBuiltin("buffer_write", {wrap, static_cast<int>(BufferDataType::Text), "abc"});
  const struct {
    int buffer, offset, size;
    const char *md5, *sha1;  // of the bytes the range should cover
  } cases[] = {
      {fixed, 2, -1, "4a8a08f09d37b73795649038408b5f33", "84a516841ba77a5b4648de2cd0dfcb30ea46dbb4"},   // "c"
      {fixed, 3, -1, "4a8a08f09d37b73795649038408b5f33", "84a516841ba77a5b4648de2cd0dfcb30ea46dbb4"},   // "c"
      {fixed, 9, 2, "4a8a08f09d37b73795649038408b5f33", "84a516841ba77a5b4648de2cd0dfcb30ea46dbb4"},    // "c"
      {fixed, 1, 10, "5360af35bde9ebd8f01f492dc059593c", "5b2505039ac5af9e197f5dad04113906a9cf9a2a"},   // "bc"
      {fixed, 1, 2, "5360af35bde9ebd8f01f492dc059593c", "5b2505039ac5af9e197f5dad04113906a9cf9a2a"},    // "bc"
      {fixed, -4, 2, "187ef4436122d1cc2f40dc2b92f0eba0", "da23614e02469a0d7c7bd1bdab5c9c474b1904dc"},   // "ab"
      {wrap, -2, 3, "b64eab8ce39e013604e243089c687e4f", "31428e09ee847e56ed6a08a07d6baff4ce56070c"},    // "bca"
      {wrap, 4, 10, "b64eab8ce39e013604e243089c687e4f", "31428e09ee847e56ed6a08a07d6baff4ce56070c"},    // "bca"
      {wrap, 3, -1, "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},    // "abc"
      {wrap, 2, 1, "4a8a08f09d37b73795649038408b5f33", "84a516841ba77a5b4648de2cd0dfcb30ea46dbb4"},     // "c"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.buffer == wrap ? "wrap" : "fixed") << " from " << c.offset << " for " << c.size);
    EXPECT_EQ(c.md5, CallBuiltin("buffer_md5", {c.buffer, c.offset, c.size}).Text());
    EXPECT_EQ(c.sha1, CallBuiltin("buffer_sha1", {c.buffer, c.offset, c.size}).Text());
  }
}

// A wrapping buffer reads a value of several bytes across its end: the bytes from the position to
// the end, then from the start.
TEST_F(BufferBuiltins, AWrappingBufferReadsAValueAcrossItsEnd) {
  const int wrap = static_cast<int>(CallBuiltin("buffer_create", {6, BUFFER_WRAP, 1}).Real());
  for (int i = 0; i < 6; ++i) CallBuiltin("buffer_poke", {wrap, i, static_cast<int>(BufferDataType::U8), 0x11 * (i + 1)});
  CallBuiltin("buffer_seek", {wrap, 0, 0});
  EXPECT_EQ(0x2211, CallBuiltin("buffer_read", {wrap, static_cast<int>(BufferDataType::U16)}).Real());
  CallBuiltin("buffer_seek", {wrap, 0, 4});
  EXPECT_EQ(static_cast<double>(0x22116655u), CallBuiltin("buffer_read", {wrap, static_cast<int>(BufferDataType::U32)}).Real());
  EXPECT_EQ(2.0, CallBuiltin("buffer_tell", {wrap}).Real());
}

// What a byte poked reaches counts as used, up to and including that byte: after a buffer grew,
// its new bytes are unused until something is put there.
TEST_F(BufferBuiltins, APokedByteCountsAsUsedUpToItself) {
  const int grown = static_cast<int>(CallBuiltin("buffer_create", {4, BUFFER_GROW, 1}).Real());
  CallBuiltin("buffer_resize", {grown, 12});
  ASSERT_EQ(4, Buffer_Get(grown)->used);
  CallBuiltin("buffer_poke", {grown, 7, static_cast<int>(BufferDataType::U8), 7});
  EXPECT_EQ(8, Buffer_Get(grown)->used);
  CallBuiltin("buffer_poke", {grown, 5, static_cast<int>(BufferDataType::S8), -1});
  EXPECT_EQ(8, Buffer_Get(grown)->used);  // never less
  CallBuiltin("buffer_poke", {grown, 11, static_cast<int>(BufferDataType::U8), 1});
  EXPECT_EQ(12, Buffer_Get(grown)->used);
}

// A surface of 3 x 2 pixels as the graphics side gives it to the buffer builtins: pixel i holds
// 0xA0B0C000 + i; surface 9 is the only one there is.
std::vector<uint32_t> g_SurfacePixels;
const BufferSurfaceHooks kSurfaceHooks = {
    [](int surface, int* w, int* h) {
      if (surface != 9) return false;
      *w = 3;
      *h = 2;
      return true;
    },
    [](int surface, uint32_t* pixels) {
      for (uint32_t i = 0; i < 6; ++i) pixels[i] = 0xA0B0C000u + i;
      return surface == 9;
    },
    [](int surface, const uint32_t* pixels) {
      g_SurfacePixels.assign(pixels, pixels + 6);
      return surface == 9;
    }};

// A surface's rows go into the buffer from the offset with the gap between rows left as it was;
// one that would end past the buffer, or starts before it, is not read; and the buffer's bytes
// from the offset become the surface's pixels.
TEST_F(BufferBuiltins, SurfacePixelsGoIntoTheBufferRowByRowAndBack) {
  Buffer_SetSurfaceHooks(kSurfaceHooks);
  auto word = [](const uint8_t* at) { return static_cast<uint32_t>(at[0] | at[1] << 8 | at[2] << 16 | at[3] << 24); };
  // Two rows of 12 bytes with a gap of 4 from offset 2: the last byte is 2 + 12 + 4 + 12 - 1 = 29.
  for (const int size : {30, 29}) {
    SCOPED_TRACE(size);
    const int id = static_cast<int>(CallBuiltin("buffer_create", {size, BUFFER_FIXED, 1}).Real());
    uint8_t* data = Buffer_Get(id)->data;
    std::memset(data, 0xEE, static_cast<size_t>(size));
    CallBuiltin("buffer_get_surface", {id, 9, 0, 2, 4});
    if (size == 29) {
      EXPECT_EQ(std::vector<uint8_t>(29, 0xEE), std::vector<uint8_t>(data, data + 29)) << "past the end: nothing read";
    } else {
      EXPECT_EQ(0xEE, data[0]);
      EXPECT_EQ(0xEE, data[1]);
      for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(0xA0B0C000u + x, word(data + 2 + 4 * x));
        EXPECT_EQ(0xA0B0C003u + x, word(data + 2 + 16 + 4 * x));
      }
      for (int gap = 14; gap < 18; ++gap) EXPECT_EQ(0xEE, data[gap]) << gap;
    }
  }
  const int id = static_cast<int>(CallBuiltin("buffer_create", {40, BUFFER_FIXED, 1}).Real());
  uint8_t* data = Buffer_Get(id)->data;
  std::memset(data, 0xEE, 40);
  for (const auto& bad : {std::vector<int>{-1, 0}, std::vector<int>{0, -4}}) {
    CallBuiltin("buffer_get_surface", {id, 9, 0, bad[0], bad[1]});
    EXPECT_EQ(std::vector<uint8_t>(40, 0xEE), std::vector<uint8_t>(data, data + 40));
  }
  // From the first byte with no gap: the rows side by side.
  CallBuiltin("buffer_get_surface", {id, 9, 0, 0, 0});
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(0xA0B0C000u + i, word(data + 4 * i));
  EXPECT_EQ(0xEE, data[24]);
  CallBuiltin("buffer_get_surface", {id, 8, 0, 0, 0});
  EXPECT_EQ("Error in buffer_get_surface(): surface does not exist", errors_.Last());
  // Back: six words from offset 4; an offset leaving less than 24 bytes gives nothing.
  for (uint32_t i = 0; i < 6; ++i) {
    const uint32_t w = 0x01020300u + i;
    std::memcpy(data + 4 + 4 * i, &w, 4);
  }
  g_SurfacePixels.clear();
  CallBuiltin("buffer_set_surface", {id, 9, 0, 4, 0});
  ASSERT_EQ(6u, g_SurfacePixels.size());
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(0x01020300u + i, g_SurfacePixels[i]);
  g_SurfacePixels.clear();
  CallBuiltin("buffer_set_surface", {id, 9, 0, 16, 0});  // 16 + 24 = 40: the last byte exactly
  EXPECT_EQ(6u, g_SurfacePixels.size());
  g_SurfacePixels.clear();
  CallBuiltin("buffer_set_surface", {id, 9, 0, 0, 0});
  ASSERT_EQ(6u, g_SurfacePixels.size());
  EXPECT_EQ(word(data), g_SurfacePixels[0]);
  g_SurfacePixels.clear();
  for (const int offset : {17, -1}) CallBuiltin("buffer_set_surface", {id, 9, 0, offset, 0});
  EXPECT_TRUE(g_SurfacePixels.empty());
  CallBuiltin("buffer_set_surface", {id, 8, 0, 0, 0});
  EXPECT_EQ("Error in buffer_set_surface(): surface does not exist", errors_.Last());
  Buffer_SetSurfaceHooks(BufferSurfaceHooks{});
}

TEST_F(BufferBuiltins, Base64DecodeOfAnEmptyTextGivesFourZeroBytes) {
  int id = static_cast<int>(CallBuiltin("buffer_base64_decode", {""}).Real());
  EXPECT_EQ(4.0, CallBuiltin("buffer_get_size", {id}).Real());
}

}  // namespace

namespace {

// A growing buffer left with no bytes grows from one byte, doubling until a write fits: each
// type's first write into it leaves the size its width (or its text's bytes) rounds up to.
TEST_F(BufferBuiltins, AnEmptiedGrowingBufferGrowsFromOneByteByDoubling) {
  const struct {
    int type;
    TestValue value;
    int size;
  } cases[] = {
      {1, TestValue(7), 1},       {2, TestValue(-7), 1},       {10, TestValue(1), 1}, {11, TestValue(""), 1},
      {13, TestValue("a"), 1},    {3, TestValue(300), 2},      {6, TestValue(-5), 4}, {9, TestValue(0.5), 8},
      {11, TestValue("abcd"), 8}, {13, TestValue("abc"), 4},
  };
  for (const auto& c : cases) {
    const int id = static_cast<int>(CallBuiltin("buffer_create", {4, BUFFER_GROW, 1}).Real());
    ASSERT_GE(id, 0);
    CallBuiltin("buffer_resize", {id, 0});
    ASSERT_EQ(0, CallBuiltin("buffer_get_size", {id}).Real());
    EXPECT_EQ(0, CallBuiltin("buffer_write", {id, c.type, c.value}).Real()) << c.type;
    EXPECT_EQ(c.size, CallBuiltin("buffer_get_size", {id}).Real()) << "type " << c.type;
    CallBuiltin("buffer_delete", {id});
  }
}

}  // namespace
