// Replays the binding-file fuzzers' seeds under the sanitizers: garbage lines, huge numbers,
// binary bytes, missing line ends and incomplete default files are all read without harm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls_fixture.h"
#include "support/fuzz_corpus.h"
#include "tests/fuzz/controls_file_fuzz_body.h"

namespace {

// One session for both kinds of seed, in turn, as the fuzzers run them: no seed may leave
// anything behind that the next one would trip over.
TEST(ControlsFileCorpus, SeedsLeaveACompleteTableAndNoError) {
  const std::vector<CorpusSeed> players = FuzzCorpus_Read("controls_file");
  const std::vector<CorpusSeed> defaults = FuzzCorpus_Read("default_controls");
  ASSERT_GE(players.size(), 6u);
  ASSERT_GE(defaults.size(), 4u);
  controls_file_fuzz::Session session(ControlsTest::ShippedDefaultsText());
  for (int round = 0; round < 2; ++round) {
    for (const CorpusSeed& seed : players) {
      SCOPED_TRACE("player's file " + seed.name);
      ASSERT_FALSE(seed.bytes.empty());
      const controls_file_fuzz::Outcome outcome =
          session.RunPlayerFile(seed.bytes.data() + 1, seed.bytes.size() - 1, (seed.bytes[0] & 1) != 0);
      EXPECT_TRUE(outcome.ran);
      EXPECT_EQ(outcome.broken, "");
      EXPECT_FALSE(outcome.gameEnded);
    }
    for (const CorpusSeed& seed : defaults) {
      SCOPED_TRACE("default file " + seed.name);
      const controls_file_fuzz::Outcome outcome = session.RunDefaultFile(seed.bytes.data(), seed.bytes.size());
      EXPECT_TRUE(outcome.ran);
      EXPECT_EQ(outcome.broken, "");
      // Only a default file without every control ends the game.
      EXPECT_EQ(outcome.gameEnded, seed.name != "reversed_lf");
    }
  }
}

}  // namespace
