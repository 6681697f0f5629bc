// Replays the challenge file fuzzer's seeds under the sanitizers, on one session as the fuzzer
// runs them, and checks what the three readers take from each.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/challenge_file_fuzz_body.h"

namespace {

TEST(ChallengeFileCorpus, SeedsGiveTheirNameDescriptionAndFaction) {
  const struct {
    const char* seed;
    const char* name;
    const char* description;
    double faction;
  } cases[] = {
      {"cut", "Ada Vo", "", -1},                 // the last line counts though it has no line break
      // "<Character" opens no section; 1e999 is read as the number it names (what shows a faction's
      // name takes only an index of the table).
      {"odd_bytes", " ", "", INFINITY},
      {"whole", "Ada Vos", "Steal the plans", 2},
      {"wrong_sections", " ", "", -1},           // keys count only in their own sections
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("challenge_file");
  ASSERT_EQ(seeds.size(), std::size(cases));
  challenge_file_fuzz::Session session;
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const challenge_file_fuzz::Read got = session.ChallengeFile(seeds[i].bytes.data(), seeds[i].bytes.size());
    EXPECT_EQ(got.broken, "");
    EXPECT_EQ(got.name, cases[i].name);
    EXPECT_EQ(got.description, cases[i].description);
    EXPECT_EQ(got.faction, cases[i].faction);
  }
}

}  // namespace
