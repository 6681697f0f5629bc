// Replays the binding-file fuzzer's seeds under the sanitizers: garbage lines, huge numbers,
// binary bytes, missing line ends and incomplete default files are all read without harm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls_fixture.h"
#include "support/fuzz_corpus.h"
#include "tests/fuzz/controls_file_fuzz_body.h"

namespace {

TEST(ControlsFileCorpus, SeedsLeaveACompleteTableAndNoError) {
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("controls_file");
  ASSERT_GE(seeds.size(), 8u);
  const std::string defaults = ControlsTest::ShippedDefaultsText();
  for (const CorpusSeed& seed : seeds) {
    SCOPED_TRACE(seed.name);
    const controls_file_fuzz::Outcome outcome = controls_file_fuzz::FuzzOne(seed.bytes.data(), seed.bytes.size(), defaults);
    EXPECT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.broken, "");
    // Only a default file without every control ends the game.
    const bool incomplete = seed.name.rfind("defaults_", 0) == 0 && seed.name != "defaults_reversed_lf";
    EXPECT_EQ(outcome.gameEnded, incomplete);
  }
}

}  // namespace
