// One person put into a module of a ship under generation: a cluster guard on the ring around the
// room's middle, facing it, or an instance of any object in the middle or beside an open doorway.
// Both work on the module's own ship whatever instance runs them.
#include "game/shipgen/contents.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

GAME_SCRIPT(AddEnemyToClusterModule) {
  Value module = Arg(0), angle = Arg(1);
  Value fore = On(module, iv::Fore) + lengthdir_x(64, angle);
  Value starboard = On(module, iv::Starboard) + lengthdir_y(64, angle);
  Value guard = CreateEnemyOnShip(On(module, iv::Parent), fore, starboard);
  Value facing = point_direction(On(guard, iv::Fore), On(guard, iv::Starboard), On(module, iv::Fore),
                                 On(module, iv::Starboard));
  On(guard, iv::MyImageAngle) = facing;
  On(guard, iv::DesiredImageAngle) = facing;
  for (With w(guard); w.Next();) InitialiseStateMachine("Sentry");
  return guard;
}

GAME_SCRIPT(AddGuardToModule) {
  Value module = Arg(0), object = Arg(1);
  Value made = oNoone;
  for (With w(On(module, iv::Parent)); w.Next();) {
    Value fore = On(module, iv::Fore), starboard = On(module, iv::Starboard);
    // An undecorated room takes its guard beside the first doorway without a door, so it watches it.
    if (On(module, iv::DecoSprite) == sNull) {
      Value off = Self(iv::ModuleWidth) / 2 - Self(iv::UnitSize);
      if (On(module, iv::ForeDoorway) && !Exists(On(module, iv::ForeDoor))) fore = On(module, iv::Fore) + off;
      else if (On(module, iv::PortDoorway) && !Exists(On(module, iv::PortDoor))) starboard = On(module, iv::Starboard) - off;
      else if (On(module, iv::AftDoorway) && !Exists(On(module, iv::AftDoor))) fore = On(module, iv::Fore) - off;
      else if (On(module, iv::StarboardDoorway) && !Exists(On(module, iv::StarboardDoor)))
        starboard = On(module, iv::Starboard) + off;
    }
    if (fore != -1 && starboard != -1) {
      made = instance_create(Self(bv::x), Self(bv::y), object);
      CopyTheLattersParentAndPosition(made, module);
      AddToParentsContents(made);
      On(made, iv::Fore) = fore;
      On(made, iv::Starboard) = starboard;
      On(made, iv::FactionIndex) = Self(iv::FactionIndex);
      Self(iv::GuardCount) += 1;
    }
  }
  return made;
}

}  // namespace game
