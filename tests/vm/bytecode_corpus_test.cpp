// Replays the bytecode fuzzer's seeds under the sanitizers: which the check accepts.
#include <gtest/gtest.h>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/bytecode_fuzz_body.h"

namespace {

TEST(BytecodeCorpus, SeedsAreAcceptedOrRefusedAsNamed) {
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("bytecode");
  ASSERT_EQ(seeds.size(), 5u);
  for (const CorpusSeed& seed : seeds) {
    SCOPED_TRACE(seed.name);
    const bool accepted = seed.name.rfind("accepted_", 0) == 0;
    EXPECT_EQ(bytecode_fuzz::FuzzOne(seed.bytes.data(), seed.bytes.size()), accepted);
  }
}

}  // namespace
