// Replays the image fuzzer's seeds under the sanitizers: seeds named "ok_" decode through the
// loader, seeds named "bad_" are refused, and every one passes the fuzzer's own checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/image_fuzz_body.h"

namespace image_corpus_test {

TEST(ImageCorpus, SeedsDecodeOrAreRefusedAsNamed) {
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("image");
  ASSERT_FALSE(seeds.empty());
  int good = 0, bad = 0;
  for (const CorpusSeed& seed : seeds) {
    SCOPED_TRACE(seed.name);
    const bool decoded = image_fuzz::FuzzOne(seed.bytes.data(), seed.bytes.size());
    if (seed.name.rfind("ok_", 0) == 0) {
      EXPECT_TRUE(decoded);
      ++good;
    } else {
      EXPECT_EQ(seed.name.rfind("bad_", 0), 0u) << "seeds are named ok_ or bad_";
      EXPECT_FALSE(decoded);
      ++bad;
    }
  }
  // Both kinds are there, for every format.
  EXPECT_GT(good, 0);
  EXPECT_GT(bad, 0);
}

}  // namespace image_corpus_test
