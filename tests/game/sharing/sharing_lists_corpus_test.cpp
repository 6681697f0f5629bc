// Replays the block list's and the sharing info file's fuzzer seeds under the sanitizers, on one
// session as the fuzzers run them, and checks what the game takes from each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/sharing_lists_fuzz_body.h"

namespace {

TEST(SharingListsCorpus, BlockListSeedsGiveTheirFriends) {
  const struct {
    const char* seed;
    double listed;
    const char* first;
  } cases[] = {
      {"empty", 0, ""},
      // A line cut at a zero byte leaves an id ending in " =", which reads back otherwise once
      // written: the store id among them still comes back.
      {"id_ends_in_separator", 3, "da75"},
      // A line without " = " loses its last character to the key, as every reader's key does;
      // one that starts with it has the empty id.
      {"no_separators", 3, "7656119800000000"},
      {"twice", 2, "76561198000000001"},  // blank lines are passed over; a repeated friend is listed twice
      {"two_friends", 2, "76561198000000001"},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("block_list");
  ASSERT_EQ(seeds.size(), std::size(cases));
  sharing_lists_fuzz::Session session;
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const sharing_lists_fuzz::Read got = session.BlockList(seeds[i].bytes.data(), seeds[i].bytes.size());
    EXPECT_EQ(got.broken, "");
    EXPECT_EQ(got.listed, cases[i].listed);
    EXPECT_EQ(got.first, cases[i].first);
  }
}

TEST(SharingListsCorpus, WorkshopInfoSeedsGiveTheirTimes) {
  const struct {
    const char* seed;
    double modified, upload;
  } cases[] = {
      {"extremes", 0, -5},  // the later line wins; "NaN", what the writer gives no number, reads as 0
      {"no_numbers", -1, 0},  // a key without its " = " is no key; a word reads as 0
      {"whole", 20261231235900, 20261231120000},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("workshop_info");
  ASSERT_EQ(seeds.size(), std::size(cases));
  sharing_lists_fuzz::Session session;
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const sharing_lists_fuzz::Read got = session.WorkshopInfo(seeds[i].bytes.data(), seeds[i].bytes.size());
    EXPECT_EQ(got.broken, "");
    EXPECT_EQ(got.modified, cases[i].modified);
    EXPECT_EQ(got.upload, cases[i].upload);
  }
}

}  // namespace
