// Replays the command-line fuzzer's seeds under the sanitizers and checks what each sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/command_line_fuzz_body.h"

namespace {

// Runs each command-line seed through the fuzzer's own body and checks how many tokens it gives,
// the last of them, and the settings they lead to.
TEST(CommandLineCorpus, SeedsSetTheirSwitchesAndKeepTheirTokens) {
  const struct {
    const char* seed;
    size_t parameters;
    // The last token shows how the end of the line was split: an open quote runs to the end and
    // keeps its blank, as in "/tmp/open quote", and the long token is the same 4095 letters in the
    // list and in returnGame.
    std::string gamePath, returnGame, lastParameter;
  } cases[] = {
      {"control_bytes", 4, "", "", ""},  // the line ends in blanks: one empty token
      {"empty_quotes", 4, "", "", "xy"},
      {"long_token", 2, "", std::string(4095, 'a'), std::string(4095, 'a')},
      {"many_parameters", 100, "", "", "p99"},
      {"player_url", 1, "", "", "ziruroda://join/abc/"},
      {"switch_without_argument", 3, "", "", ""},
      {"switches", 12, "/tmp/my game/data.win", "ret.win", "-noerrors"},
      {"unbalanced_quote", 2, "/tmp/open quote", "", "/tmp/open quote"},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("command_line");
  // Rows are matched to seeds by index, and the fixed indexes 6 and 4 used after the loop rely on
  // the same order.
  ASSERT_EQ(seeds.size(), std::size(cases));
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const command_line_fuzz::Parsed parsed = command_line_fuzz::FuzzOne(seeds[i].bytes.data(), seeds[i].bytes.size());
    // Has to stop the test on a mismatch, since back() on an empty list is undefined.
    ASSERT_EQ(parsed.parameters.size(), cases[i].parameters);
    EXPECT_EQ(parsed.parameters.back(), cases[i].lastParameter);
    EXPECT_EQ(parsed.settings.gamePath, cases[i].gamePath);
    EXPECT_EQ(parsed.settings.returnGame, cases[i].returnGame);
  }
  // The switches of the one seed that has them.
  const command_line_fuzz::Parsed parsed = command_line_fuzz::FuzzOne(seeds[6].bytes.data(), seeds[6].bytes.size());
  EXPECT_TRUE(parsed.settings.noAudio);
  EXPECT_EQ(parsed.settings.debugOverlay, 0);  // -debug after a game path is ignored
  EXPECT_EQ(parsed.settings.sleepMargin, INT32_MAX);
  EXPECT_EQ(parsed.settings.profileDumpFile, "prof.txt");
  EXPECT_EQ(parsed.settings.profileDumpSeconds, 12);
  EXPECT_EQ(parsed.settings.launchArguments, "");
  const command_line_fuzz::Parsed url = command_line_fuzz::FuzzOne(seeds[4].bytes.data(), seeds[4].bytes.size());
  EXPECT_EQ(url.settings.launchArguments, "join/abc");
}

}  // namespace
