// Whether a grid cell, or a rectangle of cells, lies within the rows and columns the hull may
// occupy: the first test every sector's rectangle must pass.
#include "game/shipgen/sectors.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/startup_scripts.h"

namespace game {

// The bounds themselves are inside (the comparisons carry the runtime's epsilon).
GAME_SCRIPT(IsInShipBounds) {
  Value row = Arg(0), column = Arg(1);
  Value inside = 1;
  if (row < Self(iv::FirstRow) || row > Self(iv::LastRow) || column < Self(iv::FirstColumn) ||
      column > Self(iv::LastColumn))
    inside = 0;
  return inside;
}

GAME_SCRIPT(AreaIsInShipBounds) {
  Value aft = Arg(0), fore = Arg(1), port = Arg(2), starboard = Arg(3);
  DebugLog("Checking Ship bounds against AftMost: " + string(aft), "SectorStartRow");
  DebugLog("Checking Ship bounds against ForeMost: " + string(fore), "SectorStartRow");
  DebugLog("FirstRow: " + string(Self(iv::FirstRow)), "SectorStartRow");
  DebugLog("LastRow: " + string(Self(iv::LastRow)), "SectorStartRow");
  Value inside = 1;
  if (aft < Self(iv::FirstRow) || fore > Self(iv::LastRow) || port < Self(iv::FirstColumn) ||
      starboard > Self(iv::LastColumn))
    inside = 0;
  return inside;
}

}  // namespace game
