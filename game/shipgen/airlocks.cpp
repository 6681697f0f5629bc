// Airlocks: the openings a pod docks with, on one side of a module, with an inner and an outer
// door that people open by hand; the same script makes the doorless openings of hull breaches.
#include "game/shipgen/shipgen.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

// Builds an opening on one side of a module and tells whether a module has such an opening or a
// window close by. The creating script runs as the module's parent ship: it links airlock and
// module both ways, adds two linked doors unless the opening is a breach, then moves the parts
// outwards along the facing. A module that does not exist yields oNoone. The search script relies
// on the MyAirlock link left on the module, so breaches count there as well.
GAME_SCRIPT(CreateAirlock) {
  Value module = Arg(0), direction = Arg(1), breach = Arg(2);
  Value airlock = oNoone;
  if (Exists(module) == 0) {
    Crash("Trying to create an airlock on a module that doesnt' exist");
    DebugLog("Exists(ThisModule) = false", "BreachCreation");
    return airlock;
  }
  for (With ship(On(module, iv::Parent)); ship.Next();) {
    DebugLog("ThisModule exists", "BreachCreation");
    airlock = instance_create(Self(bv::x), Self(bv::y), oAirlock);
    On(module, iv::MyAirlock) = airlock;
    DebugLog("Airlock created", "BreachCreation");
    On(airlock, iv::MyImageAngle) = direction;
    On(airlock, iv::Breach) = breach;
    On(airlock, iv::MyModule) = module;
    On(airlock, iv::FactionObject) = On(Self(iv::Parent), iv::FactionObject);
    // This copy must precede the placement below, which sets one axis per direction and leaves the
    // other at the module's middle.
    CopyTheLattersParentAndPosition(airlock, module);
    AddToParentsContents(airlock);
    Self(iv::LastAirlockCreated) = airlock;
    // Stays oNoone for a breach, which is why each later move of the outer door is guarded by
    // !breach.
    Value outer = oNoone;
    if (breach) {
      On(airlock, bv::sprite_index) = On(Self(iv::FactionObject), iv::FringeInteriorDestroyedDoorway);
    } else {
      On(airlock, iv::DockingDistance) = On(airlock, iv::NewAirlockDockingDistance);
      Value inner = GiveModuleClosedDoor(module, DegreesToWords(direction), On(airlock, iv::Security));
      On(airlock, iv::InnerDoor) = inner;
      outer = AddDoorToModule(airlock);
      On(airlock, iv::OuterDoor) = outer;
      On(outer, iv::MyModule) = module;
      for (const Value& door : {inner, outer}) {
        On(door, iv::MyAirlock) = airlock;
        On(door, iv::MyImageAngle) = direction;
        On(door, iv::Manual) = true;
      }
      for (const Value& door : {inner, outer})
        for (With w(door); w.Next();) CreateUseHandle("Airlock", "", "Open Airlock", 1, 32, sCursorUse);
      // The inner door was made with the airlock's starting Security; a module with a sector now
      // passes that sector's level to the airlock and both doors, so the three agree.
      Value sector = On(module, iv::Sector);
      if (Exists(sector)) {
        On(airlock, iv::Security) = On(sector, iv::Security);
        On(inner, iv::Security) = On(airlock, iv::Security);
        On(outer, iv::Security) = On(airlock, iv::Security);
      }
    }
    // The edge of the module on that side: the airlock just inside it, the outer door beyond it.
    Value reach = On(airlock, iv::DistanceFromCenterOfModule);
    // Measured from the module's middle: with a UnitSize of 10 and a ModuleWidth of 100 it is 15 +
    // 50 = 65, one and a half units past the edge.
    Value outerReach = Self(iv::UnitSize) * 1.5 + Self(iv::ModuleWidth) / 2;
    Value wall = true;
    // Starboard grows towards 270 degrees, so 90 is the port side and subtracts. The doorway flag
    // set in each branch is what CreateCollisionGrid carves by, so it has to be set before the
    // grid is built.
    if (direction == 0) {
      On(airlock, iv::Fore) = On(module, iv::Fore) + reach;
      On(module, iv::ForeDoorway) = true;
      wall = On(module, iv::ForeWall);
      if (!breach) On(outer, iv::Fore) = On(module, iv::Fore) + outerReach;
    } else if (direction == 90) {
      On(airlock, iv::Starboard) = On(module, iv::Starboard) - reach;
      On(module, iv::PortDoorway) = true;
      wall = On(module, iv::PortWall);
      if (!breach) On(outer, iv::Starboard) = On(module, iv::Starboard) - outerReach;
    } else if (direction == 180) {
      On(airlock, iv::Fore) = On(module, iv::Fore) - reach;
      On(module, iv::AftDoorway) = true;
      wall = On(module, iv::AftWall);
      if (!breach) On(outer, iv::Fore) = On(module, iv::Fore) - outerReach;
    } else if (direction == 270) {
      On(airlock, iv::Starboard) = On(module, iv::Starboard) + reach;
      On(module, iv::StarboardDoorway) = true;
      wall = On(module, iv::StarboardWall);
      if (!breach) On(outer, iv::Starboard) = On(module, iv::Starboard) + outerReach;
    }
    Value bigRoomOpening = On(Self(iv::FactionObject), iv::FringeInteriorDestroyedBigRoom);
    if (!wall) On(airlock, bv::sprite_index) = bigRoomOpening;
    // Testing the sprite rather than the wall also catches a breach whose faction uses the same
    // sprite for both kinds of opening.
    if (Value(On(airlock, bv::sprite_index)) == bigRoomOpening) On(airlock, iv::Dockable) = false;
  }
  return airlock;
}

GAME_SCRIPT(NearbyWindowOrAirlock) {
  Value module = Arg(0);
  Value ship = On(module, iv::Parent);
  Value row = On(module, iv::Row), column = On(module, iv::Column);
  // The search covers two modules each way, diagonals included, clipped to the grid: row 1 of a
  // ship 10 modules long gives rows 0 to 3.
  Value lastRow = min(row + 2, On(ship, iv::ModulesLong) - 1);
  Value lastColumn = min(column + 2, On(ship, iv::ModulesWide) - 1);
  for (Value r = max(0, row - 2); r <= lastRow; r += 1) {
    for (Value c = max(0, column - 2); c <= lastColumn; c += 1) {
      Value other = On(ship, iv::ModuleGrid)(r, c);
      // The module's own airlock or window does not count, and empty grid cells hold oNoone.
      if (other == module || other == oNoone) continue;
      if (Value(On(other, iv::MyAirlock)) != oNoone || On(other, bv::object_index) == oWindowModule) return true;
    }
  }
  return false;
}

}  // namespace game
