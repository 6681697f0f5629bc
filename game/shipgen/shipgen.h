// Ship generation: the step-wise driver, the preparation of a ship's grid, its modules, segments,
// doors, doorways, airlocks, loot rooms, exits and decoration, the collision grids and the
// finishing pass. Every generation script runs with the ship as self and keeps its state in the
// ship's own variables. The scripts are reached through their generated wrappers
// (shipgen_scripts.h); each file includes the slot tables and the other folders' script headers
// it uses. The other writers of this folder put their own declarations in their own headers.
#pragma once
#include "game/generated/controllers_scripts.h"
#include "game/generated/shipgen_scripts.h"
#include "game/script/runtime_constants.h"
// The module objects' scripts (contents lists, use handles, window glass) that generation calls.
#include "game/generated/modules_scripts.h"

namespace game {

// How many times a ship whose generation reported a fault is thrown away and laid out again
// before the driver keeps what it has; a fault that comes back every time must not hang a frame.
constexpr int kShipRegenerationLimit = 8;

// True while the driver runs a step that a report has already spoiled and that it will abandon:
// a long pass stops early rather than finish work that is about to be thrown away.
bool ShipGenerationStepSpoiled();

}  // namespace game
