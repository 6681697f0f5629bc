// Blocks written into and read out of a buffer at its position, for each kind of buffer: a growing
// one takes the whole block and grows, a wrapping one goes round to offset 0, a fixed one takes
// what fits and no more. The position and the end written afterwards are read back from the buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "io/buffer.h"

namespace {

std::string Bytes(const IBuffer& b) { return std::string(reinterpret_cast<const char*>(b.data), b.size); }

struct BlockCase {
  const char* label;
  int type;
  int size;
  int position;
  int elementSize, count;
  int written;          // what WriteBlock answers
  std::string after;    // the buffer's bytes afterwards
  int positionAfter;
  int usedAfter;
};

const BlockCase kWrites[] = {
    // "abcdef" as two elements of three.
    {"GrowingTakesAllAndGrows", BUFFER_GROW, 4, 2, 3, 2, 6, std::string("..abcdef"), 8, 8},
    {"GrowingFromANegativePositionStartsAtZero", BUFFER_GROW, 8, -3, 3, 2, 6, std::string("abcdef.."), 6, 6},
    {"WrappingGoesRoundToZero", BUFFER_WRAP, 8, 5, 3, 2, 6, std::string("def..abc"), 3, 8},
    {"WrappingFromPastTheEndStartsWhereItWrapsTo", BUFFER_WRAP, 8, 17, 3, 2, 6, std::string(".abcdef."), 7, 7},
    {"WrappingMoreThanTheSizeGoesRoundTwice", BUFFER_WRAP, 4, 0, 3, 2, 6, std::string("efcd"), 2, 4},
    {"FixedTakesWhatFits", BUFFER_FIXED, 8, 4, 3, 2, 4, std::string("....abcd"), 8, 8},
    {"FixedExactlyFull", BUFFER_FIXED, 8, 2, 3, 2, 6, std::string("..abcdef"), 8, 8},
    {"FixedAtItsEndTakesNothing", BUFFER_FIXED, 8, 8, 3, 2, 0, std::string("........"), 8, 1},
    {"FixedBeforeItsStartTakesNothing", BUFFER_FIXED, 8, -1, 3, 2, 0, std::string("........"), -1, 1},
    {"NoElementsWriteNothing", BUFFER_GROW, 8, 0, 3, 0, 0, std::string("........"), 0, 1},
    {"NoElementSizeWritesNothing", BUFFER_WRAP, 8, 0, 0, 2, 0, std::string("........"), 0, 1},
};

void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.label; }

class BufferWriteBlock : public testing::TestWithParam<BlockCase> {};

TEST_P(BufferWriteBlock, PutsTheBlockAtThePosition) {
  const BlockCase& c = GetParam();
  IBuffer b(c.size, c.type, 1);
  std::memset(b.data, '.', static_cast<std::size_t>(b.size));
  b.position = c.position;
  b.used = 1;  // the end written so far, below the size: what a write moves it to is seen
  const char block[] = "abcdef";
  EXPECT_EQ(c.written, b.WriteBlock(block, c.elementSize, c.count));
  EXPECT_EQ(c.after, Bytes(b));
  EXPECT_EQ(c.positionAfter, b.position);
  EXPECT_EQ(c.usedAfter, b.used);
}

INSTANTIATE_TEST_SUITE_P(Buffer, BufferWriteBlock, testing::ValuesIn(kWrites),
                         [](const testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.label); });

struct ReadCase {
  const char* label;
  int type;
  int position;
  int elementSize, count;
  std::string read;
  int positionAfter;
};

// Read from "01234567".
const ReadCase kReads[] = {
    {"GrowingReadsWhatIsThere", BUFFER_GROW, 5, 2, 4, "567", 8},
    {"FixedReadsAll", BUFFER_FIXED, 1, 3, 2, "123456", 7},
    {"FixedAtItsEndReadsNothing", BUFFER_FIXED, 8, 1, 2, "", 8},
    {"FixedBeforeItsStartReadsNothing", BUFFER_FIXED, -1, 1, 2, "", -1},
    {"WrappingGoesRoundToZero", BUFFER_WRAP, 6, 2, 2, "6701", 2},
    {"WrappingFromANegativePosition", BUFFER_WRAP, -3, 1, 4, "5670", 1},
    {"WrappingMoreThanTheSize", BUFFER_WRAP, 4, 5, 2, "4567012345", 6},
    {"NoElementsReadNothing", BUFFER_WRAP, 4, 5, 0, "", 4},
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.label; }

class BufferReadBlock : public testing::TestWithParam<ReadCase> {};

TEST_P(BufferReadBlock, TakesTheBlockFromThePosition) {
  const ReadCase& c = GetParam();
  IBuffer b(8, c.type, 1);
  std::memcpy(b.data, "01234567", 8);
  b.position = c.position;
  std::vector<char> out(32, '#');
  const int read = b.ReadBlock(out.data(), c.elementSize, c.count);
  EXPECT_EQ(static_cast<int>(c.read.size()), read);
  EXPECT_EQ(c.read, std::string(out.data(), static_cast<std::size_t>(read > 0 ? read : 0)));
  EXPECT_EQ('#', out[c.read.size()]) << "read past what it answered";
  EXPECT_EQ(c.positionAfter, b.position);
  EXPECT_EQ("01234567", Bytes(b));
}

INSTANTIATE_TEST_SUITE_P(Buffer, BufferReadBlock, testing::ValuesIn(kReads),
                         [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.label); });

}  // namespace
