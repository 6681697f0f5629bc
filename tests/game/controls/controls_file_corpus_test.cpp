// Replays the binding-file fuzzers' seeds under the sanitizers: garbage lines, huge numbers,
// binary bytes, missing line ends and incomplete default files are all read without harm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls_fixture.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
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

// An input ends with the lines it kept let go, as the shipped defaults left them (none kept), so
// that it holds the memory it began with: the fuzzer runs again, and searches the heap after, any
// input that ends holding more.
TEST(ControlsFileCorpus, APlayersFileLeavesNoKeptLinesBehind) {
  controls_file_fuzz::Session session(ControlsTest::ShippedDefaultsText());
  const std::string text = "<Control>\r\nName = Use\r\nKeyboardButton = 70\r\n" + std::string(300, 'x') + "\n";
  for (const uint8_t readBack : {0, 1}) {
    SCOPED_TRACE(readBack ? "saved and read back" : "read");
    std::vector<uint8_t> bytes(text.begin(), text.end());
    const controls_file_fuzz::Outcome outcome = session.RunPlayerFile(bytes.data(), bytes.size(), readBack != 0);
    EXPECT_EQ(outcome.broken, "");
    EXPECT_TRUE(game::Value(game::On(game::oControls, game::iv::Lines)).IsUndefined());
    EXPECT_EQ(game::On(game::oControls, game::iv::KeyboardButton)[0].Real(), 70);
  }
}

}  // namespace
