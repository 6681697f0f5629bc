// Replays the decoration-name fuzzer's seeds under the sanitizers, on one session as the fuzzer
// runs them: how many decorations each folder gives and their types and limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/faction_decorations_fuzz_body.h"

namespace {

TEST(FactionDecorationsCorpus, EachNameIsADecorationTypedAndLimitedByItsName) {
  const struct {
    const char* seed;
    int32_t decorations;
    std::vector<std::string> types;  // sorted
    std::vector<double> limits;      // sorted
  } cases[] = {
      // The last line of each seed is empty: a "Deco.png", of type Other and no limit.
      {"not_utf8", 3, {"Medical", "Other", "Security"}, {5, 999, 999}},  // a name of bytes no UTF-8 reader takes
      {"odd_characters", 3, {"Medical", "Other", "Security"}, {5, 999, 999}},  // pattern characters, UTF-8
      {"only_masks", 1, {"Other"}, {999}},  // a mask is no decoration
      {"short", 3, {"Living", "Other", "Other"}, {999, 999, 999}},
      {"typed", 7, {"Big", "Brig", "Living", "Medical", "Other", "Other", "Security"}, {2, 9, 999, 999, 999, 999, 999}},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("faction_decorations");
  ASSERT_EQ(seeds.size(), std::size(cases));
  faction_decorations_fuzz::Session session;
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    faction_decorations_fuzz::Read got = session.Decorations(seeds[i].bytes.data(), seeds[i].bytes.size());
    EXPECT_EQ(got.broken, "");
    EXPECT_EQ(got.decorations, cases[i].decorations);
    std::sort(got.types.begin(), got.types.end());
    std::sort(got.limits.begin(), got.limits.end());
    EXPECT_EQ(got.types, cases[i].types);
    EXPECT_EQ(got.limits, cases[i].limits);
  }
}

}  // namespace
