// Replays the name-list fuzzer's seeds under the sanitizers, on one session as the fuzzer runs them,
// and checks what the game reads from each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/game_lists_fuzz_body.h"

namespace {

TEST(NameListCorpus, SeedsReadOneNameALine) {
  const struct {
    const char* seed;
    int32_t count;
    std::string first;
  } cases[] = {
      {"binary", 2, ""},  // the first name starts with a zero byte; a lone CR ends no line
      {"blank_lines", 4, ""},
      {"crlf", 2, "Ada"},
      {"empty", 0, ""},
      {"no_final_break", 2, "Ada"},
      {"three_names", 3, "Ada"},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("name_list");
  ASSERT_EQ(seeds.size(), std::size(cases));
  game_lists_fuzz::Session session;
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const game_lists_fuzz::Read got = session.NameList(seeds[i].bytes.data(), seeds[i].bytes.size());
    EXPECT_EQ(got.broken, "");
    EXPECT_EQ(got.count, cases[i].count);
    EXPECT_EQ(got.first, cases[i].first);
  }
}

}  // namespace
