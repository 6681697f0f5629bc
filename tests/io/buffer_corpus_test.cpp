// Replays the buffer fuzzer's seeds under the sanitizers, with a save area for its loads.
#include "support/fuzz_corpus.h"
#include "support/io_fixture.h"
#include "tests/fuzz/buffer_fuzz_body.h"

namespace {

class BufferCorpus : public IoFixture {};

TEST_F(BufferCorpus, SeedsRunEveryOperation) {
  ASSERT_TRUE(buffer_fuzz::Begin());
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("buffer");
  ASSERT_GE(seeds.size(), 4u);
  for (const CorpusSeed& seed : seeds) {
    SCOPED_TRACE(seed.name);
    const int operations = static_cast<int>((seed.bytes.size() - 3) / 5);
    EXPECT_EQ(operations, buffer_fuzz::FuzzOne(seed.bytes.data(), seed.bytes.size()));
  }
}

}  // namespace
