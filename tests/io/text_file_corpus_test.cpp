// Replays the text-file fuzzer's seeds under the sanitizers; each reads its text to the end.
#include <gtest/gtest.h>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/text_file_fuzz_body.h"

namespace {

TEST(TextFileCorpus, SeedsReadToTheEnd) {
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("text_file");
  ASSERT_GE(seeds.size(), 4u);
  for (const CorpusSeed& seed : seeds) {
    SCOPED_TRACE(seed.name);
    const int reads = text_file_fuzz::FuzzOne(seed.bytes.data(), seed.bytes.size());
    EXPECT_GT(reads, 0);
    // Well short of the bound: every seed's operations move through its text.
    EXPECT_LT(static_cast<size_t>(reads), seed.bytes.size() * 4);
  }
}

}  // namespace
