// Replays the progress file fuzzer's seeds under the sanitizers, on one session as the fuzzer runs
// them, and checks which unique items each unlocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/progress_file_fuzz_body.h"

namespace {

TEST(ProgressFileCorpus, SeedsUnlockOnlyTheItemsTheirItemsSectionNames) {
  const struct {
    const char* seed;
    std::vector<double> unlocked;
  } cases[] = {
      {"not_base64", {1, 1, 0}},     // plain lines decode to nothing; "NaN" unlocks nothing
      {"outside_items", {1, 1, 0}},  // an item's line outside the items section unlocks nothing
      {"saved", {1, 1, 1}},
      {"unknown_item", {1, 1, 1}},  // a name no item has is passed over
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("progress_file");
  ASSERT_EQ(seeds.size(), std::size(cases));
  progress_file_fuzz::Session session;
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const progress_file_fuzz::Read got = session.Progress(seeds[i].bytes.data(), seeds[i].bytes.size());
    EXPECT_EQ(got.broken, "");
    EXPECT_EQ(got.unlocked, cases[i].unlocked);
  }
}

// Reading never locks what was unlocked before, whatever the file says.
TEST(ProgressFileCorpus, AnUnlockedItemStaysUnlocked) {
  progress_file_fuzz::Session session;
  const std::string text = "<Header>\n\nPEl0ZW1zPg==\nb0V2ZXJ5dGhpbmdHdW4gPSAw\n";  // <Items>, oEverythingGun = 0
  const progress_file_fuzz::Read got =
      session.Progress(reinterpret_cast<const uint8_t*>(text.data()), text.size(), {0, 1, 1});
  EXPECT_EQ(got.broken, "");
  EXPECT_EQ(got.unlocked, (std::vector<double>{0, 1, 1}));
}

}  // namespace
