// Row extents of a hull: each row's port-most and starboard-most module, the trimming of FirstRow
// and LastRow to the rows in use, and the edge queries built on them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "hull_fixture.h"

using namespace game;

namespace hull_row_extents_test_local {

class RowExtentsTest : public HullTest {
 protected:
  // A ship whose grid holds a module at every 'o' of the layout (fore row first, port column on
  // the left, the last line being row 0), with the hull rows and columns given.
  void Build(const std::vector<std::string>& layout, int firstRow, int lastRow, int firstColumn, int lastColumn) {
    const int rows = static_cast<int>(layout.size()), columns = static_cast<int>(layout[0].size());
    EmptyShip(rows, columns);
    for (int line = 0; line < rows; ++line)
      for (int c = 0; c < columns; ++c)
        if (layout[line][c] == 'o') AddModule(rows - 1 - line, c, oStandardModule);
    Ship(iv::FirstRow) = firstRow;
    Ship(iv::LastRow) = lastRow;
    Ship(iv::FirstColumn) = firstColumn;
    Ship(iv::LastColumn) = lastColumn;
    // What the rows held before the scan, to see which rows it reaches.
    for (int r = 0; r < rows; ++r) {
      Ship(iv::FirstColumnInRow)[r] = -9;
      Ship(iv::LastColumnInRow)[r] = -9;
    }
  }
  std::pair<double, double> Extents(int row) const {
    return {Value(Ship(iv::FirstColumnInRow)[row]).Real(), Value(Ship(iv::LastColumnInRow)[row]).Real()};
  }
};

TEST_F(RowExtentsTest, ScanTrimsTheRowsAndGivesEachRowItsOutermostModules) {
  struct Case {
    const char* what;
    std::vector<std::string> layout;
    double firstRow, lastRow;                 // after the scan
    std::vector<std::pair<double, double>> extents;  // rows 1 to 5
  };
  const Case cases[] = {
      {"a full hull", {".......", ".ooooo.", ".ooooo.", ".ooooo.", ".ooooo.", ".ooooo.", "......."}, 1, 5,
       {{1, 5}, {1, 5}, {1, 5}, {1, 5}, {1, 5}}},
      {"empty aft rows are inverted and skipped", {".......", ".......", ".ooooo.", "..ooo..", ".......", ".......", "......."},
       3, 4, {{5, 1}, {5, 1}, {2, 4}, {1, 5}, {5, 1}}},
      {"the first empty row ends the scan", {".......", "...o...", ".......", ".ooo...", "..o.o..", ".......", "......."}, 2, 3,
       {{5, 1}, {2, 4}, {1, 3}, {5, 1}, {-9, -9}}},
      {"a row with gaps spans them; a module beyond the hull columns does not count",
       {".......", ".o.o.o.", "...o...", "....o..", ".o...o.", "o......", "......."}, 2, 5,
       {{5, 1}, {1, 5}, {4, 4}, {3, 3}, {1, 5}}},
      {"no module leaves the rows", {".......", ".......", ".......", ".......", ".......", ".......", "......."}, 1, 5,
       {{5, 1}, {5, 1}, {5, 1}, {5, 1}, {5, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(c.layout, 1, 5, 1, 5);
    Run(qsl_Script_FindFirstAndLastColumnsInEachRow, {}, ship_);
    EXPECT_EQ(ShipReal(iv::FirstRow), c.firstRow);
    EXPECT_EQ(ShipReal(iv::LastRow), c.lastRow);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(Extents(r), c.extents[r - 1]) << "row " << r;
  }
}

TEST_F(RowExtentsTest, ModulesOutsideTheHullColumnsAreNotScanned) {
  Build({".......", "o.....o", ".ooo...", "......."}, 1, 2, 1, 5);
  Run(qsl_Script_FindFirstAndLastColumnsInEachRow, {}, ship_);
  EXPECT_EQ(Extents(1), std::make_pair(1.0, 3.0));
  EXPECT_EQ(Extents(2), std::make_pair(5.0, 1.0));
  EXPECT_EQ(ShipReal(iv::LastRow), 1);
}

TEST_F(RowExtentsTest, EdgeQueriesCompareTheModulesColumnWithItsRowsExtents) {
  Build({".......", "...o...", ".ooooo.", "......."}, 1, 2, 1, 5);
  Run(qsl_Script_FindFirstAndLastColumnsInEachRow, {}, ship_);
  struct Case {
    int row, column;
    bool port, starboard;
  };
  const Case cases[] = {{2, 3, true, true}, {1, 1, true, false}, {1, 5, false, true}, {1, 3, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    Value module = Cell(c.row, c.column);
    EXPECT_EQ(Run(qsl_Script_ModuleIsOnPortEdge, {module}, ship_).Real(), c.port ? 1 : 0);
    EXPECT_EQ(Run(qsl_Script_ModuleIsOnStarboardEdge, {module}, ship_).Real(), c.starboard ? 1 : 0);
  }
}

}  // namespace hull_row_extents_test_local
