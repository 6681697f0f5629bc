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

// Each input starts from the same state whatever ran before it: after any seed, of either kind,
// every seed gives what it gives as the first input of a new session, to the last binding and
// query answer. A seed's run is also the same twice over, so that the test can tell anything.
TEST(ControlsFileCorpus, AnInputGivesTheSameAfterAnyOtherAsAlone) {
  struct Input {
    std::string name;
    bool player;
    std::vector<uint8_t> bytes;
  };
  std::vector<Input> inputs;
  for (const CorpusSeed& seed : FuzzCorpus_Read("controls_file")) inputs.push_back({"player's file " + seed.name, true, seed.bytes});
  for (const CorpusSeed& seed : FuzzCorpus_Read("default_controls")) inputs.push_back({"default file " + seed.name, false, seed.bytes});
  // An empty player's file, and one that changes bindings, read and saved: the next input must
  // not see the change.
  inputs.push_back({"nothing, read", true, std::vector<uint8_t>(1, 0)});
  const std::string rebinding = "<Control>\nName = Use\nKeyboardButton = 71\nMouseButton = 3\n";
  inputs.push_back({"rebinding, read", true, std::vector<uint8_t>(1, 0)});
  inputs.back().bytes.insert(inputs.back().bytes.end(), rebinding.begin(), rebinding.end());
  inputs.push_back({"rebinding, saved and read back", true, std::vector<uint8_t>(1, 1)});
  inputs.back().bytes.insert(inputs.back().bytes.end(), rebinding.begin(), rebinding.end());
  // A player's file is written over the one the last input left (a saved one among them, longer
  // than this): nothing of that one may remain past the end of this one.
  const std::string cut = "<Control>\nName = Use\nKeyboardButton = 7";
  inputs.push_back({"a file cut inside a binding, read", true, std::vector<uint8_t>(1, 0)});
  inputs.back().bytes.insert(inputs.back().bytes.end(), cut.begin(), cut.end());
  ASSERT_GE(inputs.size(), 14u);

  const auto run = [](controls_file_fuzz::Session& session, const Input& input) {
    return input.player ? session.RunPlayerFile(input.bytes.data() + 1, input.bytes.size() - 1, (input.bytes[0] & 1) != 0)
                        : session.RunDefaultFile(input.bytes.data(), input.bytes.size());
  };
  std::vector<controls_file_fuzz::Outcome> alone;
  for (const Input& input : inputs) {
    controls_file_fuzz::Session session(ControlsTest::ShippedDefaultsText());
    session.KeepSeen(true);
    alone.push_back(run(session, input));
    EXPECT_FALSE(alone.back().seen.empty()) << input.name;
    const controls_file_fuzz::Outcome again = run(session, input);
    EXPECT_EQ(again.seen, alone.back().seen) << input.name << ", twice";
  }
  // The rebinding shows in what is seen (the record is not blind to bindings).
  EXPECT_NE(alone[alone.size() - 3].seen, alone[alone.size() - 4].seen);

  controls_file_fuzz::Session session(ControlsTest::ShippedDefaultsText());
  session.KeepSeen(true);
  for (const Input& first : inputs)
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      run(session, first);
      const controls_file_fuzz::Outcome after = run(session, inputs[i]);
      SCOPED_TRACE(inputs[i].name + " after " + first.name);
      EXPECT_EQ(after.broken, alone[i].broken);
      EXPECT_EQ(after.gameEnded, alone[i].gameEnded);
      EXPECT_EQ(after.seen, alone[i].seen);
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
