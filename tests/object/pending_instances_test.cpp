// The pending lists add a pointer only once, keep the order of first adding, and a long list answers
// from its index exactly as a short one answers by its scan, through removals and clearing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "object/pending_instances.h"

namespace {

std::vector<void*> Items(const PtrArray& a) { return std::vector<void*>(a.items, a.items + a.count); }

void* P(int n) { return reinterpret_cast<void*>(static_cast<uintptr_t>(0x1000 + n * 16)); }

// Each count is on one side of the length from which the index is kept, or well past it.
class PendingListTest : public testing::TestWithParam<int> {
 protected:
  ~PendingListTest() override { PtrArray_Free(&list_); }
  PtrArray list_;
};

TEST_P(PendingListTest, EachPointerOnceInTheOrderFirstAdded) {
  const int n = GetParam();
  std::vector<void*> expected;
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < n; ++i) {
      PtrArray_AddUnique(&list_, P(i));
      if (round == 0) expected.push_back(P(i));
    }
  EXPECT_EQ(Items(list_), expected);
  // Out of the middle, the rest close up; added again, it goes to the end, once.
  PtrArray_Remove(&list_, P(n / 2));
  expected.erase(std::find(expected.begin(), expected.end(), P(n / 2)));
  EXPECT_EQ(Items(list_), expected);
  PtrArray_AddUnique(&list_, P(n / 2));
  PtrArray_AddUnique(&list_, P(n / 2));
  PtrArray_AddUnique(&list_, P(0));
  expected.push_back(P(n / 2));
  EXPECT_EQ(Items(list_), expected);
  // Removing what is not there changes nothing.
  PtrArray_Remove(&list_, P(n + 5));
  EXPECT_EQ(Items(list_), expected);
  PtrArray_Clear(&list_);
  EXPECT_EQ(list_.count, 0);
  PtrArray_AddUnique(&list_, P(1));
  PtrArray_AddUnique(&list_, P(1));
  EXPECT_EQ(Items(list_), std::vector<void*>{P(1)});
}

INSTANTIATE_TEST_SUITE_P(Lengths, PendingListTest, testing::Values(3, 63, 64, 65, 1000, 5000));

}  // namespace

namespace {

// The index of a long list is the smallest power of two of at least 256 slots that gives four per
// entry when it is built, and is built again only once the entries fill half of it: memory grows
// with the list by doubling, never by more.
TEST(PendingListIndex, IsTheSmallestPowerOfTwoOfFourSlotsAnEntryAndGrowsAtHalfFull) {
  PtrArray list;
  std::vector<int> things(600);
  struct Row {
    int count, slots;  // after that many entries; 0 slots for no index
  };
  const Row rows[] = {{63, 0}, {64, 256}, {65, 256}, {128, 256}, {129, 1024}, {256, 1024}, {257, 1024}, {512, 1024}, {513, 4096}};
  size_t next = 0;
  for (const Row& r : rows) {
    while (list.count < r.count) PtrArray_AddUnique(&list, &things[next++]);
    EXPECT_EQ(r.slots, list.index ? list.indexMask + 1 : 0) << r.count << " entries";
  }
  // Every entry is still found once: adding them again changes nothing.
  for (size_t i = 0; i < next; ++i) PtrArray_AddUnique(&list, &things[i]);
  EXPECT_EQ(513, list.count);
  PtrArray_Free(&list);
}

}  // namespace
