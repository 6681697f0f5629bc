// Grids at the container level: cell layout, clipping of rectangles and disks, the cell
// operations, statistics with their warnings, region copies, sort, shuffle and resize.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>
#include <cstdint>

#include "ds/ds_grid.h"
#include "ds/ds_tables.h"
#include "core/memory_manager.h"
#include "ds_fixture.h"

namespace {

// Drives CDS_Grid2D directly instead of through the builtins. Most tests fill a small grid, run
// one operation and compare the whole grid as a Picture string, so a stray write in any cell shows
// up. FillNumbers stores x + 10y, which lets a number in a picture tell where it came from: 12
// started in column 2 of row 1. Warnings are read from the fixture's ScriptLines, and the shuffle
// tests pass in draw functions whose file-level state must be reset before each use.
class GridTest : public DSTest {};

// Rows top to bottom, cells separated by blanks.
std::string Picture(const CDS_Grid2D& g) {
  std::string out;
  for (int32_t y = 0; y < g.Height(); ++y) {
    if (y > 0) out += "|";
    for (int32_t x = 0; x < g.Width(); ++x) out += (x > 0 ? " " : "") + Describe(g.Cell(x, y));
  }
  return out;
}

void FillNumbers(CDS_Grid2D& g) {
  for (int32_t y = 0; y < g.Height(); ++y)
    for (int32_t x = 0; x < g.Width(); ++x) g.SetCell(x, y, TestValue(x + 10 * y).get());
}

TEST_F(GridTest, CellsAreRowMajorAndStartAsRealZero) {
  CDS_Grid2D g(3, 2);
  EXPECT_EQ("0 0 0|0 0 0", Picture(g));
  g.SetCell(2, 1, TestValue(5).get());
  // Cell (2, 1) of a grid 3 wide lies at 2 + 1 * 3 = 5.
  EXPECT_EQ(5, g.Cells()[5].real);
  // A negative size is taken as 0, and a grid without cells has no cell array.
  CDS_Grid2D negative(-3, 4);
  EXPECT_EQ(0, negative.Width());
  EXPECT_EQ(nullptr, negative.Cells());
}

TEST_F(GridTest, RectanglesClipAndTakeCornersInAnyOrder) {
  CDS_Grid2D g(4, 4);
  // The corners are first put in order, giving x -2 to 5 and y 1 to 5, then clipped to x 0 to 3
  // and y 1 to 3.
  g.ApplyToRegion(GRID_OP_SET, 5, 5, -2, 1, TestValue(1).get());
  EXPECT_EQ("0 0 0 0|1 1 1 1|1 1 1 1|1 1 1 1", Picture(g));
  g.ApplyToRegion(GRID_OP_SET, 7, 7, 9, 9, TestValue(2).get());  // entirely outside: nothing
  EXPECT_EQ("0 0 0 0|1 1 1 1|1 1 1 1|1 1 1 1", Picture(g));
}

TEST_F(GridTest, DiskCoverage) {
  struct Case {
    double xm, ym, r;
    std::string picture;
  };
  // A cell is covered when its squared distance from the centre is at most the squared radius.
  // Radius 1 takes the four neighbours but not the diagonals, at 2. Around (2.5, 2.5) the nearest
  // cells are about 0.71 away, so radius 0.5 takes none.
  std::vector<Case> cases = {
      {2, 2, 1, "0 0 0 0 0|0 0 1 0 0|0 1 1 1 0|0 0 1 0 0|0 0 0 0 0"},
      {2, 2, 0, "0 0 0 0 0|0 0 0 0 0|0 0 1 0 0|0 0 0 0 0|0 0 0 0 0"},
      {2.5, 2.5, 0.5, "0 0 0 0 0|0 0 0 0 0|0 0 0 0 0|0 0 0 0 0|0 0 0 0 0"},
      {-10, 2, 3, "0 0 0 0 0|0 0 0 0 0|0 0 0 0 0|0 0 0 0 0|0 0 0 0 0"},
      {std::nan(""), 2, 3, "0 0 0 0 0|0 0 0 0 0|0 0 0 0 0|0 0 0 0 0|0 0 0 0 0"},
      {0, 0, 1e9, "1 1 1 1 1|1 1 1 1 1|1 1 1 1 1|1 1 1 1 1|1 1 1 1 1"},
  };
  for (auto& c : cases) {
    CDS_Grid2D g(5, 5);
    g.ApplyToDisk(GRID_OP_SET, c.xm, c.ym, c.r, TestValue(1).get());
    EXPECT_EQ(c.picture, Picture(g)) << c.xm << "," << c.ym << " r" << c.r;
  }
}

TEST_F(GridTest, CellOperations) {
  struct Case {
    TestValue cell;
    int op;
    TestValue value;
    std::string expected;
  };
  // Adding joins two texts, but with one text and one number the new value replaces the cell.
  // Multiplying a text leaves it as it is, and so does an operation number that is not known, here
  // 9.
  std::vector<Case> cases = {
      {"a", GRID_OP_ADD, "b", "\"ab\""},  {"a", GRID_OP_ADD, 3, "3"},  {3, GRID_OP_ADD, "a", "\"a\""},
      {"a", GRID_OP_MULTIPLY, 2, "\"a\""}, {3, GRID_OP_ADD, 2, "5"},   {3, GRID_OP_MULTIPLY, 2, "6"},
      {3, GRID_OP_SET, "s", "\"s\""},      {3, 9, 2, "3"},
  };
  for (auto& c : cases) {
    ScriptValue cell;
    ScriptValue_InitUndefined(&cell);
    ScriptValue_Assign(&cell, c.cell.get());
    CDS_Grid2D::ApplyToCell(c.op, &cell, c.value.get());
    EXPECT_EQ(c.expected, Describe(&cell));
    ScriptValue_Release(&cell);
  }
}

TEST_F(GridTest, AddingATextToItselfJoinsBeforeFreeing) {
  CDS_Grid2D g(1, 1);
  g.SetCell(0, 0, TestValue("ab").get());
  // Source and target are the same cell, so releasing its old text before the join would read
  // freed memory.
  g.ApplyGridRegion(GRID_OP_ADD, &g, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ("\"abab\"", Describe(g.Cell(0, 0)));
}

TEST_F(GridTest, SingleCellWriteOutsideIsReportedAndNotWritten) {
  CDS_Grid2D g(4, 4);
  // The first argument is the grid's index as it appears in the message; the grid itself does not
  // know it.
  EXPECT_FALSE(g.ApplyAt(0, GRID_OP_ADD, 4, 0, TestValue(1).get()));
  EXPECT_FALSE(g.ApplyAt(0, GRID_OP_SET, -1, 2, TestValue(1).get()));
  ASSERT_EQ(2u, ScriptLines().size());
  EXPECT_EQ("Grid 0, index out of bounds writing [4,0] - size is [4,4]\n", ScriptLines()[0]);
  EXPECT_EQ("Grid 0, index out of bounds writing [-1,2] - size is [4,4]\n", ScriptLines()[1]);
  EXPECT_EQ("0 0 0 0|0 0 0 0|0 0 0 0|0 0 0 0", Picture(g));
}

TEST_F(GridTest, MaxMinWarnOnMixedKindsByReleaseMode) {
  CDS_Grid2D g(3, 1);
  g.SetCell(0, 0, TestValue(1).get());
  g.SetCell(1, 0, TestValue("x").get());
  g.SetCell(2, 0, TestValue(2).get());
  // With the text between two numbers, the maximum warns once whether the checks are on or off.
  for (bool checks : {true, false}) {
    g_DSGridChecks = checks;
    ScriptLines().clear();
    TestValue out;
    g.GetMax(0, 0, 2, 0, out.get());
    EXPECT_EQ("\"x\"", Describe(out.get()));
    ASSERT_EQ(1u, ScriptLines().size());
    EXPECT_EQ("Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n", ScriptLines()[0]);
  }
  CDS_Grid2D h(2, 1);
  h.SetCell(0, 0, TestValue("x").get());
  h.SetCell(1, 0, TestValue(1).get());
  // With the text first and a number after it, the minimum warns only while the checks are on; the
  // result is 1 both ways.
  for (bool checks : {true, false}) {
    g_DSGridChecks = checks;
    ScriptLines().clear();
    TestValue out;
    h.GetMin(0, 0, 1, 0, out.get());
    EXPECT_EQ("1", Describe(out.get()));
    EXPECT_EQ(checks ? 1u : 0u, ScriptLines().size());
  }
  TestValue untouched("kept");
  h.GetDiskMax(10, 10, 1, untouched.get());  // empty disk: the out value stays
  EXPECT_EQ("kept", untouched.Text());
}

TEST_F(GridTest, SumsAndMeans) {
  CDS_Grid2D g(3, 1);
  g.SetCell(0, 0, TestValue(1).get());
  g.SetCell(1, 0, TestValue("5").get());
  g.SetCell(2, 0, TestValue(3).get());
  TestValue out;
  // The mean leaves texts out of both total and count: (1 + 3) / 2 = 2. The sum below reads "5" as
  // a number and gives 1 + 5 + 3 = 9.
  g.GetMean(0, 0, 2, 0, out.get());
  EXPECT_EQ(2, out.Real());
  g.GetSum(0, 0, 2, 0, out.get());
  EXPECT_EQ(9, out.Real());
  g.GetSum(5, 5, 6, 6, out.get());
  EXPECT_EQ(0, out.Real());
  // This disk covers all three cells, yet its sum is 4: unlike the rectangle sum, it skips the
  // text.
  g.GetDiskSum(1, 0, 1, out.get());
  EXPECT_EQ(4, out.Real());
  g.GetDiskMean(1, 0, 1, out.get());
  EXPECT_EQ(2, out.Real());
  // A disk without cells gives 0 instead of dividing by a count of zero.
  g.GetDiskMean(40, 40, 1, out.get());
  EXPECT_EQ(0, out.Real());
}

TEST_F(GridTest, ValueSearchRunsColumnsFirst) {
  CDS_Grid2D g(4, 4);
  g.SetCell(2, 0, TestValue(7).get());
  g.SetCell(1, 3, TestValue(7).get());
  int32_t x, y;
  // Column 1 is searched to its bottom before column 2 is begun, so (1, 3) is met before (2, 0).
  EXPECT_TRUE(g.FindValue(0, 0, 3, 3, TestValue(7).get(), &x, &y));
  EXPECT_EQ(1, x);
  EXPECT_EQ(3, y);
  EXPECT_FALSE(g.FindValue(0, 0, 3, 3, TestValue(8).get(), &x, &y));
  // A failed search sets both positions to -1 and does not leave the earlier ones standing.
  EXPECT_EQ(-1, x);
  EXPECT_EQ(-1, y);
  EXPECT_TRUE(g.FindValueDisk(2, 0, 0.5, TestValue(7).get(), &x, &y));
  EXPECT_EQ(2, x);
}

TEST_F(GridTest, RegionCopies) {
  struct Case {
    int32_t x1, y1, x2, y2, xpos, ypos;
    std::string picture;
  };
  // Source is the grid itself, cells x + 10y on a 4 x 2 grid.
  std::vector<Case> cases = {
      {0, 0, 2, 1, 1, 0, "0 0 1 2|10 10 11 12"},    // shift right without repeating the first column
      {1, 0, 3, 1, 0, 0, "1 2 3 3|11 12 13 13"},    // shift left
      {0, 0, 3, 0, -2, 1, "0 1 2 3|2 3 12 13"},     // a negative position drops the first columns
      {0, 0, 3, 1, 2, 1, "0 1 2 3|10 11 0 1"},      // clipped at the destination's edge
  };
  for (auto& c : cases) {
    CDS_Grid2D g(4, 2);
    FillNumbers(g);
    // The grid is its own source, so the copying order matters. In the first case, going left to
    // right would read cells already written and spread the 0 along the row. In the third, columns
    // 0 and 1 would land at -2 and -1 and are dropped, so 2 and 3 arrive in columns 0 and 1.
    g.ApplyGridRegion(GRID_OP_SET, &g, c.x1, c.y1, c.x2, c.y2, c.xpos, c.ypos);
    EXPECT_EQ(c.picture, Picture(g)) << c.x1 << " " << c.xpos;
  }
  // Rows moved up or down within one grid, over rows they also read: each source row is read
  // before it is written over, in both directions.
  std::vector<Case> rowCases = {
      {0, 1, 1, 2, 0, 0, "10 11|20 21|20 21"},  // up one row
      {0, 0, 1, 1, 0, 1, "0 1|0 1|10 11"},      // down one row
  };
  for (auto& c : rowCases) {
    CDS_Grid2D g(2, 3);
    FillNumbers(g);
    // Moving down has to start with the lowest row: from the top, row 1 would become "0 1" before
    // being copied, and all three rows would end up the same.
    g.ApplyGridRegion(GRID_OP_SET, &g, c.x1, c.y1, c.x2, c.y2, c.xpos, c.ypos);
    EXPECT_EQ(c.picture, Picture(g)) << c.y1 << " " << c.ypos;
  }
  CDS_Grid2D src(2, 2), dst(3, 3);
  FillNumbers(src);
  dst.ApplyGridRegion(GRID_OP_ADD, &src, 0, 0, 1, 1, 1, 1);
  EXPECT_EQ("0 0 0|0 0 1|0 10 11", Picture(dst));
}

TEST_F(GridTest, ResizeKeepsTheOverlap) {
  CDS_Grid2D g(2, 2);
  FillNumbers(g);
  g.SetCell(1, 0, TestValue("s").get());
  EXPECT_TRUE(g.Resize(3, 1));
  EXPECT_EQ("0 \"s\" 0", Picture(g));
  // 2^40 cells are refused, although a 32-bit product of the sizes would wrap to 0. The grid keeps
  // its size and cells.
  EXPECT_FALSE(g.Resize(1 << 20, 1 << 20));
  EXPECT_EQ(3, g.Width());
}

TEST_F(GridTest, SortByColumnMovesWholeRows) {
  CDS_Grid2D g(2, 3);
  // Each row holds its key as a number and as a text, so a row torn apart by the sort would show.
  int keys[] = {1, 3, 2};
  for (int y = 0; y < 3; ++y) {
    g.SetCell(0, y, TestValue(keys[y]).get());
    g.SetCell(1, y, TestValue(std::to_string(keys[y]).c_str()).get());
  }
  // A negative direction sorts downwards and a positive one upwards.
  g.SortByColumn(0, -1);
  EXPECT_EQ("3 \"3\"|2 \"2\"|1 \"1\"", Picture(g));
  g.SortByColumn(1, 1);
  EXPECT_EQ("1 \"1\"|2 \"2\"|3 \"3\"", Picture(g));
  // A grid 2 wide has neither column 2 nor column -1, so both calls must leave the rows alone.
  g.SortByColumn(2, 1);
  g.SortByColumn(-1, 1);
  EXPECT_EQ("1 \"1\"|2 \"2\"|3 \"3\"", Picture(g));
}

int g_gridDraws = 0;
uint32_t CountingDraw(int32_t n) {
  ++g_gridDraws;
  return 0;
}

TEST_F(GridTest, ShuffleDrawsFourNumbersPerRound) {
  CDS_Grid2D g(1, 1);
  g.SetCell(0, 0, TestValue("only").get());
  g_gridDraws = 0;
  g.Shuffle(CountingDraw);
  // Eight rounds draw their four numbers even for a single cell, where there is nothing to swap.
  EXPECT_EQ(8 * 4, g_gridDraws);
  EXPECT_EQ("\"only\"", Picture(g));
}

std::vector<uint32_t> g_gridScript;
size_t g_gridScriptAt = 0;
// The scripted numbers in turn (x1, x2, y1, y2 of each round), then 0 for ever.
uint32_t ScriptedGridDraw(int32_t) { return g_gridScriptAt < g_gridScript.size() ? g_gridScript[g_gridScriptAt++] : 0; }

// A round swaps its two cells whenever they are two: in one column, in one row, or neither; only a
// cell drawn twice is left.
TEST_F(GridTest, ShuffleSwapsTwoCellsOfOneColumnOrOneRow) {
  const struct {
    int32_t width, height;
    std::vector<uint32_t> draws;
    const char* after;
  } rows[] = {
      {1, 2, {0, 0, 0, 1}, "10|0"},           // one column, two rows
      {2, 1, {0, 1, 0, 0}, "1 0"},            // one row, two columns
      {2, 2, {0, 1, 0, 1}, "11 1|10 0"},      // across both
      {2, 2, {1, 1, 1, 1}, "0 1|10 11"},      // the same cell twice
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.after);
    CDS_Grid2D g(r.width, r.height);
    FillNumbers(g);
    // The script covers the first round only. Draws 0, 1, 0, 1 swap (0, 0) with (1, 1), that is 0
    // with 11; later rounds draw zeros, pick (0, 0) twice and change nothing.
    g_gridScript = r.draws;
    g_gridScriptAt = 0;
    g.Shuffle(ScriptedGridDraw);
    EXPECT_EQ(r.after, Picture(g));
  }
}

TEST_F(GridTest, CopyAndClear) {
  CDS_Grid2D a(2, 1), b(5, 5);
  a.Clear(TestValue("z").get());
  // The target takes the source's size, shrinking from 5 x 5 to 2 x 1.
  b.CopyFrom(&a);
  EXPECT_EQ("\"z\" \"z\"", Picture(b));
  // Copying a grid onto itself must not empty it before reading.
  b.CopyFrom(&b);
  EXPECT_EQ("\"z\" \"z\"", Picture(b));
}

}  // namespace

namespace {

// A grid with one size 0 has no cells, however large the other: nothing scans its columns.
TEST_F(GridTest, EmptyGridsOfHugeWidthScanNothing) {
  // The width is kept although there are no cells, so a loop bounded by the width alone would run
  // two billion times in each call below.
  CDS_Grid2D g(2000000000, 0);
  EXPECT_EQ(2000000000, g.Width());
  g.Clear(TestValue(1).get());
  g.ApplyToRegion(GRID_OP_SET, 0, 0, 2000000000, 5, TestValue(1).get());
  g.ApplyToDisk(GRID_OP_SET, 1e9, 0, 1e9, TestValue(1).get());
  TestValue out;
  g.GetSum(0, 0, 2000000000, 0, out.get());
  EXPECT_EQ(0, out.Real());
  char* text = g.WriteText();
  CDS_Grid2D back(1, 1);
  // The text carries both sizes, so an empty grid comes back with its width.
  EXPECT_EQ(DS_TEXT_OK, back.ReadText(text, false));
  EXPECT_EQ(2000000000, back.Width());
  EXPECT_EQ(0, back.Height());
  MemoryManager_Free(text);
}

}  // namespace
