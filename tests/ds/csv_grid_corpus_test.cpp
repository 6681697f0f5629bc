// Replays the CSV fuzzer's seeds under the sanitizers and checks the grid each gives.
#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "support/io_fixture.h"
#include "tests/fuzz/csv_grid_fuzz_body.h"

namespace {

class CsvGridCorpus : public IoFixture {};

TEST_F(CsvGridCorpus, SeedsGiveTheirGrids) {
  const struct {
    const char* seed;
    int32_t width, height;
    std::string firstCell;
  } cases[] = {
      {"cr_only", 2, 2, "x"},
      {"empty", -1, -1, ""},
      {"no_line_break", -1, -1, ""},
      {"quoted_fields", 3, 2, "name"},
      {"ragged_rows", 2, 4, "a"},
      {"unclosed_quote", 1, 2, "open,field"},
      {"wide_first_line", -1, -1, ""},  // 4 fields by 4 lines: more cells than its 14 bytes fill
      {"zero_byte_inside", 2, 1, "a"},  // the text ends at the zero byte
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("csv_grid");
  ASSERT_EQ(seeds.size(), std::size(cases));
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const csv_grid_fuzz::Loaded grid = csv_grid_fuzz::FuzzOne(seeds[i].bytes.data(), seeds[i].bytes.size(), save_);
    EXPECT_EQ(grid.width, cases[i].width);
    EXPECT_EQ(grid.height, cases[i].height);
    EXPECT_EQ(grid.firstCell, cases[i].firstCell);
  }
}

}  // namespace
