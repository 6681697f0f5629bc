// A sentry gun's geometry and shooting: the length of its laser across the modules it watches, one
// attempt to see and shoot one person, and the shot itself.
#include "game/modules/modules.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace sentry_aim_local {

// The cone is 30 degrees either side of the facing; walls are sampled every 2 pixels for the
// laser and every 8 for a shot.
constexpr double kConeHalfAngle = 30;
// These two are the runtime's numbers for the Step event and its normal variant, as event_perform
// expects them.
constexpr int kStepEvent = 3;
constexpr int kNormalStep = 0;
constexpr int kMuzzleFlash = 13, kConcussiveMuzzleFlash = 14;
constexpr int kConcussiveBit = 1;

// Angles are stored in single precision, as the runtime keeps them.
Value Single(const Value& v) { return static_cast<double>(static_cast<float>(v.Real())); }

}  // namespace sentry_aim_local

// The script works in the ship's own fore and starboard coordinates, so the result does not depend
// on where the ship is or how it is turned. It leaves its answer in LaserUnits.
GAME_SCRIPT(SentryFindLaserDistance) {
  // A ModuleRange of 2 gives 128 + 512 = 640 units, and a range of 0 still leaves 128.
  Value reach = 128 + 256 * Self(iv::ModuleRange);
  Value endFore = Self(iv::Fore) + lengthdir_x(reach, Self(iv::MyImageAngle));
  Value endStarboard = Self(iv::Starboard) + lengthdir_y(reach, Self(iv::MyImageAngle));
  // A clear line uses the full reach. Otherwise the length is measured to ImpactFore and
  // ImpactStarboard, which this script does not set itself, so they must hold this line's hit
  // point by the time the check returns.
  if (ClearLineBetweenShipWisePointsWithStep(Self(iv::Fore), Self(iv::Starboard), endFore, endStarboard,
                                             Self(iv::Parent), 2) > 0.5)
    Self(iv::LaserUnits) = reach;
  else
    Self(iv::LaserUnits) =
        point_distance(Self(iv::Fore), Self(iv::Starboard), Self(iv::ImpactFore), Self(iv::ImpactStarboard));
  return {};
}

// Runs on the sentry, with the person as its argument. Each test returns early, so the stealth and
// wall checks run only for someone in a watched module and inside the cone.
GAME_SCRIPT(SentryTriesToShootAt) {
  using namespace sentry_aim_local;
  Value person = Arg(0);
  if (!(CanInteract(SelfId(), person) > 0.5)) return {};
  Value module = ModuleAt(On(person, iv::Fore), On(person, iv::Starboard), On(person, iv::Parent));
  if (module == oNoone) return {};
  bool seen = false;
  // Only the first TargetModuleCount entries of TargetModules count. The loop does not stop at a
  // match, so a module listed twice logs twice but changes nothing else.
  for (Value i = 0; i < Self(iv::TargetModuleCount); i += 1) {
    if (Self(iv::TargetModules)[i] == module) {
      DebugLog("PersonInTargetModule", "SentryTargeting");
      seen = true;
    }
  }
  if (!seen) return {};
  // This direction is taken in world coordinates because it is compared with image_angle, the
  // sentry's facing on screen. The bullet needs a separate angle in ship coordinates, worked out
  // below.
  Value direction = Single(point_direction(Self(bv::x), Self(bv::y), On(person, bv::x), On(person, bv::y)));
  // angle_difference takes the short way round, so a facing of 350 and a direction of 10 differ by
  // 20 and pass. Exactly 30 degrees is already outside.
  if (!(abs(angle_difference(Self(bv::image_angle), direction)) < kConeHalfAngle)) return {};
  if (PersonIsHiddenFromMeByStealthShield(person, SelfId()) > 0.5) return {};
  if (!(ClearLineBetweenShipWisePointsWithStep(Self(iv::Fore), Self(iv::Starboard), On(person, iv::Fore),
                                               On(person, iv::Starboard), Self(iv::Parent), 8) > 0.5))
    return {};
  // The slowdown comes before the arming test, so the player gets it on being seen even when no
  // bullet leaves the gun.
  if (!(Global(gv::GodMode) > 0.5) && person == Global(gv::Player)) SetTimeScale(0.1, 0, 0.5);
  if (Self(iv::SecondsUntilArmed) <= 0) {
    // The bullet flies in the ship's frame, so its angle is measured between fore and starboard
    // positions. The world angle above would be off by the ship's rotation.
    Value shipwise = Single(point_direction(Self(iv::Fore), Self(iv::Starboard), On(person, iv::Fore),
                                            On(person, iv::Starboard)));
    SentryFiresBulletInDirection(SelfId(), shipwise);
    if (On(person, bv::object_index) != oPlayer) UnlockAchievement("ACH_KNOWN_ISSUE");
  }
  PlaySoundAboard(aSentryShot, Self(iv::Parent));
  DebugLog(SelfId(), "State = Arming", "TurretTurning");
  Self(iv::SecondsUntilArmed) = Self(iv::ArmingTime);
  return {};
}

