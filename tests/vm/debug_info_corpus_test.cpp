// Replays the debug-information fuzzer's seeds: the written file keeps its table, a damaged one
// keeps none.
#include <gtest/gtest.h>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/debug_info_fuzz_body.h"
#include "tools/container/debug_info_writer.h"

namespace {

TEST(DebugInfoCorpus, SeedsKeepTheirTables) {
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("debug_info");
  ASSERT_EQ(seeds.size(), 2u);
  for (const CorpusSeed& seed : seeds) {
    SCOPED_TRACE(seed.name);
    EXPECT_EQ(debug_info_fuzz::FuzzOne(seed.bytes.data(), seed.bytes.size()), seed.name == "damaged" ? 0 : 1);
  }
}

// The checked-in seed is the writer's output.
TEST(DebugInfoCorpus, TheWrittenSeedIsTheWritersFile) {
  container::DebugInfoDesc d;
  d.lines = {{{0, 0}, {8, 4}, {16, 9}}};
  d.sources = {std::string("a = 1\nb = 2\n")};
  d.instanceNames = {std::string("inst_create")};
  const std::vector<uint8_t> file = container::WriteDebugInfo(d);
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("debug_info");
  ASSERT_EQ(seeds.size(), 2u);
  EXPECT_EQ(seeds[1].name, "written");
  EXPECT_EQ(seeds[1].bytes, file);
}

}  // namespace
