// What lies on each side of a module, asked by direction word ("Fore", "Port", "Aft",
// "Starboard", compared exactly) or by index (0 to 3 in that order): the neighbouring module, the
// door, the doorway and the wall of that side.
#include <cmath>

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

// Side indexes are matched within 1e-10, wider than the runtime's own epsilon, so that an index
// worked out in reals (2.00000000001) still names its side.
bool IsSide(const Value& index, int side) { return index.IsNumber() && std::fabs(index.Real() - side) <= 1e-10; }

}  // namespace directions_local

// Runs with the module's ship as self: the bounds are self's, the grid the module's parent's. An
// unknown word is reported and the lookup answers the module's own cell.
GAME_SCRIPT(AdjacentModuleInDirection) {
  using directions_local::Is;
  Value module = Arg(0), word = Arg(1);
  int rowStep = 0, columnStep = 0;
  if (Is(word, "Fore")) rowStep = 1;
  else if (Is(word, "Aft")) rowStep = -1;
  else if (Is(word, "Starboard")) columnStep = 1;
  else if (Is(word, "Port")) columnStep = -1;
  else Crash("No valid direction supplied to AdjacentModuleInDirection");
  // A module that is gone has no row or column to step from.
  if (!Truth(Exists(module))) {
    Crash("Warning: AdjacentModuleInDirection called on a module that doesn't exist. Is it oNoone?",
          module == oNoone);
    return oNoone;
  }
  Value row = On(module, iv::Row), column = On(module, iv::Column);
  row += rowStep;
  column += columnStep;
  if (Truth(IsInShipBounds(row, column))) return On(On(module, iv::Parent), iv::ModuleGrid)(row, column);
  return oNoone;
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
  if (directions_local::IsSide(index, 0)) return On(module, iv::ForeDoorway);
  if (directions_local::IsSide(index, 1)) return On(module, iv::PortDoorway);
  if (directions_local::IsSide(index, 2)) return On(module, iv::AftDoorway);
  if (directions_local::IsSide(index, 3)) return On(module, iv::StarboardDoorway);
  return 0;
}

// An index that names no side answers false, no wall, although every new module has four.
GAME_SCRIPT(WallInDirectionByIndex) {
  Value module = Arg(0), index = Arg(1);
  if (directions_local::IsSide(index, 0)) return On(module, iv::ForeWall);
  if (directions_local::IsSide(index, 1)) return On(module, iv::PortWall);
  if (directions_local::IsSide(index, 2)) return On(module, iv::AftWall);
  if (directions_local::IsSide(index, 3)) return On(module, iv::StarboardWall);
  return 0;
}

}  // namespace game
