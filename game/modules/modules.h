// The modules of a ship and what stands aboard it: the use prompts of usable things and the
// searches for the nearest one, a ship's contents list, placing objects aboard, ejection through
// an airlock's forcefield, noise rings, window glass in the collision grids, the airlock, the
// sentry gun's aim and shot, the segment record, the module objects (standard, bridge, window,
// sensor, turret, thruster, computer, terminal, practice terminal, control and freight) and the
// sector templates, and the grid cell index of a ship. Scripts are reached through their
// generated wrappers (modules_scripts.h); each file includes the slot tables and the other
// folders' script headers it uses.
#pragma once
#include "game/generated/modules_scripts.h"
#include "game/script/runtime_constants.h"

namespace game {

// Self's (a ship's) grid measures, read once for a loop that asks the cell of many positions
// while none of them changes.
struct ShipGridShape {
  Value moduleLength, moduleWidth, modulesLong, modulesWide;
};
ShipGridShape ShipGridShapeOfSelf();
// The grid cell index of a position of the ship's frame, worked as GetGridForeIndex,
// GetGridStarboardIndex and GridPositionToIndex work it with self's measures, without three
// script calls a position.
Value GridCellOfShipwisePoint(const ShipGridShape& shape, const Value& fore, const Value& starboard);

}  // namespace game
