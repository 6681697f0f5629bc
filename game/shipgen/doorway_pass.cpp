// Doors in module walls, dressed in their ship's faction art, and closed doors; and the doorway and airlock pass of
// a plain grid layout, which opens each module to its port neighbour, aft along a spine column or
// by chance, and puts one airlock on a hull side.
#include "game/shipgen/sectors.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

GAME_SCRIPT(AddDoorToModule) {
  Value module = Arg(0);
  Value door = CreateContentsOnTopOf(oDoor, module);
  for (With w(door); w.Next();) {
    Self(iv::OriginalShip) = Self(iv::Parent);
    Self(iv::ThisModule) = module;
    Self(bv::sprite_index) = On(On(Self(iv::Parent), iv::FactionObject), iv::DoorSprite);
    Self(iv::LastFrame) = LastFrameOfOurSprite();
  }
  return door;
}

// A door that its first step closes: doors are open when made.
GAME_SCRIPT(GiveModuleClosedDoor) {
  Value door = GiveModuleDoorInDirection(Arg(0), Arg(1));
  On(door, iv::Activate) = 1;
  On(door, iv::Security) = Arg(2);
  return door;
}

GAME_SCRIPT(AddDoorwaysAndAirlocksToModule) {
  Value module = Arg(0);
  Value r = On(module, iv::Row), c = On(module, iv::Column);
  bool extraAft = false, skipPort = false;
  if (r > 0 && random(1) < Self(iv::ExtraAftDoorsPerModule) && Exists(Self(iv::ModuleGrid)(r - 1, c)) > 0.5)
    extraAft = true;
  if ((c == Self(iv::AftDoorK) || extraAft) && r > 0) {
    if (Self(iv::DoorPlaced) == 1 && random(1) < Self(iv::ChanceToSkipLateralDoor)) skipPort = true;
    GiveModuleDoorwayInDirection(module, 180);
    GiveModuleDoorwayInDirection(Self(iv::ModuleGrid)(r - 1, c), 0);
    Self(iv::DoorPlaced) = 1;
  }
  if (c > Self(iv::Indent) && !skipPort) {
    GiveModuleDoorwayInDirection(module, 90);
    if (c > 0) GiveModuleDoorwayInDirection(Self(iv::ModuleGrid)(r, c - 1), 270);
  }
  if (((r == Self(iv::AirlockI) && Self(iv::AirlockPlaced) == 0) || Self(iv::RandomlyAddAirlockToThisModule)) &&
      On(module, bv::object_index) != oWindowModule) {
    bool created = false;
    if (c == Self(iv::Indent)) {
      CreateAirlock(module, 90, 0);
      created = true;
    } else if (c == Value(Self(iv::ModulesWide)) - 1 - Self(iv::Indent)) {
      CreateAirlock(module, 270, 0);
      created = true;
    }
    if (created) Self(iv::AirlockPlaced) = 1;
  }
  return {};
}

}  // namespace game
