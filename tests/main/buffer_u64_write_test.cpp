/*
 * Checks that both 64-bit write helpers put their number into the buffer's own scratch value and
 * hand that value to Write. The recording buffer copies kind and number during the call, since the
 * second write reuses the same scratch value.
 */
#include "main/buffer_u64_write.h"

#include <gtest/gtest.h>

#include <vector>
#include <cstdint>

#include "io/buffer.h"

namespace {

class RecordingBuffer : public IBuffer {
 public:
  int Write(BufferDataType type, ScriptValue* value) override {
    types.push_back(type);
    kinds.push_back(value->Kind());
    values.push_back(value->i64);
    passedScratch.push_back(value == &scratch);
    return 0;
  }
  int Read(BufferDataType, ScriptValue*) override { return -1; }
  int Seek(int, int) override { return 0; }
  std::vector<BufferDataType> types;
  std::vector<uint32_t> kinds;
  std::vector<int64_t> values;
  std::vector<bool> passedScratch;
};

TEST(BufferU64Write, WritesThroughTheScratchValueAsType12) {
  RecordingBuffer buffer;
  ASSERT_NE(nullptr, ScriptValue_InitString(&buffer.scratch, "previous"));  // released, not leaked
  IBuffer_WriteU64(&buffer, 0xFFFFFFFFFFFFFFFFull);
  // The low half comes first, so these parts join to 0x0123456789ABCDEF.
  IBuffer_WriteU64Parts(&buffer, 0x89ABCDEFu, 0x01234567u);
  ASSERT_EQ(2u, buffer.types.size());
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(BufferDataType::U64, buffer.types[i]);
    EXPECT_EQ(KIND_INT64, buffer.kinds[i]);
    EXPECT_TRUE(buffer.passedScratch[i]);
  }
  // The field is signed, so 64 set bits read back as -1.
  EXPECT_EQ(-1, buffer.values[0]);
  EXPECT_EQ(0x0123456789ABCDEFll, buffer.values[1]);
  // A null buffer must be accepted without a crash.
  IBuffer_WriteU64(nullptr, 1);
}

}  // namespace
