// Replays the model file fuzzer's seeds (saved models) under the sanitizers.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/model_file_fuzz_body.h"

namespace {

// Runs each saved seed through the fuzzer's own body and compares the number it returns with a
// fixed table row.
TEST(ModelFileCorpus, SavedModelsReadWholeAndRoundTrip) {
  const struct {
    const char* seed;
    size_t commands;
  } cases[] = {{"block", 1}, {"count_beyond_lines", 10}, {"ship", 10}, {"ship_lf_no_last_end", 10}};
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("model_file");
  // The loop indexes cases by seed position, so unequal sizes must stop here; a new seed needs its
  // row at the same position.
  ASSERT_EQ(seeds.size(), std::size(cases));
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    EXPECT_EQ(model_file_fuzz::FuzzOne(seeds[i].bytes.data(), seeds[i].bytes.size()), cases[i].commands);
  }
}

}  // namespace
