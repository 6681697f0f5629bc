// Loot rooms: dead-end rooms locked behind a door one security level above the room and given the
// faction's loot-room decoration, about one for every two segments, the most secure always taken.
#include "game/shipgen/shipgen.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {
namespace shipgen_loot_rooms_local {

// A plain room (not a child kind) with no decoration yet and exactly one way in.
bool IsDeadEnd(const Value& module) {
  return On(module, bv::object_index) == oStandardModule && Value(On(module, iv::DecoSprite)) == sNull &&
         NumberOfExits(module) == 1;
}

}  // namespace shipgen_loot_rooms_local

GAME_SCRIPT(PlaceLootInDeadEnds) {
  using namespace shipgen_loot_rooms_local;
  Self(iv::HighestDeadEndSecurity) = 0;
  for (Value n = 0; n < Self(iv::ModuleCount); n += 1) {
    Value module = Self(iv::ModuleList)[n];
    if (IsDeadEnd(module) && On(module, iv::Security) > Self(iv::HighestDeadEndSecurity))
      Self(iv::HighestDeadEndSecurity) = On(module, iv::Security);
  }
  Self(iv::LootRoomsPlaced) = 0;
  Self(iv::DesiredLootRooms) = Self(iv::SegmentCount) / 2;
  for (Value n = Self(iv::ModuleCount) - 1; n >= 0; n -= 1) {
    Value module = Self(iv::ModuleList)[n];
    if (!IsDeadEnd(module)) continue;
    // A ship without segments has no share to measure against: only its most secure dead ends
    // are taken, rather than dividing by nothing.
    Value chance = Self(iv::DesiredLootRooms) > 0 ? Value(Self(iv::LootRoomsPlaced) / Self(iv::DesiredLootRooms)) : Value(1);
    if (On(module, iv::Security) >= Self(iv::HighestDeadEndSecurity)) chance = 0;
    if (RandomBoolean(chance) == 0 && LockOffLootRoom(module)) {
      On(module, iv::DecoSprite) = On(Self(iv::FactionObject), iv::LootRoom);
      On(module, iv::Corridor) = false;
      Self(iv::LootRoomsPlaced) += 1;
    }
  }
  return {};
}

GAME_SCRIPT(LockOffLootRoom) {
  Value module = Arg(0);
  Value locked = false;
  if (On(module, iv::BigRoom) == 0 && Exists(On(module, iv::MyAirlock)) == 0) {
    for (int d = 0; d < 4; ++d) {
      Value direction = DirectionIndexToWords(d);
      Value angle = d * 90;
      Value door = DoorInDirection(module, direction);
      Value next = ModuleInDirection(module, direction);
      if (door == oNoone && next != oNoone) door = DoorInDirection(next, DirectionIndexToWords((d + 2) % 4));
      if (door == oNoone && ClearRouteToModuleInDirection(module, direction, false)) {
        GiveModuleDoorwayInDirection(module, angle);
        door = GiveModuleDoorInDirection(module, direction);
      }
      if (door != oNoone) {
        On(module, iv::Security) += 1;
        On(door, iv::Security) = On(module, iv::Security);
        locked = true;
      }
    }
  }
  return locked;
}

GAME_SCRIPT(LockFurthestUsefulDoorFrom) {
  Value module = Arg(0), ignored = Arg(1), security = Arg(2);
  Self(iv::ThisModule) = module;
  Self(iv::IgnoreDirection) = ignored;
  Self(iv::LastExitFoundLeadsToThisModule) = oNoone;
  Self(iv::DoorDirection) = "";
  CheckIfModuleLeads("Fore");
  CheckIfModuleLeads("Port");
  CheckIfModuleLeads("Aft");
  CheckIfModuleLeads("Starboard");
  On(Self(iv::ThisModule), iv::ExitDirection) = Self(iv::DoorDirection);
  Value next = Self(iv::LastExitFoundLeadsToThisModule);
  if (Exists(next)) {
    if (NumberOfExits(next) == 2 && Exists(On(Self(iv::ThisModule), iv::MyAirlock)) == 0 && IsANormalRoom(next))
      LockFurthestUsefulDoorFrom(next, OppositeDirection(Self(iv::DoorDirection)), security);
    else
      GiveModuleClosedDoor(Self(iv::ThisModule), Self(iv::DoorDirection), security);
  }
  return {};
}

GAME_SCRIPT(LockOffIfDeadEnd) { return {}; }

}  // namespace game
