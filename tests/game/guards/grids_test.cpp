// A ship's two motion-planning grids: points read cells by truncating division, everything off
// the grid is blocked, a closed door blocks only the collision grid, boxes test their corners,
// and rectangles change exactly the cells they cover, less a pixel on the right and bottom.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "game/generated/builtin_variables.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "people_fixture.h"
#include "room/motion_grid.h"

using namespace game;

namespace {

class GuardsGridsTest : public PeopleTest {
 protected:
  bool At(double fore, double starboard) {
    return Run(qsl_Script_CollisionAtShipwisePoint, {fore, starboard, ship_->id}).Real() > 0.5;
  }
  // The cells of a grid that differ between two snapshots.
  static std::set<std::pair<int, int>> Changed(const std::vector<int32_t>& before, CGrid* g) {
    std::set<std::pair<int, int>> cells;
    for (int h = 0; h < g->hcells; ++h)
      for (int v = 0; v < g->vcells; ++v)
        if (before[h * g->vcells + v] != g->At(h, v)) cells.insert({h, v});
    return cells;
  }
  static std::vector<int32_t> Snapshot(CGrid* g) { return std::vector<int32_t>(g->cells, g->cells + g->cellCount); }
};

TEST_F(GuardsGridsTest, APointReadsTheCellOfItsTruncatedCoordinates) {
  // Cell (1, 2) is floor, cell (0, 3) the airlock's gap, column -1 off the grid.
  const struct {
    double fore, starboard;
    bool blocked;
  } cases[] = {
      {40, 70, false},     // column 1, row 2
      {31.9, 70, true},    // column 0, row 2: the aft wall
      {-10, 100, false},   // truncated toward zero: column 0, row 3, the gap
      {-31.9, 100, false}, // still column 0
      {-40, 100, true},    // column -1: off the grid
      {40, -40, true},     // row -1
      {720, 200, false},   // the last floor cell of module 2
      {740, 200, true},    // its fore wall
      {800, 100, true},    // past the ship's length
      {100, 300, true},    // past its width
  };
  for (const auto& c : cases) EXPECT_EQ(At(c.fore, c.starboard), c.blocked) << c.fore << ", " << c.starboard;
}

TEST_F(GuardsGridsTest, AClosedDoorBlocksOnlyTheCollisionGrid) {
  EXPECT_TRUE(At(496, 112));
  EXPECT_TRUE(Run(qsl_Script_CollisionAtShipwisePoint, {496, 112, ship_->id, 0}).Real() > 0.5);
  EXPECT_FALSE(Run(qsl_Script_CollisionAtShipwisePoint, {496, 112, ship_->id, 1}).Real() > 0.5);
  // A wall blocks both.
  EXPECT_TRUE(Run(qsl_Script_CollisionAtShipwisePoint, {0, 0, ship_->id, 1}).Real() > 0.5);
}

TEST_F(GuardsGridsTest, ARoomPointIsSeenInTheShipsFrame) {
  // The ship's anchor is at (1000, 1000) facing 0: fore along x, starboard along y.
  EXPECT_FALSE(Run(qsl_Script_InteriorCollisionAtXY, {1040, 1070, ship_->id}).Real() > 0.5);
  EXPECT_TRUE(Run(qsl_Script_InteriorCollisionAtXY, {1010, 1070, ship_->id}).Real() > 0.5);
}

TEST_F(GuardsGridsTest, ABoxTestsOnlyItsCorners) {
  const struct {
    double fore, starboard, length, width;
    bool blocked;
  } cases[] = {
      {100, 100, 40, 40, false},  // inside module 0
      {215, 100, 20, 20, true},   // its fore corners in the wall from 224
      {240, 112, 40, 20, false},  // in the doorway's gap
      {232, 60, 40, 20, true},    // a fore corner in the wall cell 7
      {250, 60, 80, 20, false},   // corners at fore 210 and 290 free, the wall cells 7 and 8 between
  };
  for (const auto& c : cases)
    EXPECT_EQ(Run(qsl_Script_BoxCollidesWithWalls, {c.fore, c.starboard, c.length, c.width, ship_->id}).Real() > 0.5,
              c.blocked)
        << c.fore << ", " << c.starboard;
}

TEST_F(GuardsGridsTest, ChangingARectangleTouchesExactlyTheCellsItCovers) {
  const struct {
    double block, collision, paths, left, top, right, bottom;
    std::set<std::pair<int, int>> changed;
  } cases[] = {
      // Clearing (0, 0, 64, 64): the right and bottom edges stop a pixel short of columns and row 2.
      {0, 1, 1, 0, 0, 64, 64, {{0, 0}, {0, 1}, {1, 0}}},
      // Blocking floor from (32, 32) to (96, 96): cells 1 to 2 both ways ((1, 1) was just cleared).
      {1, 1, 1, 32, 32, 96, 96, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},
      // Neither grid named: nothing changes.
      {1, 0, 0, 100, 100, 200, 200, {}},
  };
  for (const auto& c : cases) {
    const std::vector<int32_t> collision = Snapshot(Grid(ship_, iv::CollisionGrid));
    const std::vector<int32_t> paths = Snapshot(Grid(ship_, iv::PathfindingGrid));
    Run(qsl_Script_ChangeCollisionGrids, {c.block, c.collision, c.paths, c.left, c.top, c.right, c.bottom, ship_->id});
    EXPECT_EQ(Changed(collision, Grid(ship_, iv::CollisionGrid)), c.changed) << c.left << ", " << c.top;
    EXPECT_EQ(Changed(paths, Grid(ship_, iv::PathfindingGrid)), c.changed) << c.left << ", " << c.top;
    if (c.left == 0) {
      for (int h = 0; h < 2; ++h) {
        for (int v = 0; v < 2; ++v) {
          EXPECT_FALSE(CellBlocked(ship_, iv::CollisionGrid, h, v)) << h << ", " << v;
        }
      }
    }
  }
  // After the first case the four cells of columns 0 to 1 and rows 0 to 1 were all free.
  // One grid at a time.
  const std::vector<int32_t> paths = Snapshot(Grid(ship_, iv::PathfindingGrid));
  Run(qsl_Script_ChangeCollisionGrids, {1, 1, 0, 128, 128, 160, 160, ship_->id});
  EXPECT_TRUE(CellBlocked(ship_, iv::CollisionGrid, 4, 4));
  EXPECT_TRUE(Changed(paths, Grid(ship_, iv::PathfindingGrid)).empty());
}

TEST_F(GuardsGridsTest, ARectangleFromExactlyOneCellChangesThatCellAlone) {
  const std::vector<int32_t> before = Snapshot(Grid(ship_, iv::CollisionGrid));
  Run(qsl_Script_ChangeCollisionGrids, {1, 1, 1, 64, 64, 96, 96, ship_->id});
  EXPECT_EQ(Changed(before, Grid(ship_, iv::CollisionGrid)), (std::set<std::pair<int, int>>{{2, 2}}));
}

}  // namespace
