// Replays the character file fuzzer's seeds under the sanitizers, on one session as the fuzzer runs
// them, and checks what the reader makes of each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/character_file_fuzz_body.h"

namespace {

TEST(CharacterFileCorpus, SeedsGiveTheirItemsMoneyAndMission) {
  const struct {
    const char* seed;
    double inventory, stash, money;
    bool mission;
  } cases[] = {
      {"bad_items", 2, 1, 40, true},       // the unknown object is skipped; no mission block gives the default one
      {"bare_encoded", 0, 0, 0, false},    // the personal mission over: none is read
      {"bom_encoded", 2, 1, 250, true},    // the mark is passed over
      {"cut_plain", 1, 0, 250, true},      // the second item and the stash are cut off
      {"full_encoded", 2, 1, 250, true},
      {"full_plain", 2, 1, 250, true},
      {"lone_cr", 0, 0, 0, true},          // a lone CR ends no line: the header line alone is read
      {"two_types", 1, 1, 40, true},       // a second type in one item block is refused, not a second item
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("character_file");
  ASSERT_EQ(seeds.size(), std::size(cases));
  character_file_fuzz::Session session;
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const character_file_fuzz::Read got = session.CharacterFile(seeds[i].bytes.data(), seeds[i].bytes.size());
    EXPECT_EQ(got.broken, "");
    EXPECT_EQ(got.inventory, cases[i].inventory);
    EXPECT_EQ(got.stash, cases[i].stash);
    EXPECT_EQ(got.money, cases[i].money);
    EXPECT_EQ(got.mission, cases[i].mission);
  }
  // The seeds again, in the other order: nothing one read left behind changes the next.
  for (size_t i = seeds.size(); i-- > 0;) {
    SCOPED_TRACE(seeds[i].name + " again");
    const character_file_fuzz::Read got = session.CharacterFile(seeds[i].bytes.data(), seeds[i].bytes.size());
    EXPECT_EQ(got.broken, "");
    EXPECT_EQ(got.inventory, cases[i].inventory);
    EXPECT_EQ(got.mission, cases[i].mission);
  }
}

// A character read does not hang on the one read before it: each seed on the kept session reads
// as it does on a session of its own.
TEST(CharacterFileCorpus, NoSeedSeesTheOneBeforeIt) {
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("character_file");
  ASSERT_FALSE(seeds.empty());
  std::vector<std::string> kept, fresh;
  FuzzCorpus_KeptAndFresh<character_file_fuzz::Session>(
      seeds,
      [](character_file_fuzz::Session& session, const CorpusSeed& seed) {
        const character_file_fuzz::Read got = session.CharacterFile(seed.bytes.data(), seed.bytes.size());
        return seed.name + ": " + std::to_string(got.inventory) + " items, " + std::to_string(got.stash) + " stashed, " +
               std::to_string(got.money) + " money, " + (got.mission ? "a mission " : "no mission ") + got.broken +
               " " + session.Seen();
      },
      &kept, &fresh);
  EXPECT_EQ(kept, fresh);
}

}  // namespace
