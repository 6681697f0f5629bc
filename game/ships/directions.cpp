// What lies on each side of a module, asked by direction word ("Fore", "Port", "Aft",
// "Starboard", compared exactly) or by index (0 to 3 in that order): the neighbouring module, the
// door, the doorway and the wall of that side.
#include "game/ships/ships.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace directions_local {

bool Is(const Value& word, const char* side) { return word.IsString() && word == side; }

}  // namespace directions_local

// Runs with the module's ship as self: the bounds are self's, the grid the module's parent's. An
// unknown word is reported and the lookup answers the module's own cell.
GAME_SCRIPT(AdjacentModuleInDirection) {
  using directions_local::Is;
  Value module = Arg(0), word = Arg(1);
  Value row = On(module, iv::Row), column = On(module, iv::Column);
  Value result = oNoone;
  if (Is(word, "Fore")) row += 1;
  else if (Is(word, "Aft")) row -= 1;
  else if (Is(word, "Starboard")) column += 1;
  else if (Is(word, "Port")) column -= 1;
  else Crash("No valid direction supplied to AdjacentModuleInDirection");
  if (Exists(module) > 0.5) {
    if (IsInShipBounds(row, column) > 0.5) result = On(On(module, iv::Parent), iv::ModuleGrid)(row, column);
  } else {
    Crash("Warning: AdjacentModuleInDirection called on a module that doesn't exist. Is it oNoone?",
          module == oNoone);
  }
  return result;
}

GAME_SCRIPT(DoorInDirection) {
  using directions_local::Is;
  Value module = Arg(0), word = Arg(1);
  if (Is(word, "Fore")) return On(module, iv::ForeDoor);
  if (Is(word, "Port")) return On(module, iv::PortDoor);
  if (Is(word, "Aft")) return On(module, iv::AftDoor);
  if (Is(word, "Starboard")) return On(module, iv::StarboardDoor);
  return oNoone;
}

GAME_SCRIPT(DoorwayInDirectionByWords) {
  using directions_local::Is;
  Value module = Arg(0), word = Arg(1);
  if (Is(word, "Fore")) return On(module, iv::ForeDoorway);
  if (Is(word, "Port")) return On(module, iv::PortDoorway);
  if (Is(word, "Aft")) return On(module, iv::AftDoorway);
  if (Is(word, "Starboard")) return On(module, iv::StarboardDoorway);
  return 0;
}

GAME_SCRIPT(DoorwayInDirectionByIndex) {
  Value module = Arg(0), index = Arg(1);
  if (index == 0) return On(module, iv::ForeDoorway);
  if (index == 1) return On(module, iv::PortDoorway);
  if (index == 2) return On(module, iv::AftDoorway);
  if (index == 3) return On(module, iv::StarboardDoorway);
  return 0;
}

// An index that names no side answers false, no wall, although every new module has four.
GAME_SCRIPT(WallInDirectionByIndex) {
  Value module = Arg(0), index = Arg(1);
  if (index == 0) return On(module, iv::ForeWall);
  if (index == 1) return On(module, iv::PortWall);
  if (index == 2) return On(module, iv::AftWall);
  if (index == 3) return On(module, iv::StarboardWall);
  return 0;
}

}  // namespace game
