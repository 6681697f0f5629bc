// What the hull-shape layouts share besides the scripts they call by name.
#pragma once
#include "game/script/script.h"
#include "game/generated/shipgen_scripts.h"

namespace game {

// Row extents of the ship running the code, rows FirstRow to LastRow, without moving FirstRow or
// LastRow and going on past rows that hold no module: the scan the Glitchers and Sovereign layouts
// make of their own once every row of their hull holds a module.
void ScanRowExtentsKeepingRows();

// A heat sensor on the first module, in list order from a random start, that takes one, and a second
// on that module's twin mirrored about the diagonal: the search of the two mirrored hulls.
void PlaceMirroredHeatSensors();

// The ship's DesiredSegmentCount, or 1 after a report when it is below 1 or not a number: a hull
// of no segment would leave the bridge, the airlock and the ship's centre nowhere to go, and a
// count that is no number would keep the band layout from ever ending.
Value DesiredSegmentsAtLeastOne(const char* hull);

}  // namespace game
