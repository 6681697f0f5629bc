// The turret module: a gun room that hands its ship's target to the turret behaviour every step;
// its use handle offers the turret's controls once nobody mans it.
#include "game/modules/modules.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {

GAME_EVENT(oTurretModule, Create, 0) {
  event_inherited();
  Self(iv::Manned) = 1;
  CreateUseHandle("Turret Controls", "", UseText("Control this turret"), 1, 50, sCursorUse);
  Self(iv::ModuleSprite) = sNull;
  Self(iv::ModuleTintSprite) = sNull;
  Self(iv::Deactivatable) = 0;
  Self(iv::TurretRoomSprite) = sNull;
  TurretInitialise();
  return {};
}

// Frees the module this turret claimed, so the ship's other turrets can take it at once.
GAME_EVENT(oTurretModule, Destroy, 0) {
  DestroyUseHandle();
  if (Self(iv::ModuleTarget) != oNoone) {
    Value ship = Self(iv::Parent);
    if (HasParent(SelfId()) > 0.5 && Exists(ship) > 0.5 && SetExists(On(ship, iv::TargetModuleSet)) > 0.5)
      SetRemove(On(ship, iv::TargetModuleSet), Self(iv::ModuleTarget));
    Self(iv::ModuleTarget) = oNoone;
  }
  return {};
}

GAME_EVENT(oTurretModule, Step, 0) {
  event_inherited();
  UpdateUseHandle();
  Self(iv::SecondsUntilFiring) = DecreaseTimer(Self(iv::SecondsUntilFiring));
  Value ship = Self(iv::Parent);
  TurretBehaviour(1, On(ship, iv::Target), ship, On(ship, iv::TargetModuleSet), On(ship, iv::MyImageAngle),
                  On(ship, iv::AngleOffset));
  return {};
}

GAME_EVENT(oTurretModule, Draw, 0) {
  event_inherited();
  Value ship = Self(iv::Parent);
  if (On(ship, iv::InSurfaceRange) > 0.5 && On(ship, iv::InteriorRevealed) == 1)
    draw_sprite_ext(Self(iv::TurretRoomSprite), 0, Self(bv::x), Self(bv::y), 0.5, 0.5,
                    On(ship, iv::MyImageAngle) + On(ship, iv::AngleOffset), c_white, On(ship, iv::Alpha));
  TurretDrawModuleWarning();
  return {};
}

}  // namespace game
