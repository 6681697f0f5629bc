// The persistent queue of achievement and score posts and its worker.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "io/load_save.h"
#include "main/achievement_cache.h"
#include "support/io_fixture.h"
#include "support/temp_folder.h"

namespace {

// Checks how the queue is read from bytes, written back and drained by a worker that moves one
// step per call. The queue, the worker's state and the service flag outlive a test, so the fixture
// clears them on both sides; a test that expects posts turns the service on itself. Entries come
// in through Load or Add, Step starts a post, Answer gives its result, and the list is checked
// after the Step that follows. These bytes are two entries of ten each: a four-byte little-endian
// type, a zero-ended name and a four-byte value.
const unsigned char kTwoEntries[20] = {0x01, 0x00, 0x00, 0x00, 0x61, 0x00, 0x05, 0x00, 0x00, 0x00,
                                       0x02, 0x00, 0x00, 0x00, 0x62, 0x00, 0x00, 0x00, 0xC0, 0x3F};

class AchievementCache : public IoFixture {
 protected:
  void SetUp() override {
    IoFixture::SetUp();
    AchievementCache_Reset();
    AchievementCache_SetAvailable(false);
  }
  // The queue is cleared while the base fixture still stands, the reverse of the order in SetUp.
  void TearDown() override {
    AchievementCache_Reset();
    AchievementCache_SetAvailable(false);
    IoFixture::TearDown();
  }
  std::string File() const { return Save(AchievementCache_FileName()); }
  // Copies the names in queue order, so a test can compare content and order in one check.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const AchievementCacheEntry* e : AchievementCache_Entries()) names.push_back(e->name);
    return names;
  }
};

TEST_F(AchievementCache, TheFileIsNamedByThePlatformsUser) {
  EXPECT_EQ("playerachievementcache.dat", AchievementCache_FileName());
}

TEST_F(AchievementCache, TwoEntriesRoundTripThroughTheirTwentyBytes) {
  ASSERT_TRUE(WriteTestFile(File(), std::string(reinterpret_cast<const char*>(kTwoEntries), 20)));
  AchievementCache_Load();
  const std::vector<const AchievementCacheEntry*> entries = AchievementCache_Entries();
  ASSERT_EQ(2u, entries.size());
  EXPECT_EQ(1, entries[0]->type);
  EXPECT_EQ("a", entries[0]->name);
  EXPECT_EQ(5u, entries[0]->value);
  EXPECT_EQ(2, entries[1]->type);
  EXPECT_EQ("b", entries[1]->name);
  float score = 0;
  // The value field holds raw bits, and for this entry they are a float: 00 00 C0 3F is
  // 0x3FC00000, which is 1.5. Copying the bytes keeps the bits, where a cast would convert the
  // number.
  std::memcpy(&score, &entries[1]->value, 4);
  EXPECT_EQ(1.5f, score);
  // With the file gone, the bytes compared below can only come from Save and not from the test's
  // own write.
  std::remove(File().c_str());
  AchievementCache_Save();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kTwoEntries), 20), ReadTestFile(File()));
}

TEST_F(AchievementCache, ATruncatedEntryIsDroppedAndThoseBeforeItKept) {
  // The second entry starts at byte 10: type in 10 to 13, name and its zero in 14 and 15, value in
  // 16 to 19. A cut at 19 loses one byte of the value, 16 all of it, 14 the whole name, and 12 and
  // 11 part of the type.
  const std::vector<int> cuts = {19, 16, 14, 12, 11};  // inside the value, the name, the type
  for (int cut : cuts) {
    SCOPED_TRACE(cut);
    const std::vector<AchievementCacheEntry> parsed = AchievementCache_Parse(kTwoEntries, cut);
    ASSERT_EQ(1u, parsed.size());
    EXPECT_EQ("a", parsed[0].name);
  }
  // Nine bytes leave the first entry one short, so nothing is kept.
  EXPECT_TRUE(AchievementCache_Parse(kTwoEntries, 9).empty());
  EXPECT_EQ(2u, AchievementCache_Parse(kTwoEntries, 20).size());
}

