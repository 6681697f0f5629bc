// Replays the JSON fuzzer's seeds under the sanitizers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/json_decode_fuzz_body.h"

namespace {

TEST(JsonDecodeCorpus, SeedsDecodeAndPrintAgain) {
  const struct {
    const char* seed;
    bool map;
    std::string printed;  // the start of the printed form ("": not compared)
  } cases[] = {
      {"array", true, "{ \"default\": [ 1.000000, 2.000000, 3.000000 ] }"},  // integers come back as reals
      {"broken", false, ""},
      {"deep", false, ""},  // too deep for JSON, and its quotes keep it from being taken as words
      {"escapes", false, ""},  // a JSON string: its quotes keep it from being wrapped
      {"not_finite", true, "{ \"default\": [ 5.000000, NaN ] }"},  // printed as it decodes again
      {"object", true, ""},
      {"words", true, "{ \"default\": \"plain words\" }"},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("json_decode");
  ASSERT_EQ(seeds.size(), std::size(cases));
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const std::string printed = json_decode_fuzz::FuzzOne(seeds[i].bytes.data(), seeds[i].bytes.size());
    EXPECT_EQ(cases[i].map, !printed.empty());
    if (!cases[i].printed.empty()) {
      EXPECT_EQ(0u, printed.find(cases[i].printed)) << printed;
    }
  }
}

}  // namespace
