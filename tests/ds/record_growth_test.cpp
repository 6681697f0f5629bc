// A structure's storage that grows step by step is kept at least half as large again each time it
// must grow, so a long run of small steps reallocates a few dozen times, not once a step: the
// memory a game's lists and queues take (the "Total memory used" line of a memory dump) follows
// from it.
#include <gtest/gtest.h>

#include "core/memory_manager.h"
#include "ds/bucket_hash.h"
#include "ds/ds_record.h"

namespace {

TEST(RecordGrowth, AGrowingBlockIsKeptHalfAsLargeAgainSoSmallStepsRarelyReallocate) {
  ScriptValue* records = nullptr;
  int32_t allocated = 0;
  DSRecords_Grow(&records, &allocated, 16);
  EXPECT_EQ(16, allocated);  // the first block is the size asked for
  DSRecords_Grow(&records, &allocated, 17);
  EXPECT_EQ(24, allocated);  // half as large again as 16
  DSRecords_Grow(&records, &allocated, 20);
  EXPECT_EQ(24, allocated);  // room enough: nothing moves
  DSRecords_Grow(&records, &allocated, 100);
  EXPECT_EQ(100, allocated);  // a step past half again takes what is asked
  int changes = 0;
  for (int32_t count = 116; count <= 16 * 1000; count += 16) {
    const int32_t before = allocated;
    DSRecords_Grow(&records, &allocated, count);
    ASSERT_GE(allocated, count);
    if (allocated != before) {
      ++changes;
      EXPECT_EQ(before + before / 2 >= count ? before + before / 2 : count, allocated) << count;
    }
  }
  EXPECT_LE(changes, 16);
  for (int32_t i = 0; i < allocated; ++i) ASSERT_EQ(0.0, records[i].real) << i;  // grown records are real 0
  DSRecords_Grow(&records, &allocated, 0);
  EXPECT_EQ(0, allocated);
  EXPECT_EQ(nullptr, records);
}

// A map's hash index is let fill to 80% before it doubles: twelve hashes of sixteen slots (75%)
// stay in the first index, the thirteenth (81%) doubles it. The dump's total follows from it.
TEST(RecordGrowth, AHashIndexHoldsTwelveHashesInSixteenSlotsAndDoublesForTheThirteenth) {
  CBucketHash table(64, 8);
  for (uint32_t hash = 1; hash <= 11; ++hash) table.Insert(hash);
  const int64_t eleven = MemoryManager_LargeBytesInUse();
  table.Insert(12);
  EXPECT_EQ(eleven, MemoryManager_LargeBytesInUse());
  table.Insert(13);
  EXPECT_GT(MemoryManager_LargeBytesInUse(), eleven);
  for (uint32_t hash = 1; hash <= 13; ++hash) {
    const HashNode* node = table.FirstWithHash(hash);
    ASSERT_NE(nullptr, node) << hash;
    EXPECT_EQ(hash, node->hash);
  }
}

}  // namespace
