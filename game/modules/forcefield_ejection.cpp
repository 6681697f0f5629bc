// Anything aboard that moves into an open airlock's forcefield is thrown out into space through
// that airlock, unless the player's pod is docked to it; in the tutorial's boarding steps the
// player character is held back.
#include "game/modules/modules.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

// Runs as the thing that moved and decides in stages: find a forcefield under it, find that
// field's airlock, look for a reason to hold it back, then eject it. A field or airlock that does
// not exist ends the script with nothing changed.
GAME_SCRIPT(EjectIfTouchingForcefield) {
  DebugLog("Passed speed check", "ForcefieldCollision");
  // Tests a single point, the thing's own position, so overlapping the field with the edge of its
  // sprite is not enough.
  Value field = instance_position(Self(bv::x), Self(bv::y), oForcefield);
  if (!(Exists(field) > 0.5)) return {};
  DebugLog("Exists(ForcefieldTouched", "ForcefieldCollision");
  Value airlock = On(field, iv::MyAirlock);
  if (!(Exists(airlock) > 0.5)) return {};
  DebugLog("Exists(ForcefieldTouched.MyAirlock)", "ForcefieldCollision");

  bool blocked = false;
  Value pod = Global(gv::PlayerShip);
  if (Exists(pod) > 0.5) {
    DebugLog("Exists(global.PlayerShip)", "SuckFieldDocked");
    DebugLog("global.PlayerShip.MyAirlock", On(pod, iv::MyAirlock), "SuckFieldDocked");
    DebugLog("ForcefieldTouched.MyAirlock", airlock, "SuckFieldDocked");
    // Both tests matter: the pod must be in state 1 and at this same airlock. A pod at another
    // airlock of the ship blocks nothing here.
    if (On(pod, iv::MyAirlock) == airlock && On(pod, iv::State) == 1) {
      blocked = true;
      DebugLog("Blocked = true", "SuckFieldDocked");
    }
  }

  bool refused = false;
  bool isPlayer = SelfId() == Global(gv::Player);
  if (InTutorial() > 0.5 && isPlayer) {
    Value step = On(oTutorial, iv::State);
    // Holds for steps 4 to 24; at 25 the player can be ejected again.
    if (step >= 4 && step < 25) {
      refused = true;
      ShowUpdate("I do like throwing myself out of spaceships, but I was thinking I'd hijack this one first.", 5);
    }
  }

  if (!blocked && !refused) {
    Value scatter = random_range(-3, 3);
    // The airlock's angle is relative to its ship, so the ship's own is added, then up to 3
    // degrees of scatter either way. 90 + 30 + 2 gives 122. The sum is not wrapped to 360.
    Value direction = On(airlock, iv::MyImageAngle) + On(On(field, iv::Parent), iv::MyImageAngle) + scatter;
    if (isPlayer) Screenshake(100, 0.5, direction, 90);
    EjectContentsFromAirlock(SelfId(), airlock, 6000, direction);
  }
  return {};
}

}  // namespace game
