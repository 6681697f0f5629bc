// Replays the store readers' fuzz seeds under the sanitizers and checks what each reads.
#include <gtest/gtest.h>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/store_files_fuzz_body.h"

namespace {

TEST(StoreFilesCorpus, SeedsReadTheirItemsAndEntries) {
  const struct {
    const char* seed;
    size_t read;
  } cases[] = {
      {"cache_truncated", 1}, {"cache_two", 2}, {"item_clamped", 1}, {"item_no_owner", 0}, {"item_public", 1},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("store_files");
  ASSERT_EQ(seeds.size(), std::size(cases));
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    EXPECT_EQ(cases[i].read, store_files_fuzz::FuzzOne(seeds[i].bytes.data(), seeds[i].bytes.size()));
  }
}

}  // namespace
