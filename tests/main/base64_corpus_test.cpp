// Replays the base64 fuzzer's seeds under the sanitizers and checks what they decode to.
#include <gtest/gtest.h>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/base64_fuzz_body.h"

namespace {

// Runs each seed through the fuzzer's own body and compares the bytes it returns with a table row.
TEST(Base64Corpus, SeedsDecodeToTheirBytes) {
  const struct {
    const char* seed;
    std::string bytes;
  } cases[] = {
      {"binary", std::string("\x00\xff\x00\x7f\x0f\xbf\xda", 7)},
      {"padded", "Hello, world!"},
      {"stops_at_foreign", "abc"},
      {"unpadded", "ABCDEFG"},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("base64");
  // Seeds and rows are paired by index, so a new seed needs a row at the place where the reader
  // returns it.
  ASSERT_EQ(seeds.size(), std::size(cases));
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    EXPECT_EQ(base64_fuzz::FuzzOne(seeds[i].bytes.data(), seeds[i].bytes.size()), cases[i].bytes);
  }
}

}  // namespace
