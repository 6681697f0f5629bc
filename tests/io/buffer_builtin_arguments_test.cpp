// Each buffer builtin called by name with a different figure in every argument, and what it did
// read back from the buffer's bytes, size, position or the file it wrote: an argument taken from
// the wrong place, or a figure changed on the way, moves a byte a test sees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/buffer.h"
#include "io/buffer_table.h"
#include "io_builtins.h"
#include "support/builtin_harness.h"
#include "support/io_fixture.h"
#include "support/run_error_capture.h"

namespace {

// Builtins are called by name as a script would, while results are mostly read straight from the
// IBuffer, so a mistake shared by a writing and a reading builtin cannot cancel itself out.
class BufferArguments : public IoFixture {
 protected:
  void SetUp() override {
    IoFixture::SetUp();
    EnsureIoBuiltins();
  }
  void TearDown() override {
    // The buffer table is shared by the whole process, so buffers a test leaves behind are dropped
    // here.
    Buffer_DeleteAll();
    IoFixture::TearDown();
  }
  // A fixed buffer of `size` bytes holding 10, 11, 12, ... (alignment 1).
  int Counting(int size, int type = BUFFER_FIXED) {
    const int id = static_cast<int>(CallBuiltin("buffer_create", {size, type, 1}).Real());
    IBuffer* b = Buffer_Get(id);
    // The byte at offset n is 10 + n, so a value tells where it came from: 14 was at offset 4.
    // Values stay distinct up to 246 bytes. Writing to the data directly leaves the position at 0.
    for (int i = 0; i < size; ++i) b->data[i] = static_cast<unsigned char>(10 + i);
    return id;
  }
  // Lists the buffer's whole size, not just the part written so far, and is empty for an id that
  // has no buffer.
  static std::vector<int> Bytes(int id) {
    IBuffer* b = Buffer_Get(id);
    std::vector<int> out;
    for (int i = 0; b && i < b->size; ++i) out.push_back(b->data[i]);
    return out;
  }
  RunErrorCapture errors_;
};

TEST_F(BufferArguments, CreateTakesSizeTypeAndAlignmentInThatOrder) {
  // Three different figures, so any swap shows. As 13 is not a multiple of 4, it also shows that
  // the size is not rounded up to the alignment.
  const int id = static_cast<int>(CallBuiltin("buffer_create", {13, BUFFER_WRAP, 4}).Real());
  IBuffer* b = Buffer_Get(id);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(13, b->size);
  EXPECT_EQ(BUFFER_WRAP, b->type);
  EXPECT_EQ(4, b->alignment);
  EXPECT_EQ(13, CallBuiltin("buffer_get_size", {id}).Real());
  // The alignment's bounds: 1 and 1024 are taken, 0 and 1025 refused.
  for (int alignment : {1, 1024}) {
    SCOPED_TRACE(alignment);
    EXPECT_GE(CallBuiltin("buffer_create", {8, BUFFER_GROW, alignment}).Real(), 0);
  }
  for (int alignment : {0, 1025}) {
    SCOPED_TRACE(alignment);
    // Cleared on each round, so the message must come from this alignment and not from the one
    // before.
    errors_.Clear();
    EXPECT_EQ(-1, CallBuiltin("buffer_create", {8, BUFFER_GROW, alignment}).Real());
    EXPECT_EQ("buffer_create: Illegal alignment size", errors_.Last());
  }
  errors_.Clear();
  EXPECT_GE(CallBuiltin("buffer_create", {1, BUFFER_GROW, 1}).Real(), 0);
  EXPECT_TRUE(errors_.Empty()) << errors_.Last();
}

TEST_F(BufferArguments, PokeAndPeekTakeOffsetThenTypeThenValue) {
  const int id = Counting(12);
  // The value is stored low byte first, 0x34 at offset 5 and 0x12 at offset 6. The odd offset is
  // taken as it is, with no rounding to the two-byte type.
  CallBuiltin("buffer_poke", {id, 5, static_cast<int>(BufferDataType::U16), 0x1234});
  EXPECT_EQ((std::vector<int>{10, 11, 12, 13, 14, 0x34, 0x12, 17, 18, 19, 20, 21}), Bytes(id));
  EXPECT_EQ(0x1234, CallBuiltin("buffer_peek", {id, 5, static_cast<int>(BufferDataType::U16)}).Real());
  EXPECT_EQ(13, CallBuiltin("buffer_peek", {id, 3, static_cast<int>(BufferDataType::U8)}).Real());
  EXPECT_EQ(0, CallBuiltin("buffer_tell", {id}).Real());  // neither moves the position
}

TEST_F(BufferArguments, WriteReadSeekAndTellMoveThePosition) {
  const int id = Counting(12);
  // A write that succeeds answers 0, not the number of bytes written.
  EXPECT_EQ(0, CallBuiltin("buffer_write", {id, static_cast<int>(BufferDataType::U8), 200}).Real());
  EXPECT_EQ(1, CallBuiltin("buffer_tell", {id}).Real());
  EXPECT_EQ(200, Bytes(id)[0]);
  // Origin 1 counts from the position, 2 back from the end, 0 from the start.
  EXPECT_EQ(4, CallBuiltin("buffer_seek", {id, 1, 3}).Real());
  // The write left the position at 1, so seeking 3 on lands at 4, where the byte is 14; the read
  // then moves the position to 5.
  EXPECT_EQ(14, CallBuiltin("buffer_read", {id, static_cast<int>(BufferDataType::U8)}).Real());
  // Three back from the end of 12 bytes is offset 9, which holds 19.
  EXPECT_EQ(9, CallBuiltin("buffer_seek", {id, 2, 3}).Real());
  EXPECT_EQ(19, CallBuiltin("buffer_read", {id, static_cast<int>(BufferDataType::U8)}).Real());
  EXPECT_EQ(2, CallBuiltin("buffer_seek", {id, 0, 2}).Real());
  EXPECT_EQ(12, CallBuiltin("buffer_read", {id, static_cast<int>(BufferDataType::U8)}).Real());
  EXPECT_TRUE(errors_.Empty()) << errors_.Last();
}

TEST_F(BufferArguments, FillTakesOffsetTypeValueAndSize) {
  const int id = Counting(10);
  // Offsets 2, 3 and 4 are filled. The value 7 lies outside the 10 to 19 the buffer starts with,
  // so each byte touched stands out.
  CallBuiltin("buffer_fill", {id, 2, static_cast<int>(BufferDataType::U8), 7, 3});
  EXPECT_EQ((std::vector<int>{10, 11, 7, 7, 7, 15, 16, 17, 18, 19}), Bytes(id));
}

TEST_F(BufferArguments, CopyTakesSourceOffsetSizeDestinationAndItsOffset) {
  const int from = Counting(8);
  const int to = static_cast<int>(CallBuiltin("buffer_create", {8, BUFFER_FIXED, 1}).Real());
  // Three bytes from offset 1, namely 11, 12 and 13, land at offsets 4 to 6 of the destination.
  CallBuiltin("buffer_copy", {from, 1, 3, to, 4});
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 11, 12, 13, 0}), Bytes(to));
  EXPECT_EQ((std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17}), Bytes(from));
  errors_.Clear();
  // The two ranges, 0 to 1 and 4 to 5, do not overlap, yet the copy is refused: it is the same
  // buffer that counts, not the overlap.
  CallBuiltin("buffer_copy", {from, 0, 2, from, 4});
  EXPECT_EQ("Source and Destination buffers can't be the same", errors_.Last());
  EXPECT_EQ((std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17}), Bytes(from));
}

