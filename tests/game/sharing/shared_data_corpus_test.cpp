// Replays the shared folder fuzzer's seeds under the sanitizers, on one session as the fuzzer runs
// them, and checks what the game takes from each friend's folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/shared_data_fuzz_body.h"

namespace {

TEST(SharedDataCorpus, SeedsGiveTheirCharactersAndItems) {
  const struct {
    const char* seed;
    double characters, items;
  } cases[] = {
      {"bad_owner", 0, 0},    // an owner that is no store id: nothing of the folder is used
      {"cut", 0, 0},          // cut inside its second line: no persona name, so no owner
      {"full", 1, 1},
      {"huge", 1, 1},         // times used beyond reason is read as a million
      {"no_keys", 0, 0},
      {"path_name", 0, 0},    // a name that could be a path, and rarity -1
      {"rarity_five", 1, 0},  // an empty persona name is a name; rarity 5 is none
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("shared_data");
  ASSERT_EQ(seeds.size(), std::size(cases));
  shared_data_fuzz::Session session;
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const shared_data_fuzz::Read got = session.Folder(seeds[i].bytes.data(), seeds[i].bytes.size());
    EXPECT_EQ(got.broken, "");
    EXPECT_EQ(got.characters, cases[i].characters);
    EXPECT_EQ(got.items, cases[i].items);
  }
}

}  // namespace
