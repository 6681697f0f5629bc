// Replays the network fuzzer's seeds under the sanitizers.
#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "support/io_fixture.h"
#include "tests/fuzz/net_packet_fuzz_body.h"

namespace {

class NetPacketCorpus : public IoFixture {};

TEST_F(NetPacketCorpus, SeedsDeliverWhatTheirFramingSays) {
  const struct {
    const char* seed;
    int deliveries;
  } cases[] = {
      {"announces_too_much", 0},    // the connection ends before anything is delivered
      {"empty", 0},
      {"framed_two", 3},            // two packets and an empty one
      {"reliable_ack", 17},         // loose bytes, one event for each one-byte read
      {"reliable_data", 19},
      {"short_header_payload", 0},  // still waiting for the rest when the stream ends
      {"unframed", 5},              // five reads of six bytes: one event each
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("net_packet");
  ASSERT_EQ(seeds.size(), std::size(cases));
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const net_packet_fuzz::Outcome outcome = net_packet_fuzz::FuzzOne(seeds[i].bytes.data(), seeds[i].bytes.size());
    EXPECT_EQ(cases[i].deliveries, outcome.deliveries);
  }
}

}  // namespace
