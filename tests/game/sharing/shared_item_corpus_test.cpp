// Replays the shared item fuzzer's seeds under the sanitizers, on one session as the fuzzer runs
// them, and checks what the game takes from each friend's item file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/shared_item_fuzz_body.h"

namespace {

TEST(SharedItemCorpus, SeedsGiveTheirRarityAndTheItemsDrawn) {
  const struct {
    const char* seed;
    double rarity;
    bool drawn, unique;
  } cases[] = {
      {"bad_numbers", 9, false, false},   // a rarity beyond the five levels is never listed
      {"gun", 2, true, false},
      {"plain_lines", -1, false, false},  // lines not encoded read as no lines of the file
      {"unique_sword", 4, true, true},
      {"unknown_type", 3, false, false},  // a block of no item the game knows gives none
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("shared_item");
  ASSERT_EQ(seeds.size(), std::size(cases));
  shared_item_fuzz::Session session;
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const shared_item_fuzz::Read got = session.ItemFile(seeds[i].bytes.data(), seeds[i].bytes.size());
    EXPECT_EQ(got.broken, "");
    EXPECT_EQ(got.rarity, cases[i].rarity);
    EXPECT_EQ(got.drawn, cases[i].drawn);
    EXPECT_EQ(got.unique, cases[i].unique);
  }
}

}  // namespace
