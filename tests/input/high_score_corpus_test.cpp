// Replays the high-score fuzzer's seeds under the sanitizers and checks what each reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/high_score_fuzz_body.h"

namespace {

TEST(HighScoreCorpus, SeedsReadTheirTablesOrNothing) {
  const struct {
    const char* seed;
    bool read;
    std::string firstName;  // of the table read
    int32_t firstScore, secondScore;
  } cases[] = {
      {"cut_in_a_name", false, "", 0, 0},
      {"full_table", true, "Ada", 900, 800},
      {"name_too_long", true, "", 0, 0},  // the reading stops at the name: the table stays as it was
      {"negative_scores", true, "Neg", -5, INT32_MAX},
      {"states_more_than_it_has", false, "", 0, 0},
      {"wrong_magic", false, "", 0, 0},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("high_score");
  ASSERT_EQ(seeds.size(), std::size(cases));
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    HighScoreTable table;
    ASSERT_EQ(high_score_fuzz::FuzzOne(seeds[i].bytes.data(), seeds[i].bytes.size(), &table), cases[i].read);
    if (!cases[i].read) continue;
    EXPECT_EQ(table.places[0].name, cases[i].firstName);
    EXPECT_EQ(table.places[0].score, cases[i].firstScore);
    EXPECT_EQ(table.places[1].score, cases[i].secondScore);
    // A place the file leaves out keeps what the table held.
    EXPECT_EQ(table.places[3].name, seeds[i].name == "full_table" ? "<nobody>" : "kept");
  }
}

}  // namespace
