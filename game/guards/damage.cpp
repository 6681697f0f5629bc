// How a guard takes a hit. Whoever hurts it sets its damage signal; in its next step the state
// it is in hands the signal here, and the guard's kit decides what the hit does: a Frazzler strips
// its gadgets, a Subverter turns its shield against it, a shield or armour stops the blow (and the
// guard staggers or panics), and what gets through knocks it out or kills it. The shield
// questions weapons ask, the emergency shield's start and the push of a blow live here too.
#include "game/guards/guards.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace damage_local {

constexpr int kLethal = 0;
constexpr int kConcussive = 1;
constexpr int kIgnoresArmour = 2;
constexpr int kIgnoresShields = 3;
constexpr int kFrazzler = 4;
constexpr int kSubverter = 5;

constexpr int kFrazzlerParticles = 16;
constexpr int kSubverterParticles = 15;

bool KitSet(const Value& guard, int index) { return Truth(Value(On(guard, iv::Kit)[index])); }
bool OwnKit(int index) { return Truth(Value(Self(iv::Kit)[index])); }

// The gadgets a Frazzler or a Subverter can reach, the death glitch aside.
bool HasHackableGear() {
  return Truth(GuardHasShield(SelfId())) || OwnKit(kKitEmergencyShield) || OwnKit(kKitHeatSensor) ||
         OwnKit(kKitGlitchDash);
}

}  // namespace damage_local

GAME_SCRIPT(EnemyHandleDamageSignal) {
  using namespace damage_local;
  if (Self(iv::DamageSignal)) {
    Value mask = Self(iv::DamageMask);
    const bool lethal = Truth(GetDamageFlag(mask, kLethal));
    const bool concussive = Truth(GetDamageFlag(mask, kConcussive));
    const bool ignoresArmour = Truth(GetDamageFlag(mask, kIgnoresArmour));
    const bool ignoresShields = Truth(GetDamageFlag(mask, kIgnoresShields));
    const bool frazzler = Truth(GetDamageFlag(mask, kFrazzler));
    const bool subverter = Truth(GetDamageFlag(mask, kSubverter));
    if (HasHackableGear()) {
      if (frazzler) {
        CreateParticlesFollowingObject(kFrazzlerParticles, SelfId());
        for (int kit : {kKitShield, kKitSoftShield, kKitEmergencyShield, kKitHeatSensor, kKitDeathGlitch, kKitGlitchDash})
          Self(iv::Kit)[kit] = 0;
        Self(iv::Hacked) = 0;
      } else if (subverter) {
        CreateParticlesFollowingObject(kSubverterParticles, SelfId());
        Self(iv::Kit)[kKitHeatSensor] = 0;
        Self(iv::Hacked) = 1;
      }
    }
    // The shield is asked again: a Frazzler may just have taken it.
    const bool pastShield = !Truth(GuardHasShield(SelfId())) || Self(iv::Hacked) == 1 || ignoresShields;
    const bool pastArmour = !OwnKit(kKitArmour) || ignoresArmour;
    if (pastShield && pastArmour) {
      if (lethal) KillEnemy(SelfId());
      else if (concussive) KnockEnemyOut(SelfId());
    } else if (lethal || concussive) {
      if (OwnKit(kKitShield) && Self(iv::Hacked) == 0) Self(iv::PanicSignal) = 1;
      else Self(iv::StaggerSignal) = 1;
    }
    if (lethal || concussive) Self(iv::Kit)[kKitSoftShield] = 0;
  }
  if (Self(iv::Conscious) == 0) ChangeStateTo("Down");
  return {};
}

GAME_SCRIPT(GuardHasShield) {
  using namespace damage_local;
  Value guard = Arg(0);
  return KitSet(guard, kKitShield) || KitSet(guard, kKitSoftShield);
}

// The kits are the argument's; Hacked is the running guard's own, which every caller makes the
// guard itself.
GAME_SCRIPT(GuardCanBeHacked) {
  using namespace damage_local;
  Value guard = Arg(0);
  if (Self(iv::Hacked) != 0) return 0;
  return Truth(GuardHasShield(guard)) || KitSet(guard, kKitEmergencyShield) || KitSet(guard, kKitHeatSensor) ||
         KitSet(guard, kKitDeathGlitch) || KitSet(guard, kKitGlitchDash);
}

// A countdown already running is not restarted.
GAME_SCRIPT(EnemyActivateEmergencyShield) {
  using namespace damage_local;
  if (OwnKit(kKitEmergencyShield) && Self(iv::SecondsUntilEmergencyShieldTurnsOn) == -1)
    Self(iv::SecondsUntilEmergencyShieldTurnsOn) = 0.2;
  return {};
}

// The push is in the ship's frame aboard and in space's otherwise; the person turns to face where
// the blow came from. Its state is the caller's to decide.
GAME_SCRIPT(KnockAFellaBack) {
  Value person = Arg(0), speed = Arg(1), direction = Arg(2);
  if (HasParent(person)) {
    On(person, iv::ForeSpeed) = lengthdir_x(speed, direction);
    On(person, iv::StarboardSpeed) = lengthdir_y(speed, direction);
  } else {
    On(person, iv::xSpeed) = lengthdir_x(speed, direction);
    On(person, iv::ySpeed) = lengthdir_y(speed, direction);
  }
  On(person, iv::MyImageAngle) = Mod(direction + 180, 360);
  return {};
}

// Nothing calls it any more; a call is reported and the caller goes on.
GAME_SCRIPT(DamageFromAngleHitsFrontalShield) {
  Crash("Obsolete");
  return {};
}

}  // namespace game
