// One landed melee strike: the hitter's weapon shakes the screen, knocks the target back (or,
// against a shield, both people half as far), freezes time for a moment on an unblocked hit, hands
// the weapon's damage mask to the target's own damage handling, shows its burst and blood, counts
// toward two achievements, slows the hitter, is heard by the guards near it, plays the hitter's
// recovery and goes into the black box.
// A strike with no weapon is reported and does nothing.
#include "game/items/items.h"
#include "game/controllers/controllers.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace melee_attack_local {

// The bursts of the particle effects.
constexpr int kBurstStopped = 6;
constexpr int kBurstKnockOut = 10;
constexpr int kBurstLethal = 11;
constexpr int kBurstHammerKnockOut = 12;

// The armour entry of a guard's kit.
constexpr int kArmourKit = 5;

constexpr int kFlagLethal = 0;
constexpr int kFlagIgnoresArmour = 2;

constexpr double kJoltSeconds = 0.2;
constexpr double kShakeSeconds = 0.1;
// The time freeze of an unblocked hit eases back over this many seconds.
constexpr double kFreezeChangeSeconds = 1;

Value TextOrNothing(const Value& v) { return v.IsString() ? v : Value(""); }

// The double-sword pair: a clean hit with one blade opens a second's window for the other.
void CountTowardTheAchievements(const Value& weapon) {
  if (Self(iv::LightningTimeRemaining) > 0) UnlockAchievement("ACH_LIGHTNING_STRIKE");
  Value kind = On(weapon, bv::object_index);
  if (Self(iv::DoubleSwordTimeRemaining) > 0 && Self(iv::DoubleSwordType) == kind) {
    UnlockAchievement("ACH_DOUBLE_SWORD");
  } else if (kind == oSword) {
    Self(iv::DoubleSwordTimeRemaining) = 1;
    Self(iv::DoubleSwordType) = oDagger;
  } else if (kind == oDagger) {
    Self(iv::DoubleSwordTimeRemaining) = 1;
    Self(iv::DoubleSwordType) = oSword;
  }
}

void Strike(const Value& weapon, const Value& target) {
  const bool byPlayer = SelfId() == Global(gv::Player);
  if (byPlayer) DebugLog("with TheHitter", "DashMisses");
  Value mask = On(weapon, iv::WeaponDamageMask);
  const bool shielded = !Truth(On(target, iv::Hacked)) && Truth(GuardHasShield(target));
  Value hitterSpeed = point_distance(0, 0, Self(iv::ForeSpeed), Self(iv::StarboardSpeed));
  Value knockback = On(weapon, iv::KnockbackSpeed);
  Screenshake(hitterSpeed * On(weapon, iv::ScreenJoltFactor), kJoltSeconds, Self(bv::image_angle), 0);
  Screenshake(On(weapon, iv::ScreenshakeAmount), kShakeSeconds, 0, 360);
  if (shielded) {
    KnockAFellaBack(SelfId(), knockback / 2, Self(iv::MyImageAngle) + 180);
    KnockAFellaBack(target, knockback / 2, Self(iv::MyImageAngle));
  } else {
    KnockAFellaBack(target, knockback, Self(iv::MyImageAngle));
    SetTimeScale(On(oTime, iv::ExtremeSlowMoScale), On(oTime, iv::MeleeImpactPriority), kFreezeChangeSeconds);
  }
  // Whatever a shield or armour stops is for the target's own damage handling to decide.
  SetDamageSignal(target, mask);
  const bool lethal = Truth(GetDamageFlag(mask, kFlagLethal));
  int burst = lethal ? kBurstLethal : kBurstKnockOut;
  const bool armoured = Truth(On(target, iv::Kit)[kArmourKit]) && !Truth(GetDamageFlag(mask, kFlagIgnoresArmour));
  const bool guard = Truth(IsEnemy(target));
  if (guard && (shielded || armoured)) burst = kBurstStopped;
  if (burst == kBurstKnockOut && On(weapon, bv::object_index) == oConcussionHammer) burst = kBurstHammerKnockOut;
  CreateParticlesOnShip(burst, On(target, iv::Fore), On(target, iv::Starboard), On(target, iv::MyImageAngle),
                        Self(iv::Parent));
  if (burst == kBurstLethal) {
    Value splatter = CreateBloodSplatter(On(target, iv::Fore), On(target, iv::Starboard), Self(iv::Parent));
    // Only a plain guard keeps the splatter it bleeds from.
    if (On(target, bv::object_index) == oEnemy) On(target, iv::BloodSplatter) = splatter;
  }
  if (Self(bv::object_index) == oPlayer && guard && !shielded && !armoured) CountTowardTheAchievements(weapon);
  Self(iv::HitAnEnemy) = 1;
  Self(iv::SwingHit) = 1;
  Self(iv::ForeSpeed) = Self(iv::ForeSpeed) * On(weapon, iv::SpeedRetentionFraction);
  Self(iv::StarboardSpeed) = Self(iv::StarboardSpeed) * On(weapon, iv::SpeedRetentionFraction);
  Value sound = On(weapon, iv::HitHumanSound);
  if (Truth(IsInstanceOf(target, oEnemy)) && Truth(On(target, iv::Kit)[kArmourKit])) sound = aArmourImpact;
  audio_play_sound(sound, 1, false);
  if (Truth(HasParent(SelfId())))
    AlertAllGuardsInShipwiseRadius(Self(iv::Fore), Self(iv::Starboard), On(weapon, iv::HitHumanSoundRadius),
                                   Self(iv::Parent), 1);
  PlayTorsoAnimOnce(On(weapon, iv::TorsoRecoveryAnim), On(weapon, iv::TorsoIdleAnim));
  Value hitter = TextOrNothing(Self(iv::Name)), weaponName = TextOrNothing(On(weapon, iv::Name));
  if (lethal) {
    BlackBoxLog(hitter + " killed " + string(On(target, iv::Name)) + " with a " + weaponName + ".");
  } else {
    BlackBoxLog(hitter + " knocked " + string(On(target, iv::Name)) + " unconscious with a " + weaponName + ".");
  }
}

}  // namespace melee_attack_local

// A target already down or unconscious is not struck; in god mode nothing reaches the player.
// A strike with no weapon (a guard that holds none swings empty-handed) has no numbers to strike
// with: it is reported and nothing happens. The weapon a guard swings is parked, as everything a
// guard carries is, and strikes all the same.
GAME_SCRIPT(MeleeAttack) {
  using namespace melee_attack_local;
  Value hitter = Arg(0), weapon = Arg(1), target = Arg(2);
  const bool byPlayer = hitter == Global(gv::Player);
  if (byPlayer) DebugLog("FormerHitsLatterWithAWrench", "EnemyToHit");
  if (Value(Global(gv::GodMode)).Int() >= 1 && target == Global(gv::Player)) return {};
  Value state = On(target, iv::State);
  if (state == "Unconscious" || state == "Down") {
    if (byPlayer) DebugLog("Failed FormerHitsLatterWithAWrench checks", "EnemyToHit");
    return {};
  }
  if (!Truth(ExistsOrIsDeactivated(weapon))) {
    Crash("MeleeAttack without a weapon");
    return {};
  }
  for (With w(hitter); w.Next();) Strike(weapon, target);
  return {};
}

}  // namespace game
