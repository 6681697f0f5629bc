// An armed guard confronting the player pulls the trigger of the gun it holds: never before it has
// recognised the player, then once every FireRate seconds counted from each shot the gun reports.
// The gun fires by its own rules; this only decides when the trigger is pulled. The laser sight is
// put back to rest by the second script.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// The slow motion is asked for on every call; the time controller keeps a higher request.
GAME_SCRIPT(ShootAtPlayer) {
  DebugLog("Shoot at player", "ShootAtPlayer");
  if (!Global(gv::GodMode)) SetTimeScale(On(oTime, iv::SlowMoScale), On(oTime, iv::EnemyTargetPriority), 1);
  if (Self(iv::FiredGun)) {
    Self(iv::SecondsUntilFire) = Self(iv::FireRate);
    Self(iv::FiredGun) = 0;
  }
  if (!EnemyRecognizedPlayer()) {
    DebugLog("SecondsUntilReaction > 0", "ShootAtPlayer");
  } else if (Self(iv::SecondsUntilFire) > 0) {
    Self(iv::SecondsUntilFire) = DecreaseTimer(Self(iv::SecondsUntilFire));
  } else {
    DebugLog("Shooting", "ShootAtPlayer");
    Value gun = EnemysWeapon(SelfId());
    Reactivate(gun);
    for (With w(gun); w.Next();) {
      DebugLog("with part reached", "ShootAtPlayer");
      Self(iv::Activate) = 1;
    }
  }
  return {};
}

GAME_SCRIPT(UpdateLaserSight) {
  Self(iv::LaserX) = Self(bv::x);
  Self(iv::LaserY) = Self(bv::y);
  Self(iv::Laser) = 0;
  return {};
}

}  // namespace game
