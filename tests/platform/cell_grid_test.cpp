// The cells of zero alpha: the rectangles a grid of weighed cells is handed on within, up to the
// bound on them.
#include "platform/video/lazy/cell_coverage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using cell_coverage::CellGrid;

// `rows` rows of cells, row j kept at cells j and j + 2 with one between that changes nothing: two
// runs a row, and every row's runs apart from the others'.
Cells Staircase(int rows, std::vector<PixelRect>* rects) {
  CellGrid grid({0, 0, (rows + 2) * kCell, rows * kCell});
  for (int j = 0; j < rows; ++j) grid.Set(j, j, 2), grid.Set(j + 1, j, 1), grid.Set(j + 2, j, 2);
  rects->clear();
  return grid.Result(rects);
}

TEST(CellGrid, KeptCellsGoAsRunsUpToTheBoundThenOneRunARowThenInPairs) {
  static_assert(kMostCellRects == 16, "the rows below are laid out for a bound of 16");
  struct Case {
    int rows;
    size_t rects;  // how many it goes within
    PixelRect first;
  } cases[] = {
      {1, 2, {0, 0, kCell, kCell}},
      {8, 16, {0, 0, kCell, kCell}},                          // at the bound: each run apart
      {9, 9, {0, 0, 3 * kCell, kCell}},                       // past it: one run a row
      {16, 16, {0, 0, 3 * kCell, kCell}},                     // one a row, at the bound
      {17, 9, {0, 0, 4 * kCell, 2 * kCell}},                  // past it again: rows two by two
  };
  for (const Case& c : cases) {
    std::vector<PixelRect> rects;
    ASSERT_EQ(Staircase(c.rows, &rects), Cells::kWithin) << c.rows;
    EXPECT_EQ(rects.size(), c.rects) << c.rows;
    EXPECT_EQ(rects.front(), c.first) << c.rows;
  }
}

// Three runs a row, each row's apart from the others': past the bound, each row goes as its one run
// from its first kept cell to its last, not as boxes of neighbouring runs paired up.
TEST(CellGrid, PastTheBoundEachRowGoesAsOneRunFromItsFirstKeptCellToItsLast) {
  constexpr int kRows = 6;  // 18 runs, past the bound of 16; six rows within it
  CellGrid grid({0, 0, (kRows + 4) * kCell, kRows * kCell});
  for (int j = 0; j < kRows; ++j)
    for (int k = 0; k < 5; ++k) grid.Set(j + k, j, k % 2 == 0 ? 2 : 1);
  std::vector<PixelRect> rects;
  ASSERT_EQ(grid.Result(&rects), Cells::kWithin);
  ASSERT_EQ(rects.size(), size_t{kRows});
  for (int j = 0; j < kRows; ++j)
    EXPECT_EQ(rects[static_cast<size_t>(j)], (PixelRect{j * kCell, j * kCell, (j + 5) * kCell, (j + 1) * kCell})) << j;
}

}  // namespace