TEST_F(BufferArguments, ResizeTakesTheNewSize) {
  const int id = Counting(6, BUFFER_GROW);
  // Growing from 6 to 9 bytes keeps the old contents and fills the new tail with zeros.
  CallBuiltin("buffer_resize", {id, 9});
  EXPECT_EQ((std::vector<int>{10, 11, 12, 13, 14, 15, 0, 0, 0}), Bytes(id));
}

TEST_F(BufferArguments, SaveAndLoadTakeTheirOffsetsAndSizesInOrder) {
  const int id = Counting(8);
  CallBuiltin("buffer_save", {id, "whole.bin"});
  // The length is given with the literal so the comparison covers exactly eight bytes. Among them
  // are 0x0a and 0x0d, which a file written in text mode could change on some platforms.
  EXPECT_EQ(std::string("\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11", 8), ReadTestFile(Save("whole.bin")));
  CallBuiltin("buffer_save_ext", {id, "part.bin", 2, 3});
  EXPECT_EQ(std::string("\x0c\x0d\x0e", 3), ReadTestFile(Save("part.bin")));

  // The load makes a new buffer as large as the file and answers its id.
  const int loaded = static_cast<int>(CallBuiltin("buffer_load", {"whole.bin"}).Real());
  EXPECT_EQ((std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17}), Bytes(loaded));

  // load_ext: the file whole at the offset given.
  const int ext = static_cast<int>(CallBuiltin("buffer_create", {8, BUFFER_FIXED, 1}).Real());
  // The file is three bytes long, so offsets 4 to 6 are written and the zeros around them stay.
  CallBuiltin("buffer_load_ext", {ext, "part.bin", 4});
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 12, 13, 14, 0}), Bytes(ext));

  // load_partial: from the file's offset, so many bytes, to the buffer's offset.
  const int partial = static_cast<int>(CallBuiltin("buffer_create", {8, BUFFER_FIXED, 1}).Real());
  // Skips one byte of the file, takes two, 11 and 12, and puts them at offsets 5 and 6.
  CallBuiltin("buffer_load_partial", {partial, "whole.bin", 1, 2, 5});
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 11, 12, 0}), Bytes(partial));
  EXPECT_TRUE(errors_.Empty()) << errors_.Last();
}

