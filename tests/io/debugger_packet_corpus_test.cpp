// Replays the debugger packet fuzzer's seeds under the sanitizers.
#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "support/io_fixture.h"
#include "tests/fuzz/debugger_packet_fuzz_body.h"

namespace {

class DebuggerPacketCorpus : public IoFixture {};

TEST_F(DebuggerPacketCorpus, SeedsReachTheLinkAsTheirSizeWordsSay) {
  const struct {
    const char* seed;
    int packets;
    bool closed;
  } cases[] = {
      {"batch_empty", 1, false},
      {"batch_two_in_pieces", 1, false},     // two-byte pieces, gathered into one request
      {"count_past_end", 1, false},          // the count is refused, the packet still handled
      {"over_cap", 0, true},
      {"strings_and_pointers", 2, false},
      {"under_header", 0, true},
      {"unframed_then_request", 0, false},   // loose bytes carry what follows in the same read
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("debugger_packet");
  ASSERT_EQ(seeds.size(), std::size(cases));
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const debugger_packet_fuzz::Outcome outcome = debugger_packet_fuzz::FuzzOne(seeds[i].bytes.data(), seeds[i].bytes.size());
    EXPECT_EQ(cases[i].packets, outcome.packets);
    EXPECT_EQ(cases[i].closed, outcome.closed);
  }
}

}  // namespace
