// The loss of air from one module through the modules open to it: the spread walks through open
// ways depth first, marks each module it enters, and stops at doors, which it tells to close; a
// walled doorway without a door first gets one, so that it can be closed. Nothing in the game
// starts a spread; module destruction clears the marks.
#include "game/ships/ships.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace vacuum_local {

struct Side {
  const char* toward;
  const char* back;
  InstanceSlot wall;      // self's wall on the side toward the neighbour
  InstanceSlot backWall;  // the neighbour's wall facing back
  InstanceSlot backDoor;  // the neighbour's door facing back
  int row, column;
};
// In the order "Fore", "Port", "Aft", "Starboard".
const Side kSides[4] = {{"Fore", "Aft", iv::ForeWall, iv::AftWall, iv::AftDoor, 1, 0},
                        {"Port", "Starboard", iv::PortWall, iv::StarboardWall, iv::StarboardDoor, 0, -1},
                        {"Aft", "Fore", iv::AftWall, iv::ForeWall, iv::ForeDoor, -1, 0},
                        {"Starboard", "Port", iv::StarboardWall, iv::PortWall, iv::PortDoor, 0, 1}};

}  // namespace vacuum_local

// Reaches the neighbours of the same big room, fore, starboard, aft and port; the start itself is
// marked only when the spread comes back to it.
GAME_SCRIPT(SpreadVacuumThroughBigRoom) {
  using vacuum_local::kSides;
  Value ship = Self(iv::Parent), r = Self(iv::Row), c = Self(iv::Column);
  for (int k : {0, 3, 2, 1}) {
    const vacuum_local::Side& side = kSides[k];
    if (Self(side.wall) != 0) continue;
    Value row = r + side.row, column = c + side.column;
    if (row < 0 || !(row < On(ship, iv::ModulesLong)) || column < 0 || !(column < On(ship, iv::ModulesWide))) continue;
    Value neighbour = On(ship, iv::ModuleGrid)(row, column);
    if (Truth(Exists(neighbour))) SpreadVacuumTo(neighbour, On(neighbour, side.backDoor));
  }
  return {};
}

GAME_SCRIPT(SpreadVacuumTo) {
  Value module = Arg(0), door = Arg(1);
  for (With w(module); w.Next();) {
    if (Truth(Exists(door))) {
      CloseDoorAfterBreachDelay(door);
    } else if (Self(iv::VacuumChecked) == 0) {
      Self(iv::VacuumChecked) = true;
      SpreadVacuumToAdjacentModules();
    }
  }
  return {};
}

GAME_SCRIPT(SpreadVacuumToAdjacentModules) {
  for (const vacuum_local::Side& side : vacuum_local::kSides) {
    if (!Truth(ClearPathToModuleInDirection(SelfId(), side.toward))) continue;
    Value neighbour = ModuleInDirection(SelfId(), side.toward);
    if (!Truth(Exists(neighbour))) continue;
    if (On(neighbour, side.backWall) > 0.5 && !Truth(Exists(On(neighbour, side.backDoor))))
      GiveModuleDoorInDirection(neighbour, side.back);
    SpreadVacuumTo(neighbour, On(neighbour, side.backDoor));
  }
  return {};
}

// Nothing calls it; it does nothing.
GAME_SCRIPT(SuckThingsTowardBreaches) { return {}; }

}  // namespace game
