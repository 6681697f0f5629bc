// Replays the secure map fuzzer's seeds under the sanitizers and checks the text each hands the
// JSON reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/secure_map_fuzz_body.h"

namespace {

// Feeds each stored seed through FuzzOne and compares both halves of its answer, whether a text
// was handed on and what that text was, with a table row. The rows stand in the order the seeds
// are read, so a new seed needs its row at the matching place.
TEST(SecureMapCorpus, OnlyThisMachinesTagReachesTheJsonReader) {
  const struct {
    const char* seed;
    bool handed;
    std::string text;
  } cases[] = {
      {"foreign_tag", false, ""},
      {"short", false, ""},
      {"tag_only", true, ""},
      {"tagged_json", true, "{ \"a\": 1.000000 }"},
      {"tagged_not_base64", true, ""},
      {"tagged_unpadded", true, "{\"a\":1}"},
      {"tagged_zero_early", true, "{ \"a\""},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("secure_map");
  // Stops here on a count mismatch, since the loop would otherwise index past the table's end.
  ASSERT_EQ(seeds.size(), std::size(cases));
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const secure_map_fuzz::Handed handed = secure_map_fuzz::FuzzOne(seeds[i].bytes.data(), seeds[i].bytes.size());
    EXPECT_EQ(handed.handed, cases[i].handed);
    EXPECT_EQ(handed.text, cases[i].text);
  }
}

}  // namespace
