// The module grid around a guard: the neighbour of a module in one of eight direction words
// (rows toward the fore, columns toward starboard), how many modules follow in a line, whether a
// person can pass into the neighbour on a side (doorway present, door open when doors count),
// which neighbours a roaming or a searching guard may move on to, and which module the guard
// stands in now.
// Counting in a line stops at a word that is no direction, reported.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace module_routes_local {

struct Direction {
  const char* word;
  int row, column;
};
constexpr Direction kDirections[] = {{"Fore", 1, 0},     {"Port", 0, -1},     {"Aft", -1, 0},     {"Starboard", 0, 1},
                                     {"ForeStar", 1, 1}, {"ForePort", 1, -1}, {"AftStar", -1, 1}, {"AftPort", -1, -1}};

// The word's entry, or null for anything that is not one of the eight words.
const Direction* Find(const Value& word) {
  if (!word.IsString()) return nullptr;
  for (const Direction& d : kDirections)
    if (word == d.word) return &d;
  return nullptr;
}

// The doorway flag and the door of a side word; false for the diagonals and anything else.
bool Side(const Value& word, InstanceSlot* doorway, InstanceSlot* door) {
  if (!word.IsString()) return false;
  if (word == "Fore") *doorway = iv::ForeDoorway, *door = iv::ForeDoor;
  else if (word == "Port") *doorway = iv::PortDoorway, *door = iv::PortDoor;
  else if (word == "Aft") *doorway = iv::AftDoorway, *door = iv::AftDoor;
  else if (word == "Starboard") *doorway = iv::StarboardDoorway, *door = iv::StarboardDoor;
  else return false;
  return true;
}

// The neighbours a guard may move on to, side by side (fore, port, aft, starboard), leaving out
// the module it came from; `take` decides on the door standing in the doorway, on either side.
template <class Take>
void ListNeighbours(Take take) {
  Self(iv::SearchModulesCount) = 0;
  Value current = Self(iv::CurrentModule);
  if (current == oNoone) return;
  for (int side = 0; side < 4; side += 1) {
    Value word = DirectionIndexToWords(side);
    Value neighbour = ModuleInDirection(current, word);
    if (neighbour == oNoone || neighbour == Self(iv::PreviousModule)) continue;
    if (!DoorwayInDirectionByIndex(current, side)) continue;
    Value door = DoorInDirection(current, word);
    if (!Exists(door)) door = DoorInDirection(neighbour, DirectionIndexToWords((side + 2) % 4));
    if (!take(door)) continue;
    Self(iv::SearchModules)[Self(iv::SearchModulesCount)] = neighbour;
    Self(iv::SearchModulesCount) += 1;
  }
}

}  // namespace module_routes_local

// Any other value leaves the cell where it is, so the answer is the module itself.
GAME_SCRIPT(ModuleInDirection) {
  Value module = Arg(0), word = Arg(1);
  Value row = On(module, iv::Row), column = On(module, iv::Column);
  if (const module_routes_local::Direction* d = module_routes_local::Find(word)) {
    row += d->row;
    column += d->column;
  }
  Value ship = On(module, iv::Parent);
  if (!(row < 0) && row < On(ship, iv::ModulesLong) && !(column < 0) && column < On(ship, iv::ModulesWide))
    return On(ship, iv::ModuleGrid)(row, column);
  DebugLog("Looking for module outside of ship", "Searching");
  return oNoone;
}

// A word that is no direction would count the module itself forever: it is reported and counts
// nothing. An empty cell ends the count even when modules lie beyond it.
GAME_SCRIPT(ModuleCountInDirection) {
  Value module = Arg(0), word = Arg(1);
  if (!module_routes_local::Find(word)) {
    Crash("ModuleCountInDirection was given no direction: ", word);
    return 0;
  }
  Value count = 0;
  for (Value next = ModuleInDirection(module, word); next != oNoone; next = ModuleInDirection(next, word)) count += 1;
  return count;
}

// Only the module's own doorway and door on that side are read, never the neighbour's.
GAME_SCRIPT(ClearRouteToModuleInDirection) {
  Value module = Arg(0), word = Arg(1), doors = Arg(2);
  if (!Exists(ModuleInDirection(module, word))) return 0;
  InstanceSlot doorway, doorSlot;
  if (!module_routes_local::Side(word, &doorway, &doorSlot)) return 0;
  if (On(module, doorway) != 1) return 0;
  Value door = On(module, doorSlot);
  if (Exists(door) && doors.IsNumber() && doors.Int() > 0) return On(door, iv::Open);
  return 1;
}

GAME_SCRIPT(ClearPathToModuleInDirection) { return ClearRouteToModuleInDirection(Arg(0), Arg(1), true); }

// A doorway with a door on either side, open or shut, is never roamed through; a guard with no
// other way walks back where it came from.
GAME_SCRIPT(FindModulesToRoam) {
  module_routes_local::ListNeighbours([](const Value& door) { return !Exists(door); });
  if (Self(iv::CurrentModule) == oNoone) return {};
  if (Self(iv::SearchModulesCount) == 0 && Exists(Self(iv::PreviousModule))) {
    Self(iv::SearchModules)[0] = Self(iv::PreviousModule);
    Self(iv::SearchModulesCount) = 1;
  }
  return {};
}

// Doors up to the guard's own level are searched through, open or shut; there is no way back.
GAME_SCRIPT(FindModulesToSearch) {
  module_routes_local::ListNeighbours(
      [](const Value& door) { return !Exists(door) || !(On(door, iv::Security) > Self(iv::Security)); });
  return {};
}

GAME_SCRIPT(UpdateEnemyCurrentModule) {
  if (HasParent(SelfId())) {
    Value module = ModuleAt(Self(iv::Fore), Self(iv::Starboard), Self(iv::Parent));
    if (module == Self(iv::CurrentModule)) return 0;
    Self(iv::PreviousModule) = Self(iv::CurrentModule);
    Self(iv::CurrentModule) = module;
    return 1;
  }
  Value changed = Self(iv::CurrentModule) != oNoone;
  Self(iv::CurrentModule) = oNoone;
  Self(iv::PreviousModule) = oNoone;
  return changed;
}

GAME_SCRIPT(AddDoorsToRoom) {
  Value module = Arg(0);
  for (int side = 0; side < 4; side += 1) {
    if (DoorwayInDirectionByIndex(module, side) > 0.5 && WallInDirectionByIndex(module, side) > 0.5)
      GiveModuleDoorInDirection(module, DirectionIndexToWords(side));
  }
  return {};
}

GAME_SCRIPT(CanOpenDoors) { return {}; }

}  // namespace game
