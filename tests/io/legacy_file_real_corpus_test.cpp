// Replays the older file builtins' fuzzer seeds under the sanitizers, on one session as the fuzzer
// runs them, and checks the reals each gives.
#include <gtest/gtest.h>

#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/legacy_file_real_fuzz_body.h"

namespace {

TEST(LegacyFileRealCorpus, SeedsGiveTheirReals) {
  const struct {
    const char* seed;
    std::vector<double> reals;
    bool ended;
  } cases[] = {
      // A real read at a sign and dot without digits gives 0 and the line read after it moves on.
      {"mixed_ops", {300000, 0}, true},
      // A byte that begins no number stops the reals there: the file never ends by reals alone.
      {"no_number", {}, false},
      {"real_then_line", {1.5, 2.25, -8}, true},
      // The read that finds only the end gives 0 and sets it.
      {"reals_only", {12, -3.5, 400, 0.5, 7, 0.001, 0}, true},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("legacy_file_real");
  ASSERT_EQ(seeds.size(), std::size(cases));
  legacy_file_real_fuzz::Session session;
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const legacy_file_real_fuzz::Read got = session.FuzzOne(seeds[i].bytes.data(), seeds[i].bytes.size());
    EXPECT_EQ(got.broken, "");
    EXPECT_EQ(got.ended, cases[i].ended);
    if (cases[i].ended) {
      EXPECT_EQ(got.reals, cases[i].reals);
    } else {
      ASSERT_FALSE(got.reals.empty());
      for (double r : got.reals) EXPECT_EQ(r, 0);
    }
  }
}

}  // namespace
