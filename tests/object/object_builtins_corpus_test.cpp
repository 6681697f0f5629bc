// Replays the built-in objects fuzzer's seeds (the String and JSON table rows) under the
// sanitizers on the real built-in objects, and checks what each gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "js_builtins_fixture.h"
#include "support/fuzz_corpus.h"
#include "tests/fuzz/object_builtins_fuzz_body.h"

namespace {

using ObjectBuiltinsCorpus = JsBuiltins;

TEST_F(ObjectBuiltinsCorpus, SeedsGiveWhatTheRowsSay) {
  // Without a NUL the search text is empty: replace changes nothing and split gives the bytes.
  const std::string deep(50, '[');
  // Points into deep's own buffer, so deep has to stay alive and unchanged while the rows are in
  // use.
  const char* kDeep = deep.c_str();
  const struct {
    const char* seed;
    // Is -1 both when parsing fails and when it succeeds on a bare number: json_number has -1 with
    // an empty error, while {"a": 1} gives 1.
    int jsonMembers;
    // Empty means that no error is expected; "?" means that the text is not compared. Positions
    // count from 0, so the x in {"a": 1} x is at 9.
    const char* jsonError;
    const char* replaced;
    int pieces;
    // The smaller of pieces and 2 in each row: replace_absent, with one piece, stays at 1.
    int limitedPieces;
  } cases[] = {
      {"bad_utf8", -1, "?", "\xed\xa0\xbd\x80\xff", 2, 2},
      {"cyrillic_and_pair", -1, "?", "\xf0\x9f\x98\x80\xd0\xbf\xf0\x9f\x98\x80\xd0\xbf\xd0\xb8", 2, 2},
      {"json_deep", -1, "JSON.parse - unexpected non-whitespace character at pos 32 of input", kDeep, 50, 2},
      {"json_member", 1, "", "{\"a\": 1}", 8, 2},
      {"json_number", -1, "", "\r1\r", 3, 2},
      {"json_stray", -1, "JSON.parse - unexpected non-whitespace character at pos 9 of input", "{\"a\": 1} x", 10, 2},
      {"json_undefined", -1, "JSON.parse - unexpected non-whitespace character at pos 0 of input", "undefined", 9, 2},
      {"replace_absent", -1, "?", "abc", 1, 1},
      {"replace_dollar_last", -1, "?", "ax$c", 2, 2},
      {"replace_template", -1, "?", "a[b]c", 2, 2},
      {"split_both_ends", -1, "?", "a,", 3, 2},
      {"split_bytes", -1, "?", "abc", 3, 2},
      {"split_commas", -1, "?", "ab,c", 3, 2},
      {"trim_spaces", -1, "?", " \t\xc2\xa0x\x0b\xef\xbb\xbf ", 10, 2},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("object_builtins");
  ASSERT_EQ(seeds.size(), std::size(cases));
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    // Rows pair with seeds by position, so a new seed needs its row at the place where the reader
    // returns it.
    ASSERT_EQ(cases[i].seed, seeds[i].name);
    object_builtins_fuzz::Outcome o = object_builtins_fuzz::FuzzOne(seeds[i].bytes.data(), seeds[i].bytes.size(), false);
    EXPECT_EQ(cases[i].jsonMembers, o.jsonMembers);
    if (std::string(cases[i].jsonError) != "?") {
      EXPECT_EQ(cases[i].jsonError, o.jsonError);
    }
    EXPECT_EQ(cases[i].replaced, o.replaced);
    EXPECT_EQ(cases[i].pieces, o.pieces);
    EXPECT_EQ(cases[i].limitedPieces, o.limitedPieces);
  }
}

}  // namespace
