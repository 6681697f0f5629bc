// A ship's module grid cells: the row and column that hold a position of the ship's frame, and the
// flat index of a cell (row by row from the aft-most row), -1 outside the grid. The ship is self.
#include "game/modules/modules.h"

#include <cmath>

#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"

namespace game {

namespace grid_cell_index_local {

// A real quotient is floored here as the builtin floors it; anything else goes to the builtin,
// which reports what it cannot take.
Value Floor(const Value& v) {
  if (v.IsReal()) return std::floor(v.Real());
  return floor(v);
}

// The bounds go through the runtime's comparison: a hair below 0 counts as 0, a hair below the
// size as the size.
Value CellIndex(const Value& row, const Value& column, const Value& modulesLong, const Value& modulesWide) {
  bool inside = row >= 0 && row < modulesLong && column >= 0 && column < modulesWide;
  if (!inside) return -1;
  return row * modulesWide + column;
}

}  // namespace grid_cell_index_local

GAME_SCRIPT(GetGridForeIndex) { return grid_cell_index_local::Floor(Arg(0) / Self(iv::ModuleLength)); }

GAME_SCRIPT(GetGridStarboardIndex) { return grid_cell_index_local::Floor(Arg(0) / Self(iv::ModuleWidth)); }

GAME_SCRIPT(GridPositionToIndex) {
  return grid_cell_index_local::CellIndex(Arg(0), Arg(1), Self(iv::ModulesLong), Self(iv::ModulesWide));
}

ShipGridShape ShipGridShapeOfSelf() {
  return {Self(iv::ModuleLength), Self(iv::ModuleWidth), Self(iv::ModulesLong), Self(iv::ModulesWide)};
}

// The contents grid asks this for every person aboard every step: when the point and the shape
// are all reals, the quotients are floored and the bounds compared in doubles, each comparison as
// the runtime's (within the epsilon is equal, a NaN difference is above); anything else is worked
// through the values.
Value GridCellOfShipwisePoint(const ShipGridShape& shape, const Value& fore, const Value& starboard) {
  using namespace grid_cell_index_local;
  if (fore.IsReal() && starboard.IsReal() && shape.moduleLength.IsReal() && shape.moduleWidth.IsReal() &&
      shape.modulesLong.IsReal() && shape.modulesWide.IsReal()) {
    const auto below = [](double a, double b) {
      const double d = a - b;
      return !(g_MathEpsilon >= std::fabs(d)) && d < 0;
    };
    const double row = std::floor(fore.Real() / shape.moduleLength.Real());
    const double column = std::floor(starboard.Real() / shape.moduleWidth.Real());
    const double wide = shape.modulesWide.Real();
    if (below(row, 0) || !below(row, shape.modulesLong.Real()) || below(column, 0) || !below(column, wide)) return -1;
    return row * wide + column;
  }
  return CellIndex(Floor(fore / shape.moduleLength), Floor(starboard / shape.moduleWidth), shape.modulesLong,
                   shape.modulesWide);
}

}  // namespace game
