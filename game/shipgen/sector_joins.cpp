// Joining neighbouring modules with a doorway (and on request a closed door), and the wall
// values of a module with the doorway flags and doors kept consistent with missing walls.
#include "game/shipgen/sectors.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace sector_joins_local {

// The three values of each wall, in the order the wall scripts take their arguments: fore,
// starboard, aft, port.
struct WallSlots {
  InstanceSlot wall, doorway, door;
};
const WallSlots kWalls[4] = {
    {iv::ForeWall, iv::ForeDoorway, iv::ForeDoor},
    {iv::StarboardWall, iv::StarboardDoorway, iv::StarboardDoor},
    {iv::AftWall, iv::AftDoorway, iv::AftDoor},
    {iv::PortWall, iv::PortDoorway, iv::PortDoor},
};

}  // namespace sector_joins_local

// Modules that are not neighbours are reported and left unjoined: with no direction there is no
// wall to open and no side to put a door in.
GAME_SCRIPT(JoinModules) {
  Value a = Arg(0), b = Arg(1);
  Value withDoor = ArgCount() > 2 ? Arg(2) : Value(0);
  Value result = oNoone;
  Value direction = -1;
  Value rowDifference = On(b, iv::Row) - On(a, iv::Row);
  Value columnDifference = On(b, iv::Column) - On(a, iv::Column);
  if (rowDifference == 1) direction = 0;
  if (columnDifference == -1) direction = 90;
  if (rowDifference == -1) direction = 180;
  if (columnDifference == 1) direction = 270;
  if (direction == -1) {
    Crash("Trying to join modules but they're not adjacnet, RowDifference", string(rowDifference),
          "ColumnDifference", columnDifference);
    return result;
  }
  GiveModuleDoorwayInDirection(a, direction);
  GiveModuleDoorwayInDirection(b, Mod(direction + 180, 360));
  if (withDoor) {
    Value level = On(a, iv::Security) == On(b, iv::Security) ? Value(0) : max(On(a, iv::Security), On(b, iv::Security));
    Value door = GiveModuleClosedDoor(a, DegreesToWords(direction), level);
    On(door, iv::ModuleA) = a;
    On(door, iv::ModuleB) = b;
    result = door;
  }
  return result;
}

// A module without a sector has no join to count: growth reports that state itself ("Previous
// sector does not exist") right after the join.
GAME_SCRIPT(JoinModulesFromAdjacentSectors) {
  Value a = Arg(0), b = Arg(1);
  JoinModules(a, b, Arg(2));
  for (const Value& module : {a, b}) {
    Value sector = On(module, iv::Sector);
    if (Exists(sector) > 0.5) On(sector, iv::Exits) += 1;
  }
  return {};
}

GAME_SCRIPT(ModuleHasWallsAt) {
  Value fore = Arg(0), starboard = Arg(1), aft = Arg(2), port = Arg(3);
  SetModuleWallValues(fore, starboard, aft, port);
  AllowModuleDoorsAt(fore, starboard, aft, port);
  ModuleDoorwaysReflectMissingWallsAt(fore, starboard, aft, port);
  return {};
}

GAME_SCRIPT(SetModuleWallValues) {
  for (int d = 0; d < 4; ++d)
    if (Arg(d) != -1) Self(sector_joins_local::kWalls[d].wall) = Arg(d);
  return {};
}

GAME_SCRIPT(AllowModuleDoorsAt) {
  for (int d = 0; d < 4; ++d) {
    if (Arg(d) != 0) continue;
    Value door = Self(sector_joins_local::kWalls[d].door);
    if (Exists(door) > 0.5) {
      DestroyContents(door);
      Self(sector_joins_local::kWalls[d].door) = oNoone;
    }
  }
  return {};
}

GAME_SCRIPT(ModuleDoorwaysReflectMissingWallsAt) {
  for (int d = 0; d < 4; ++d)
    if (Arg(d) == 0) Self(sector_joins_local::kWalls[d].doorway) = 1;
  return {};
}

}  // namespace game
