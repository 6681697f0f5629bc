// Replays the saved-globals fuzzer's seeds under the sanitizers: the game's own saves load
// whole, the damaged ones are refused without harm.
#include <gtest/gtest.h>

#include "support/fuzz_corpus.h"
#include "support/run_error_capture.h"
#include "tests/fuzz/saved_globals_fuzz_body.h"

namespace {

TEST(SavedGlobalsCorpus, SeedsLoadOrAreRefused) {
  const struct {
    const char* seed;
    bool loads;
    const char* error;  // the fatal error it reports, if any
  } cases[] = {
      {"flag_count_too_large", false, ""},
      {"globals_and_list", true, ""},
      {"list_cut_short", false, ""},
      {"other_game", false, "Save game format has changed"},
      {"unknown_name_skipped", true, ""},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("saved_globals");
  ASSERT_EQ(seeds.size(), std::size(cases));
  RunErrorCapture errors;
  saved_globals_fuzz::Begin();
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    errors.Clear();
    EXPECT_EQ(cases[i].loads, saved_globals_fuzz::FuzzOne(seeds[i].bytes.data(), seeds[i].bytes.size()));
    EXPECT_EQ(errors.Last(), cases[i].error);
  }
  saved_globals_fuzz::End();
}

}  // namespace
