// Replays the galaxy file fuzzer's seeds under the sanitizers, on one session as the fuzzer runs
// them, and checks what the game reads from each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/galaxy_file_fuzz_body.h"

namespace {

TEST(GalaxyFileCorpus, SeedsGiveTheirStationsAndBlobs) {
  const struct {
    const char* seed;
    bool loaded;
    size_t stations, blobs;
  } cases[] = {
      {"bom_cut", false, 0, 0},         // cut within a line: damaged, nothing is read
      {"bom_whole", true, 2, 0},        // the mark is passed over; the header clamped
      {"garbage", false, 2, 0},         // no galaxy file: the galaxy before it stays
      {"lone_cr_clamps", false, 2, 0},  // a lone CR is no line end: one line, not closed, damaged
      {"older_version", false, 2, 0},
      {"small", true, 3, 1},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("galaxy_file");
  ASSERT_EQ(seeds.size(), std::size(cases));
  galaxy_file_fuzz::Session session;
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const galaxy_file_fuzz::Read got = session.GalaxyFile(seeds[i].bytes.data(), seeds[i].bytes.size());
    EXPECT_EQ(got.broken, "");
    EXPECT_EQ(got.loaded, cases[i].loaded);
    EXPECT_EQ(got.stations, cases[i].stations);
    EXPECT_EQ(got.blobs, cases[i].blobs);
  }
}

}  // namespace
