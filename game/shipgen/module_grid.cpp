// The ship's module grid: modules are made in a cell and listed, swapped for another kind in the
// same cell with their openings, doors, airlock and segment place kept, and guards are put aboard.
#include "game/shipgen/shipgen.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/controllers_scripts.h"

namespace game {

// Makes modules and enemies for ships. CreateModule runs on the ship and writes the new instance
// into both ModuleGrid and ModuleList; the two must name the same module, so ReplaceModule calls
// it with the old module's row, column and index. The replacement is filled in from the old module
// before that one is destroyed. CreateEnemyOnShip takes its ship as an argument instead and
// touches neither table.
GAME_SCRIPT(CreateModule) {
  Value row = Arg(0), column = Arg(1), index = Arg(2), object = Arg(3);
  Value module = instance_create(Self(bv::x), Self(bv::y), object);
  Self(iv::ModuleGrid)(row, column) = module;
  Value ship = SelfId();
  On(module, iv::Row) = row;
  On(module, iv::Column) = column;
  On(module, iv::Parent) = ship;
  On(module, iv::FactionIndex) = Self(iv::FactionIndex);
  // The half puts the position at the middle of the cell: row 2 with a ModuleLength of 100 gives
  // 250.
  On(module, iv::Fore) = (row + 0.5) * Self(iv::ModuleLength);
  On(module, iv::Starboard) = (column + 0.5) * Self(iv::ModuleWidth);
  On(module, iv::Index) = index;
  Self(iv::ModuleList)[index] = module;
  Value kind = On(module, bv::object_index);
  if (kind == oBridgeModule) Self(iv::Bridge) = module;
  else if (kind == oFreightModule) Self(iv::Freight) = module;
  return module;
}

GAME_SCRIPT(ReplaceModule) {
  Value old = Arg(0), object = Arg(1);
  Value made = CreateModule(On(old, iv::Row), On(old, iv::Column), On(old, iv::Index), object);
  static const InstanceSlot kCopied[] = {iv::ForeDoorway, iv::PortDoorway,  iv::AftDoorway,    iv::StarboardDoorway,
                                         iv::ForeDoor,    iv::PortDoor,     iv::AftDoor,       iv::StarboardDoor,
                                         iv::Security,    iv::Sector,       iv::Segment,       iv::SegmentRow,
                                         iv::SegmentColumn, iv::IndexInSegment};
  // CreateModule sets none of these, so a slot missing from the list would not carry over to the
  // replacement.
  for (InstanceSlot slot : kCopied) On(made, slot) = On(old, slot);
  Value segment = On(made, iv::Segment);
  // The segment has its own module list, which would otherwise still name the instance destroyed
  // below.
  if (Exists(segment) && On(made, iv::IndexInSegment) >= 0) On(segment, iv::ModuleList)[On(made, iv::IndexInSegment)] = made;
  On(made, iv::MyAirlock) = On(old, iv::MyAirlock);
  On(made, iv::FactionIndex) = On(old, iv::FactionIndex);
  if (Exists(On(made, iv::MyAirlock))) On(On(made, iv::MyAirlock), iv::MyModule) = made;
  // Comes last because the copies above read from the old module.
  for (With w(old); w.Next();) DestroyInstance();
  return made;
}

GAME_SCRIPT(CreateEnemyOnShip) {
  Value ship = Arg(0), fore = Arg(1), starboard = Arg(2);
  Value enemy = instance_create(0, 0, oEnemy);
  // Self is the enemy inside this block, and Parent must be set before the faction lookup reads
  // it.
  for (With w(enemy); w.Next();) {
    Self(iv::Parent) = ship;
    Self(iv::OriginalShip) = Self(iv::Parent);
    Self(iv::Fore) = fore;
    Self(iv::Starboard) = starboard;
    AddToParentsContents(SelfId());
    MatchEnemyApperanceToFaction(SelfId(), On(Self(iv::Parent), iv::FactionObject));
  }
  return enemy;
}

GAME_SCRIPT(CreateNewModule) {
  Crash("CreateNewModule is deprecated");
  return {};
}

}  // namespace game
