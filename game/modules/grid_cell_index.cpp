// A ship's module grid cells: the row and column that hold a position of the ship's frame, and the
// flat index of a cell (row by row from the aft-most row), -1 outside the grid. The ship is self.
#include "game/modules/modules.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"

namespace game {

GAME_SCRIPT(GetGridForeIndex) { return floor(Arg(0) / Self(iv::ModuleLength)); }

GAME_SCRIPT(GetGridStarboardIndex) { return floor(Arg(0) / Self(iv::ModuleWidth)); }

// The bounds go through the runtime's comparison: a hair below 0 counts as 0, a hair below the
// size as the size.
GAME_SCRIPT(GridPositionToIndex) {
  Value row = Arg(0), column = Arg(1);
  bool inside = row >= 0 && row < Self(iv::ModulesLong) && column >= 0 && column < Self(iv::ModulesWide);
  if (!inside) return -1;
  return row * Self(iv::ModulesWide) + column;
}

}  // namespace game