// Saving with nothing queued does not write, so it neither empties nor deletes the file.
TEST_F(AchievementCache, AnEmptyListLeavesAnEarlierFileAsItWas) {
  ASSERT_TRUE(WriteTestFile(File(), "old"));
  AchievementCache_Save();
  EXPECT_EQ("old", ReadTestFile(File()));
}

TEST_F(AchievementCache, EveryAddRewritesTheFileAndTheListHoldsAtMost2049) {
  AchievementCache_Add(1, "x", 7);
  // The length 10 is given because the text holds zero bytes, at which a plain literal would end.
  EXPECT_EQ(std::string("\x01\0\0\0x\0\x07\0\0\0", 10), ReadTestFile(File()));
  // With "x" that makes 2101 adds, 52 more than the list holds.
  for (int i = 0; i < 2100; ++i) AchievementCache_Add(1, "y", 0);
  EXPECT_EQ(2049, AchievementCache_Count());
}

TEST_F(AchievementCache, WithTheServiceUnavailableTheWorkerNeverMoves) {
  AchievementCache_Add(1, "a", 1);
  for (int i = 0; i < 10; ++i) AchievementCache_Step();
  EXPECT_EQ(ACHIEVEMENT_IDLE, AchievementCache_State());
  EXPECT_TRUE(AchievementCache_Posts().empty());
}

TEST_F(AchievementCache, AnUnknownTypeAtTheHeadIsDroppedAndTheWorkerWaits) {
  AchievementCache_Add(7, "odd", 0);
  AchievementCache_Add(1, "a", 1);
  AchievementCache_SetAvailable(true);
  // One step both removes "odd" without posting it and starts the wait; "a" stays queued.
  AchievementCache_Step();
  EXPECT_EQ(std::vector<std::string>{"a"}, Names());
  EXPECT_EQ(ACHIEVEMENT_WAITING, AchievementCache_State());
  // The countdown is 600 steps; it runs to 0 and the worker goes idle, so the next post starts 602
  // steps after the one that dropped the entry, and not one step before.
  EXPECT_EQ(600, AchievementCache_Countdown());
  for (int i = 0; i < 600; ++i) AchievementCache_Step();
  EXPECT_EQ(ACHIEVEMENT_WAITING, AchievementCache_State()) << "the wait ended early";
  AchievementCache_Step();
  EXPECT_EQ(ACHIEVEMENT_IDLE, AchievementCache_State());
  EXPECT_TRUE(AchievementCache_Posts().empty());
  AchievementCache_Step();  // the 602nd step
  EXPECT_EQ(ACHIEVEMENT_POSTING, AchievementCache_State());
  ASSERT_EQ(1u, AchievementCache_Posts().size());
  EXPECT_EQ("a", AchievementCache_Posts()[0].name);
}

TEST_F(AchievementCache, ATakenPostIsRemovedAndARefusedOneMovesBehindTheOthers) {
  AchievementCache_Add(1, "a", 1);
  AchievementCache_Add(2, "b", 2);
  AchievementCache_Add(3, "c", 3);
  AchievementCache_SetAvailable(true);
  AchievementCache_Step();
  AchievementCache_Answer(false);
  AchievementCache_Step();
  EXPECT_EQ((std::vector<std::string>{"b", "c", "a"}), Names());
  // The file is parsed again to show that the new order was saved and not just changed in memory.
  const std::vector<AchievementCacheEntry> onDisk = AchievementCache_Parse(
      reinterpret_cast<const unsigned char*>(ReadTestFile(File()).data()), static_cast<int>(ReadTestFile(File()).size()));
  ASSERT_EQ(3u, onDisk.size());
  EXPECT_EQ("a", onDisk[2].name);
  EXPECT_EQ(600, AchievementCache_Countdown()) << "a refused post waits as long as a dropped one";
  // 600 steps run the countdown to 0 and one more makes the worker idle; only the step after that
  // posts.
  for (int i = 0; i < 600 + 1; ++i) AchievementCache_Step();
  AchievementCache_Step();  // posts "b"
  AchievementCache_Answer(true);
  AchievementCache_Step();
  EXPECT_EQ((std::vector<std::string>{"c", "a"}), Names());
}

}  // namespace
