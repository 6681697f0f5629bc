// A ship's two motion-planning grids in its own frame (fore along x, starboard along y, 32-pixel
// cells from the aft-port corner): CollisionGrid holds everything that stops a person now, closed
// doors included; PathfindingGrid the same without doors, for planning routes through doors a
// walker opens. Points, boxes and rectangles are tested and changed here; everything outside a
// grid counts as blocked, because the grid answers -1 for it.
// A point is read by truncating division.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"

namespace game {

bool BlockedInGrid(const Value& grid, const Value& fore, const Value& starboard) {
  return mp_grid_get_cell(grid, IntegerDivide(fore, kGridUnit), IntegerDivide(starboard, kGridUnit)) == -1;
}

// Truncating division puts fore or starboard just below 0 (down to -32, exclusive) in column or
// row 0, as the game has always read it. Only the glitch teleport asks the pathfinding grid.
GAME_SCRIPT(CollisionAtShipwisePoint) {
  Value fore = Arg(0), starboard = Arg(1), ship = Arg(2);
  Value grid = On(ship, iv::CollisionGrid);
  if (ArgCount() >= 4 && Arg(3)) grid = On(ship, iv::PathfindingGrid);
  return BlockedInGrid(grid, fore, starboard);
}

GAME_SCRIPT(InteriorCollisionAtXY) {
  Value x = Arg(0), y = Arg(1), ship = Arg(2);
  Value fore = GetFore(x, y, ship), starboard = GetStarboard(x, y, ship);
  return CollisionAtShipwisePoint(fore, starboard, ship);
}

// Only the corners are tried: a thin wall passing between them inside the box is not seen.
GAME_SCRIPT(BoxCollidesWithWalls) {
  Value fore = Arg(0), starboard = Arg(1), ship = Arg(4);
  Value halfLength = Arg(2) / 2, halfWidth = Arg(3) / 2;
  const int corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (const auto& c : corners)
    if (CollisionAtShipwisePoint(fore + halfLength * c[0], starboard + halfWidth * c[1], ship)) return 1;
  return 0;
}

// The right and bottom edges come in by a pixel, so a rectangle ending on a cell boundary leaves
// the next column and row alone.
GAME_SCRIPT(ChangeCollisionGrids) {
  Value block = Arg(0), inCollision = Arg(1), inPathfinding = Arg(2);
  Value left = Arg(3), top = Arg(4), right = Arg(5) - 1, bottom = Arg(6) - 1;
  for (With w(Arg(7)); w.Next();) {
    if (block) {
      if (inCollision) mp_grid_add_rectangle(Self(iv::CollisionGrid), left, top, right, bottom);
      if (inPathfinding) mp_grid_add_rectangle(Self(iv::PathfindingGrid), left, top, right, bottom);
    } else {
      if (inCollision) mp_grid_clear_rectangle(Self(iv::CollisionGrid), left, top, right, bottom);
      if (inPathfinding) mp_grid_clear_rectangle(Self(iv::PathfindingGrid), left, top, right, bottom);
    }
  }
  return {};
}

// The one invisible collision-mask instance start-up makes is placed in the ship's frame, which is
// the grid's own, and the grid blocks every cell its precise shape overlaps. The scale is the
// value the art was drawn for (14 decimal threes, not exactly 16/3).
GAME_SCRIPT(AddCollisionMaskToCollisionGrid) {
  Value sprite = Arg(0), fore = Arg(1), starboard = Arg(2), angle = Arg(3), grid = Arg(4);
  for (With w(oCollisionMask); w.Next();) {
    Self(bv::x) = fore;
    Self(bv::y) = starboard;
    Self(bv::sprite_index) = sprite;
    Self(bv::image_angle) = angle;
    Self(bv::image_xscale) = 5.33333333333333;
    Self(bv::image_yscale) = 5.33333333333333;
    mp_grid_add_instances(grid, SelfId(), true);
  }
  return {};
}

}  // namespace game
