// Replays the galaxy picture fuzzer's seeds under the sanitizers, on one session as the fuzzer
// runs them, through the runner's own sprite loading: which of them give the slot a picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/galaxy_thumbnail_fuzz_body.h"

namespace {

TEST(GalaxyThumbnailCorpus, ASlotShowsItsPictureOrThePlaceholder) {
  const struct {
    const char* seed;
    bool picture;
    int32_t width;
  } cases[] = {
      {"claims_huge", false, 1},  // a header far larger than any picture the runner takes
      {"cut_short", false, 1},
      {"empty", false, 1},
      {"not_a_picture", false, 1},
      {"picture", true, 6},
      {"zero_wide", false, 1},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("galaxy_thumbnail");
  ASSERT_EQ(seeds.size(), std::size(cases));
  galaxy_thumbnail_fuzz::Session session;
  // Each seed twice: the second load replaces the first's picture.
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < seeds.size(); ++i) {
      SCOPED_TRACE(seeds[i].name);
      ASSERT_EQ(seeds[i].name, cases[i].seed);
      const galaxy_thumbnail_fuzz::Read got = session.Thumbnail(seeds[i].bytes.data(), seeds[i].bytes.size());
      EXPECT_EQ(got.broken, "");
      EXPECT_EQ(got.picture, cases[i].picture);
      EXPECT_EQ(got.width, cases[i].width);
    }
  }
}

}  // namespace
