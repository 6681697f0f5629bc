// The sides of a module: an opening (doorway), a door standing in it, or a forcefield across it.
// Doors and forcefields stand half a cell inside the module's edge.
#include "game/shipgen/shipgen.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

// Directions here are angles in degrees: 0 fore, 90 port, 180 aft, 270 starboard, while the two
// scripts below take side names. The match is exact, so 360 or -90 opens nothing. Only the doorway
// flag changes: the wall flag stays and no door is made.
GAME_SCRIPT(GiveModuleDoorwayInDirection) {
  Value module = Arg(0), direction = Arg(1);
  if (Exists(module) == 0) return {};
  if (direction == 0) On(module, iv::ForeDoorway) = true;
  else if (direction == 90) On(module, iv::PortDoorway) = true;
  else if (direction == 180) On(module, iv::AftDoorway) = true;
  else if (direction == 270) On(module, iv::StarboardDoorway) = true;
  return {};
}

// Gives the door on the named side, making it only if there is none yet, so a repeated call
// returns the same door. A module that does not exist gives oNoone.
GAME_SCRIPT(GiveModuleDoorInDirection) {
  Value module = Arg(0), direction = Arg(1);
  Value door = oNoone;
  DebugLog("trying to create door", "DoorSeal");
  if (Exists(module) == 0) return door;
  door = DoorInDirection(module, direction);
  // A door already there is returned as it stands: its position, angle and BigRoomSealer are not
  // worked out again.
  if (Exists(door)) return door;
  // Inside the loop Self is the module's ship, which is where the module and unit sizes are read
  // from.
  for (With ship(On(module, iv::Parent)); ship.Next();) {
    door = AddDoorToModule(module);
    // Distance from the module's middle to the door's middle. For example, a length of 320 and a
    // unit of 64 give 128, which is 32 short of the edge at 160.
    Value alongFore = (Self(iv::ModuleLength) - Self(iv::UnitSize)) / 2;
    Value alongStarboard = (Self(iv::ModuleWidth) - Self(iv::UnitSize)) / 2;
    Value fore = On(module, iv::Fore), starboard = On(module, iv::Starboard);
    Value word = direction.IsString() ? direction : Value("");
    if (word == "Fore") {
      On(module, iv::ForeDoorway) = true;
      On(module, iv::ForeDoor) = door;
      On(door, iv::Fore) = fore + alongFore;
      On(door, iv::Starboard) = starboard;
      On(door, iv::MyImageAngle) = 0;
      // The wall flag decides this, not the doorway flag set above, which is true by now on every
      // path through this branch.
      if (!On(module, iv::ForeWall)) On(door, iv::BigRoomSealer) = true;
    } else if (word == "Port") {
      On(module, iv::PortDoorway) = true;
      On(module, iv::PortDoor) = door;
      On(door, iv::Fore) = fore;
      // Positions run along fore and starboard, so port and aft are the negative sides and
      // subtract.
      On(door, iv::Starboard) = starboard - alongStarboard;
      On(door, iv::MyImageAngle) = 90;
      if (!On(module, iv::PortWall)) On(door, iv::BigRoomSealer) = true;
    } else if (word == "Aft") {
      On(module, iv::AftDoorway) = true;
      On(module, iv::AftDoor) = door;
      On(door, iv::Fore) = fore - alongFore;
      On(door, iv::Starboard) = starboard;
      // Doors use two angles only, 0 for fore and aft and 90 for port and starboard, so the angle
      // does not tell which side a door is on.
      On(door, iv::MyImageAngle) = 0;
      if (!On(module, iv::AftWall)) On(door, iv::BigRoomSealer) = true;
    } else if (word == "Starboard") {
      On(module, iv::StarboardDoorway) = true;
      On(module, iv::StarboardDoor) = door;
      On(door, iv::Fore) = fore;
      On(door, iv::Starboard) = starboard + alongStarboard;
      On(door, iv::MyImageAngle) = 90;
      if (!On(module, iv::StarboardWall)) On(door, iv::BigRoomSealer) = true;
    }
  }
  On(door, iv::MyModule) = module;
  return door;
}

// Unlike the door script, this neither looks for an earlier forcefield nor stores the new one in a
// field of the module, and it leaves the doorway flags alone. The caller gets it as the return
// value.
GAME_SCRIPT(GiveModuleAForcefieldInDirection) {
  Value module = Arg(0), direction = Arg(1);
  Value forcefield = oNoone;
  if (Exists(module) == 0) return forcefield;
  for (With ship(On(module, iv::Parent)); ship.Next();) {
    forcefield = CreateContentsOnTopOf(oForcefield, module);
    On(forcefield, iv::MyModule) = module;
    Value alongFore = (Self(iv::ModuleLength) - Self(iv::UnitSize)) / 2;
    Value alongStarboard = (Self(iv::ModuleWidth) - Self(iv::UnitSize)) / 2;
    Value fore = On(module, iv::Fore), starboard = On(module, iv::Starboard);
    Value word = direction.IsString() ? direction : Value("");
    // Starting with a wall means that a direction matching no side keeps the plain sprite and gets
    // no joiners.
    Value wall = true, firstEnd = true, secondEnd = true, lateral = false;
    if (word == "Fore") {
      On(forcefield, iv::Fore) = fore + alongFore;
      On(forcefield, iv::Starboard) = starboard;
      On(forcefield, iv::MyImageAngle) = 0;
      wall = On(module, iv::ForeWall);
      // The ends are the walls at right angles to this side: a field across the fore side runs
      // between starboard and port, one across the port side between fore and aft. The last flag
      // is true for port and starboard.
      firstEnd = On(module, iv::StarboardWall), secondEnd = On(module, iv::PortWall), lateral = false;
    } else if (word == "Port") {
      On(forcefield, iv::Fore) = fore;
      On(forcefield, iv::Starboard) = starboard - alongStarboard;
      On(forcefield, iv::MyImageAngle) = 90;
      wall = On(module, iv::PortWall);
      firstEnd = On(module, iv::ForeWall), secondEnd = On(module, iv::AftWall), lateral = true;
    } else if (word == "Aft") {
      On(forcefield, iv::Fore) = fore - alongFore;
      On(forcefield, iv::Starboard) = starboard;
      On(forcefield, iv::MyImageAngle) = 180;
      wall = On(module, iv::AftWall);
      firstEnd = On(module, iv::StarboardWall), secondEnd = On(module, iv::PortWall), lateral = false;
    } else if (word == "Starboard") {
      On(forcefield, iv::Fore) = fore;
      On(forcefield, iv::Starboard) = starboard + alongStarboard;
      On(forcefield, iv::MyImageAngle) = 270;
      wall = On(module, iv::StarboardWall);
      firstEnd = On(module, iv::ForeWall), secondEnd = On(module, iv::AftWall), lateral = true;
    }
    // Done after the branches because the joiners are given the field already placed and turned,
    // along with whether a wall stands at each of its ends.
    if (!wall) {
      On(forcefield, bv::sprite_index) = sBigRoomForcefield;
      AddForcefieldJoiners(forcefield, firstEnd, secondEnd, lateral);
    }
  }
  return forcefield;
}

}  // namespace game
