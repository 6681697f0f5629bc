// The openings a destroyed module leaves: every neighbour that had a doorway into it loses its
// door on that side and is sealed by a forcefield with a breach airlock facing the hole; a
// forcefield across a seam of a big room gets joiners toward its open ends, which later block
// their cells in the ship's grids. Beside them, the request for a ship's breach check and three
// library scripts nothing calls (sealing a module's neighbours with doors, bringing every door's
// closing time forward, the nearest breach by path).
#include "game/ships/ships.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace breaches_local {

// The sides in the order every script here walks them: the side toward the neighbour, the
// neighbour's side back toward the module, its door there, and the facing of a breach airlock.
struct Side {
  const char* toward;
  const char* back;
  InstanceSlot backDoor;
  double airlockAngle;
  InstanceSlot doorway;  // the module's own doorway on the side toward the neighbour
  int row, column;       // the step to the neighbour's cell
};
const Side kSides[4] = {{"Fore", "Aft", iv::AftDoor, 180, iv::ForeDoorway, 1, 0},
                        {"Port", "Starboard", iv::StarboardDoor, 270, iv::PortDoorway, 0, -1},
                        {"Aft", "Fore", iv::ForeDoor, 0, iv::AftDoorway, -1, 0},
                        {"Starboard", "Port", iv::PortDoor, 90, iv::StarboardDoorway, 0, 1}};

// The neighbour of the running module on the side, as ModuleInDirection answers for its word,
// its log line for a cell outside the ship included.
Value NeighbourOn(const Side& side) {
  Value row = Value(Self(iv::Row)) + side.row, column = Value(Self(iv::Column)) + side.column;
  Value ship = Self(iv::Parent);
  if (!(row < 0) && row < On(ship, iv::ModulesLong) && !(column < 0) && column < On(ship, iv::ModulesWide))
    return On(ship, iv::ModuleGrid)(row, column);
  DebugLog("Looking for module outside of ship", "Searching");
  return oNoone;
}

}  // namespace breaches_local

// Run as the destroyed module after it has left its ship's grid: a closed door in the doorway
// does not stop the seal, it is destroyed all the same. A side is sealed when the route to its
// neighbour is clear with doors left out (ClearRouteToModuleInDirection with false: a neighbour,
// and the module's doorway on that side at 1); the neighbour is looked up once for both questions.
GAME_SCRIPT(CreateBreachForcefield) {
  for (const breaches_local::Side& side : breaches_local::kSides) {
    Value neighbour = breaches_local::NeighbourOn(side);
    if (!Truth(Exists(neighbour))) continue;
    if (Self(side.doorway) != 1) continue;
    DestroyContents(On(neighbour, side.backDoor));
    Value forcefield = GiveModuleAForcefieldInDirection(neighbour, side.back);
    On(forcefield, iv::MyAirlock) = CreateAirlock(neighbour, side.airlockAngle, true);
  }
  return {};
}

// A pending check is neither repeated nor put off.
GAME_SCRIPT(TellParentToCheckForBreachesNextFrame) {
  Value ship = Self(iv::Parent);
  if (On(ship, iv::FramesUntilBreachCheck) == -1) On(ship, iv::FramesUntilBreachCheck) = 1;
  return {};
}

// Nothing calls it.
GAME_SCRIPT(SealAdjacentModules) {
  for (const breaches_local::Side& side : breaches_local::kSides) {
    if (!Truth(ClearRouteToModuleInDirection(SelfId(), side.toward, false))) continue;
    Value neighbour = ModuleInDirection(SelfId(), side.toward);
    if (!Truth(Exists(neighbour))) continue;
    if (!Truth(Exists(On(neighbour, side.backDoor)))) GiveModuleDoorInDirection(neighbour, side.back);
    CloseDoorAfterBreachDelay(On(neighbour, side.backDoor));
  }
  return {};
}

// Nothing calls it. Only doors of exactly oDoor count; a countdown at or below the time stays.
GAME_SCRIPT(SetClosingTimeForAllDoors) {
  Value seconds = Arg(0);
  for (Value i = 0; i < Count(Self(iv::ContentsCount)); i += 1) {
    Value door = Self(iv::Contents)[i];
    if (On(door, bv::object_index) != oDoor) continue;
    Value left = On(door, iv::SecondsUntilClosing);
    if (left > seconds || left == -1) On(door, iv::SecondsUntilClosing) = seconds;
  }
  return {};
}

// Nothing calls it and no ship lists a breach. Each test path is freed once measured, so a
// person asking every step leaks none.
GAME_SCRIPT(SetNearestBreachAndDistance) {
  Self(iv::DistanceToBreach) = 0;
  Self(iv::NearestBreach) = oNoone;
  Value ship = Self(iv::Parent);
  for (Value b = 0; b < Count(On(ship, iv::BreachCount)); b += 1) {
    Value breach = On(ship, iv::Breach)[b];
    Self(iv::BreachTestPath) = path_add();
    if (Truth(mp_grid_path(On(ship, iv::CollisionGrid), Self(iv::BreachTestPath), Self(iv::Fore), Self(iv::Starboard),
                           On(breach, iv::Fore), On(breach, iv::Starboard), true))) {
      Value length = path_get_length(Self(iv::BreachTestPath));
      if (Self(iv::NearestBreach) == oNoone || length < Self(iv::DistanceToBreach)) {
        DebugLog("NearestBreach set", "BreachDoors");
        Self(iv::NearestBreach) = breach;
        Self(iv::DistanceToBreach) = length;
      } else {
        DebugLog("Failed NearestBreach = oNoone or path_get_length(BreachTestPath) < DistanceToBreach ", "BreachDoors");
      }
    } else {
      DebugLog("No path to breach", "BreachDoors");
    }
    path_delete(Self(iv::BreachTestPath));
  }
  return {};
}

// Joiners stand 7 and 9 steps of 16 pixels from the forcefield toward each open end, in the order
// +7, +9, -7, -9.
GAME_SCRIPT(AddForcefieldJoiners) {
  Value forcefield = Arg(0), alongFore = Arg(3);
  const Value ends[2] = {Arg(1), Arg(2)};
  Value df = Truth(alongFore) ? 16 : 0, ds = Truth(alongFore) ? 0 : 16;
  for (int end = 0; end < 2; ++end) {
    if (ends[end] != 0) continue;
    const double sign = end == 0 ? 1 : -1;
    for (double steps : {7.0, 9.0}) {
      Value joiner = CreateContentsOnTopOf(oForcefieldJoiner, forcefield);
      On(joiner, iv::Fore) += df * (sign * steps);
      On(joiner, iv::Starboard) += ds * (sign * steps);
    }
  }
  return {};
}

// A square two pixels on a side around the joiner: its own cell, or the four cells at a corner.
GAME_SCRIPT(AddForcefieldJoinerToCollisionGrid) {
  Value joiner = Arg(0);
  Value ship = On(joiner, iv::Parent), f = On(joiner, iv::Fore), t = On(joiner, iv::Starboard);
  mp_grid_add_rectangle(On(ship, iv::CollisionGrid), f - 1, t - 1, f + 1, t + 1);
  mp_grid_add_rectangle(On(ship, iv::PathfindingGrid), f - 1, t - 1, f + 1, t + 1);
  return {};
}

}  // namespace game