// Takes the sentry and a direction in ship coordinates. The bullet gets its damage, knockback,
// speed and sprite from the sentry before its first step runs at the end.
GAME_SCRIPT(SentryFiresBulletInDirection) {
  using namespace sentry_aim_local;
  Value sentry = Arg(0), direction = Arg(1);
  Value bullet = instance_create(On(sentry, bv::x), On(sentry, bv::y), oBullet);
  On(bullet, iv::MyImageAngle) = direction;
  On(bullet, iv::BulletDamageMask) = On(sentry, iv::SentryDamageMask);
  On(bullet, iv::KnockbackSpeed) = On(sentry, iv::BulletKnockbackSpeed);
  On(bullet, iv::NormalBulletSpeed) = On(sentry, iv::BulletSpeed);
  On(bullet, bv::sprite_index) = On(sentry, iv::BulletSprite);
  On(bullet, iv::Firer) = sentry;
  On(bullet, iv::FirerName) = "Sentry Gun";
  DebugLog("ThisBullet.NormalBulletSpeed", On(bullet, iv::NormalBulletSpeed), "BulletSpeed");
  if (HasParent(On(bullet, iv::Firer)) > 0.5) {
    // The parent and position must be copied first: AddToParentsContents and the particle call
    // below depend on the bullet's Parent, Fore and Starboard.
    CopyTheLattersParentAndPosition(bullet, sentry);
    AddToParentsContents(bullet);
    for (With w(bullet); w.Next();) SetImageAngle();
    // The flash follows the damage mask: a mask with the concussive flag set uses effect 14, and
    // other masks use 13.
    Value effect = GetDamageFlag(On(bullet, iv::BulletDamageMask), kConcussiveBit) > 0.5 ? kConcussiveMuzzleFlash
                                                                                      : kMuzzleFlash;
    CreateParticlesOnShipWithOffset(effect, On(bullet, iv::Fore), On(bullet, iv::Starboard),
                                    On(bullet, iv::MyImageAngle), 30, On(bullet, iv::Parent));
    for (With w(bullet); w.Next();) {
      // Speed and angle are split into ship axes. With the runtime's downward y axis, a speed of
      // 100 at angle 90 gives about 0 fore and -100 starboard, which matches how point_direction
      // measured the angle.
      Self(iv::ForeSpeed) = Single(lengthdir_x(Self(iv::NormalBulletSpeed), Self(iv::MyImageAngle)));
      Self(iv::StarboardSpeed) = Single(lengthdir_y(Self(iv::NormalBulletSpeed), Self(iv::MyImageAngle)));
      DebugLog("ThisBullet.ForeSpeed in withbullet", Self(iv::ForeSpeed), "BulletSpeed");
      // The bullet's Step event is run at once, so it takes its first step within this call. Both
      // speeds must be set before it.
      event_perform(kStepEvent, kNormalStep);
    }
  } else {
    Crash("Sentry Gun fired bullet in space", sentry);
  }
  return {};
}

}  // namespace game
