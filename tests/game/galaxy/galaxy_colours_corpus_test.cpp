// Replays the galaxy colour whitelist fuzzer's seeds under the sanitizers, on one session as the fuzzer runs them,
// and checks what the game reads from each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/game_lists_fuzz_body.h"

namespace {

TEST(GalaxyColoursCorpus, SeedsCountTheirClosedPairs) {
  const struct {
    const char* seed;
    int32_t count;
    std::string first;
  } cases[] = {
      {"crlf", 1, ""},
      {"garbage", 0, ""},  // "Next " and a line after a zero byte close nothing
      {"missing_values", 1, ""},
      {"next_only", 2, ""},
      {"two_pairs", 2, ""},
      {"unclosed_pair", 0, ""},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("galaxy_colours");
  ASSERT_EQ(seeds.size(), std::size(cases));
  game_lists_fuzz::Session session;
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const game_lists_fuzz::Read got = session.ColourWhitelist(seeds[i].bytes.data(), seeds[i].bytes.size());
    EXPECT_EQ(got.broken, "");
    EXPECT_EQ(got.count, cases[i].count);
    EXPECT_EQ(got.first, cases[i].first);
  }
}

}  // namespace