// Digests and base64 of a range equal those of a buffer holding only that range.
TEST_F(BufferArguments, DigestsAndBase64TakeOffsetThenSize) {
  const int id = Counting(10);
  const int range = static_cast<int>(CallBuiltin("buffer_create", {3, BUFFER_FIXED, 1}).Real());
  // Holds 12, 13 and 14, the same bytes the counting buffer has from offset 2.
  for (int i = 0; i < 3; ++i) Buffer_Get(range)->data[i] = static_cast<unsigned char>(12 + i);
  for (const char* name : {"buffer_md5", "buffer_sha1", "buffer_base64_encode"}) {
    SCOPED_TRACE(name);
    const std::string whole = CallBuiltin(name, {range, 0, 3}).Text();
    // Without this, two calls that both failed with an empty text would pass as equal.
    EXPECT_FALSE(whole.empty());
    EXPECT_EQ(whole, CallBuiltin(name, {id, 2, 3}).Text());
    // Offset and size swapped would cover only 13 and 14, so the result has to differ.
    EXPECT_NE(whole, CallBuiltin(name, {id, 3, 2}).Text());
  }
  // The bytes 0x0c 0x0d 0x0e split into the six-bit groups 3, 0, 52 and 14, which are D, A, 0 and
  // O; three bytes need no padding.
  EXPECT_EQ("DA0O", CallBuiltin("buffer_base64_encode", {id, 2, 3}).Text());
  // decode_ext writes the decoded bytes at the offset given.
  const int into = static_cast<int>(CallBuiltin("buffer_create", {8, BUFFER_FIXED, 1}).Real());
  CallBuiltin("buffer_base64_decode_ext", {into, "DA0O", 3});
  EXPECT_EQ((std::vector<int>{0, 0, 0, 12, 13, 14, 0, 0}), Bytes(into));
  // Unlike decode_ext this makes its own buffer, so the id is asserted to be live before its data
  // is read.
  const int decoded = static_cast<int>(CallBuiltin("buffer_base64_decode", {"DA0O"}).Real());
  ASSERT_NE(nullptr, Buffer_Get(decoded));
  EXPECT_EQ(12, Buffer_Get(decoded)->data[0]);
  EXPECT_EQ(14, Buffer_Get(decoded)->data[2]);
}

TEST_F(BufferArguments, SizeofAndAddressAndExists) {
  const struct {
    BufferDataType type;
    int size;
  } rows[] = {{BufferDataType::U8, 1},  {BufferDataType::S8, 1},   {BufferDataType::U16, 2},   {BufferDataType::S16, 2},
              {BufferDataType::U32, 4}, {BufferDataType::S32, 4},  {BufferDataType::F32, 4},   {BufferDataType::F64, 8},
              {BufferDataType::Bool, 1}, {BufferDataType::U64, 8}, {BufferDataType::String, 0}};
  // A string has no fixed length, so its size is given as 0.
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.type));
    EXPECT_EQ(row.size, CallBuiltin("buffer_sizeof", {static_cast<int>(row.type)}).Real());
  }
  const int id = Counting(4);
  const TestValue address = CallBuiltin("buffer_get_address", {id});
  EXPECT_EQ(KIND_PTR, address.Kind());
  // The script gets the buffer's own storage, not a copy, so the pointer is good only as long as
  // that storage is.
  EXPECT_EQ(Buffer_Get(id)->data, address.get()->ptr);
  EXPECT_EQ(1.0, CallBuiltin("buffer_exists", {id}).Real());
  CallBuiltin("buffer_delete", {id});
  EXPECT_EQ(0.0, CallBuiltin("buffer_exists", {id}).Real());
  errors_.Clear();
  // Asking for the address of a deleted buffer raises an error, whereas buffer_exists just answers
  // 0 for it.
  CallBuiltin("buffer_get_address", {id});
  EXPECT_EQ("buffer_get_address: Illegal Buffer Index", errors_.Last());
}

}  // namespace
