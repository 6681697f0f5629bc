// Whether a sector's rectangle of grid cells can take it: inside the ship's grid, every cell a
// module with no sector yet, every module of one segment.
#include "game/shipgen/sectors.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace sector_fit_local {

// A cell is free when it holds a live module that belongs to no sector yet.
bool CellIsFree(const Value& row, const Value& column) {
  Value module = Self(iv::ModuleGrid)(row, column);
  return Exists(module) > 0.5 && On(module, iv::Sector) == oNoone;
}

}  // namespace sector_fit_local

GAME_SCRIPT(SpaceForSector) {
  Value sector = Arg(0);
  Value aft = On(sector, iv::AftMost), fore = On(sector, iv::ForeMost);
  Value port = On(sector, iv::PortMost), starboard = On(sector, iv::StarboardMost);
  Value result = 1;
  if (AreaIsInShipBounds(aft, fore, port, starboard) > 0.5) {
    // Every cell is visited, so each missing or taken module logs its own line.
    for (Value i = aft; i <= fore; i += 1)
      for (Value k = port; k <= starboard; k += 1)
        if (!sector_fit_local::CellIsFree(i, k)) {
          result = 0;
          DebugLog("Non existent module in sector bounds", "SectorCreation");
        }
  } else {
    DebugLog("Sector bounds out of ship bounds", "SectorCreation");
    DebugLog("Failed bounds check", "SectorStartRow");
    result = 0;
  }
  if (result) DebugLog("Passed a SpaceForSectorCheck", "SectorStartRow");
  return result;
}

// Reads the grid without a bounds check: only for a rectangle SpaceForSector has accepted.
GAME_SCRIPT(SectorIsWithinSegment) {
  Value sector = Arg(0), segment = Arg(1);
  Value result = 1;
  for (Value i = On(sector, iv::AftMost); i <= On(sector, iv::ForeMost); i += 1)
    for (Value k = On(sector, iv::PortMost); k <= On(sector, iv::StarboardMost); k += 1) {
      Value module = Self(iv::ModuleGrid)(i, k);
      if (!(Exists(module) > 0.5 && On(module, iv::Segment) == segment)) result = 0;
    }
  return result;
}

GAME_SCRIPT(FindAdjacentModuleAt) {
  Value row = Arg(0), column = Arg(1);
  if (IsInShipBounds(row, column) > 0.5 && sector_fit_local::CellIsFree(row, column))
    return Self(iv::ModuleGrid)(row, column);
  return oNoone;
}

}  // namespace game
