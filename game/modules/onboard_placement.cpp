// Putting a new instance aboard next to an existing one, copying one instance's place aboard onto
// another, creating an instance at a room point on a ship, and the segment an instance stands in.
// In the names, the latter is argument 1 and the former argument 0.
#include "game/modules/modules.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

GAME_SCRIPT(CopyTheLattersParentAndPosition) {
  Value a = Arg(0), b = Arg(1);
  if (HasParent(b) > 0.5) {
    On(a, iv::Parent) = On(b, iv::Parent);
    On(a, iv::Fore) = On(b, iv::Fore);
    On(a, iv::Starboard) = On(b, iv::Starboard);
  } else {
    On(a, iv::Parent) = a;
  }
  On(a, bv::x) = On(b, bv::x);
  On(a, bv::y) = On(b, bv::y);
  return {};
}

GAME_SCRIPT(CopyTheLattersPositionAndRotation) {
  Value a = Arg(0), b = Arg(1);
  if (HasParent(b) > 0.5) {
    On(a, iv::Fore) = On(b, iv::Fore);
    On(a, iv::Starboard) = On(b, iv::Starboard);
    On(a, iv::MyImageAngle) = On(b, iv::MyImageAngle) + On(On(b, iv::Parent), iv::AngleOffset);
  }
  On(a, bv::x) = On(b, bv::x);
  On(a, bv::y) = On(b, bv::y);
  return {};
}

GAME_SCRIPT(CreateContentsOnTopOf) {
  Value object = Arg(0), b = Arg(1);
  Value made = instance_create(On(b, bv::x), On(b, bv::y), object);
  CopyTheLattersParentAndPosition(made, b);
  AddToParentsContents(made);
  return made;
}

GAME_SCRIPT(CreateObjectAtLattersOnboardPosition) {
  return CreateContentsOnTopOf(Arg(0), Arg(1));
}

GAME_SCRIPT(CreateOnShipAtXY) {
  Value x = Arg(0), y = Arg(1), ship = Arg(2), object = Arg(3);
  Value made = oNoone;
  if (Exists(ship) > 0.5 && !(InteriorCollisionAtXY(x, y, ship) > 0.5)) {
    made = instance_create(x, y, object);
    On(made, iv::Parent) = ship;
    On(made, iv::Fore) = GetFore(x, y, ship);
    On(made, iv::Starboard) = GetStarboard(x, y, ship);
    AddToParentsContents(made);
  }
  return made;
}

GAME_SCRIPT(GetSegmentObjectIsIn) {
  Value b = Arg(0);
  Value segment = oNoone;
  Value module = ModuleAt(On(b, iv::Fore), On(b, iv::Starboard), On(b, iv::Parent));
  if (module != oNoone) segment = On(module, iv::Segment);
  return segment;
}

}  // namespace game
