// Replays the dialog loader fuzzer's seeds (the shipped files and damaged ones) under the
// sanitizers, on one session as the fuzzer runs them, and checks how far a player gets in each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/dialog_file_fuzz_body.h"

namespace {

TEST(DialogFileCorpus, SeedsLoadAndWalkFromTheirStart) {
  const struct {
    const char* seed;
    int blocks, texts, responses;
  } cases[] = {
      // A NUL ends the line the reader gives, so Start's text is blank; its one answer, cut by
      // the NUL before its brace closes, leads to the empty header, which holds nothing.
      {"edge_binary", 2, 0, 1},
      // Two starts: the first stays, and its answer leads on and back.
      {"edge_duplicate_headers", 2, 2, 2},
      {"edge_long_line", 2, 1, 1},
      // No header at all: the lines belong to the empty header, so Start reads as nothing.
      {"edge_no_start", 1, 0, 0},
      // Trimming takes blanks, not tabs: the answer leads to "\tNext\t", which no header names.
      {"edge_tabs_no_final_line_end", 2, 1, 1},
      {"edge_unmatched_brackets", 1, 0, 0},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("dialog_file");
  dialog_file_fuzz::Session session;
  size_t edges = 0, shipped = 0;
  for (const CorpusSeed& seed : seeds) {
    SCOPED_TRACE(seed.name);
    const dialog_file_fuzz::Walk got = session.Load(seed.bytes.data(), seed.bytes.size());
    EXPECT_EQ(got.broken, "");
    if (seed.name.rfind("shipped_", 0) == 0) {
      // A shipped conversation starts with words and lets the player answer.
      EXPECT_GE(got.blocks, 1);
      EXPECT_GE(got.texts, 1);
      EXPECT_GE(got.responses, 1);
      ++shipped;
      continue;
    }
    ASSERT_LT(edges, std::size(cases));
    EXPECT_EQ(seed.name, cases[edges].seed);
    EXPECT_EQ(got.blocks, cases[edges].blocks);
    EXPECT_EQ(got.texts, cases[edges].texts);
    EXPECT_EQ(got.responses, cases[edges].responses);
    ++edges;
  }
  EXPECT_EQ(edges, std::size(cases));
  EXPECT_EQ(shipped, 13u);
}

// A dialog walk does not hang on the file loaded before it: each seed on the kept session walks
// as it does on a session of its own.
TEST(DialogFileCorpus, NoSeedSeesTheOneBeforeIt) {
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("dialog_file");
  ASSERT_FALSE(seeds.empty());
  std::vector<std::string> kept, fresh;
  FuzzCorpus_KeptAndFresh<dialog_file_fuzz::Session>(
      seeds,
      [](dialog_file_fuzz::Session& session, const CorpusSeed& seed) {
        const dialog_file_fuzz::Walk got = session.Load(seed.bytes.data(), seed.bytes.size());
        return seed.name + ": " + std::to_string(got.blocks) + " blocks, " + std::to_string(got.texts) + " texts, " +
               std::to_string(got.responses) + " responses " + got.broken + " " + session.Seen();
      },
      &kept, &fresh);
  EXPECT_EQ(kept, fresh);
}

}  // namespace
