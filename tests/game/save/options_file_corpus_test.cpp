// Replays the options reader fuzzer's seeds under the sanitizers, on one session as the fuzzer runs
// them, and checks what the game reads from each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/options_file_fuzz_body.h"

namespace {

TEST(OptionsFileCorpus, SeedsGiveTheirVolumeAndSlot) {
  const struct {
    const char* seed;
    double volume;
    const char* folder;
  } cases[] = {
      // Damaged files are set aside unread: the values start-up gave stand.
      {"bom_lone_cr", 0.1, "Galaxy 2\\"},    // lone CRs end no line: the file is one cut line
      {"cut", 0.1, "Galaxy 2\\"},            // cut within a key
      {"outside_slots", 0.1, "Galaxy 2\\"},  // "room_speed = abc" is no number
      {"saved", 0.2, "Galaxy 3\\"},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("options_file");
  ASSERT_EQ(seeds.size(), std::size(cases));
  options_file_fuzz::Session session;
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const options_file_fuzz::Read got = session.Options(seeds[i].bytes.data(), seeds[i].bytes.size());
    EXPECT_EQ(got.broken, "");
    EXPECT_DOUBLE_EQ(got.volume, cases[i].volume);
    EXPECT_EQ(got.folder, cases[i].folder);
  }
}

}  // namespace
