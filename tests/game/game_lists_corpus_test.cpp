// Replays the seeds of the game's list-file fuzzers (a name list, the galaxy colour whitelist)
// under the sanitizers, on one session as the fuzzers run them, and checks what each reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/game_lists_fuzz_body.h"

namespace {

struct Expected {
  const char* seed;
  int32_t count;
  std::string first;
};

template <size_t N>
void Replay(const char* corpus, const Expected (&cases)[N], game_lists_fuzz::Read (game_lists_fuzz::Session::*read)(const uint8_t*, size_t),
            game_lists_fuzz::Session& session) {
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read(corpus);
  ASSERT_EQ(seeds.size(), N);
  for (size_t i = 0; i < N; ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const game_lists_fuzz::Read got = (session.*read)(seeds[i].bytes.data(), seeds[i].bytes.size());
    EXPECT_EQ(got.broken, "");
    EXPECT_EQ(got.count, cases[i].count);
    EXPECT_EQ(got.first, cases[i].first);
  }
}

TEST(GameListsCorpus, NameListsReadOneNameALine) {
  const Expected cases[] = {
      {"binary", 2, ""},  // the first name starts with a zero byte; a lone CR ends no line
      {"blank_lines", 4, ""},
      {"crlf", 2, "Ada"},
      {"empty", 0, ""},
      {"no_final_break", 2, "Ada"},
      {"three_names", 3, "Ada"},
  };
  game_lists_fuzz::Session session;
  Replay("name_list", cases, &game_lists_fuzz::Session::NameList, session);
}

TEST(GameListsCorpus, TheWhitelistCountsClosedPairs) {
  const Expected cases[] = {
      {"crlf", 1, ""},
      {"garbage", 0, ""},
      {"missing_values", 1, ""},
      {"next_only", 2, ""},
      {"two_pairs", 2, ""},
      {"unclosed_pair", 0, ""},
  };
  game_lists_fuzz::Session session;
  Replay("galaxy_colours", cases, &game_lists_fuzz::Session::ColourWhitelist, session);
}

}  // namespace
