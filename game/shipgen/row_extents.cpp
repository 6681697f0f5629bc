// Row extents of a laid-out hull: the port-most and starboard-most module of every grid row, which
// the hull layouts use to put airlocks, windows, thrusters and turrets on the hull's edges.
#include "game/shipgen/hulls.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

namespace game {

namespace row_extents_local {

// Row r gets the inverted pair (LastColumn, FirstColumn), then the outermost columns of its
// modules; true when the row holds a module.
bool ScanRow(const Value& r) {
  Self(iv::FirstColumnInRow)[r] = Self(iv::LastColumn);
  Self(iv::LastColumnInRow)[r] = Self(iv::FirstColumn);
  bool rowUsed = false;
  for (Value c = Self(iv::FirstColumn); c <= Self(iv::LastColumn); c += 1) {
    Value module = Self(iv::ModuleGrid)(r, c);
    if (module == oNoone) continue;
    Value column = On(module, iv::Column);
    Self(iv::FirstColumnInRow)[r] = min(column, Self(iv::FirstColumnInRow)[r]);
    Self(iv::LastColumnInRow)[r] = max(column, Self(iv::LastColumnInRow)[r]);
    rowUsed = true;
  }
  return rowUsed;
}

}  // namespace row_extents_local

void ScanRowExtentsKeepingRows() {
  for (Value r = Self(iv::FirstRow); r <= Self(iv::LastRow); r += 1) row_extents_local::ScanRow(r);
}

// Trims FirstRow to the first row that holds a module, and LastRow to the row before the first
// empty row after it; rows past that empty row are not scanned.
GAME_SCRIPT(FindFirstAndLastColumnsInEachRow) {
  bool found = false;
  Value r = Self(iv::FirstRow);
  while (r <= Self(iv::LastRow)) {
    const bool rowUsed = row_extents_local::ScanRow(r);
    if (!found && rowUsed) {
      Self(iv::FirstRow) = r;
      found = true;
    } else if (found && !rowUsed) {
      Self(iv::LastRow) = r - 1;
    }
    r += 1;
  }
  return {};
}

GAME_SCRIPT(ModuleIsOnPortEdge) {
  Value module = Arg(0);
  bool onEdge = false;
  if (On(module, iv::Column) == Self(iv::FirstColumnInRow)[On(module, iv::Row)]) onEdge = true;
  return onEdge;
}

GAME_SCRIPT(ModuleIsOnStarboardEdge) {
  Value module = Arg(0);
  bool onEdge = false;
  if (On(module, iv::Column) == Self(iv::LastColumnInRow)[On(module, iv::Row)]) onEdge = true;
  return onEdge;
}

}  // namespace game
