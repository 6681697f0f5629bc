// The firearm object and the Multiball, its grenade-firing child. A gun fires when its use
// signal is set: one shot of its projectiles, with its sound, the noise that alerts guards, the
// owner's torso animation, one round or charge spent and its cooldown. A request made while it
// cools down is dropped, not kept. A loose gun struck hard enough fires by itself.
// A holder that is gone counts as none.
#include "game/items/items.h"
#include "game/controllers/controllers.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/ui_scripts.h"

#include <cmath>

namespace game {

namespace gun_object_local {

constexpr double kDryFireWait = 0.2;
constexpr double kCockingLead = 0.2;
constexpr double kCockStartAbove = 0.85, kCockFinishAbove = 0.6;

// A holder that is gone is no holder: the gun then fires as a loose one, from its own rounds,
// and never reads or writes the dead owner's counters. A holder parked with its ship's contents
// still holds it, and takes the rounds the gun came with.
bool HasLiveOwner() { return Self(iv::Owner) != oNoone && Truth(ExistsOrIsDeactivated(Self(iv::Owner))); }

void HandOverRounds() {
  if (!HasLiveOwner()) return;
  Value owner = Self(iv::Owner);
  if (owner != Global(gv::Player)) On(owner, iv::Ammo)[Self(iv::AmmoType)] += Self(iv::Ammo);
  else GivePlayerAmmo(Self(iv::Ammo), Self(iv::AmmoType));
  Self(iv::Ammo) = 0;
}

void WhileCarried() {
  Value owner = Self(iv::Owner);
  Self(iv::NoiseRadius) = Self(iv::Noise) * Self(iv::NoiseMultiplier);
  Self(iv::Ammo) = Value(On(owner, iv::Ammo))[Self(iv::AmmoType)];
  Self(bv::image_angle) = On(owner, bv::image_angle);
  Self(iv::MyImageAngle) = On(owner, iv::MyImageAngle);
  if (Value(Self(iv::SecondsBetweenUses)) > kCockStartAbove &&
      Truth(CountdownWillPass(Self(iv::SecondsUntilReady), Self(iv::SecondsBetweenUses) - kCockingLead)))
    PlayGunSoundAtAppropriatePitch(aGunCockStart);
  if (Value(Self(iv::SecondsBetweenUses)) > kCockFinishAbove &&
      Truth(CountdownWillPass(Self(iv::SecondsUntilReady), kCockingLead)))
    PlayGunSoundAtAppropriatePitch(aGunCockFinish);
}

void WhileLoose() {
  Value momentum = Self(iv::ImpactMomentumSignal);
  if (momentum > 0) DebugLog("ImpactMomentumSignal", momentum, "ImpactMomentumSignal");
  if (momentum > Global(gv::MomentumToTriggerGun)) Self(iv::Activate) = 1;
}

bool CanFire() {
  if (Self(iv::Capacity) != -1) return Value(Self(iv::Uses)) >= 1;
  return Value(Self(iv::Ammo)) > 0;
}

// The ship of the gun, else of its holder; none in space.
Value ShipOfShot(bool owned) {
  if (Truth(HasParent(SelfId()))) return Self(iv::Parent);
  if (owned && Truth(HasParent(Self(iv::Owner)))) return On(Self(iv::Owner), iv::Parent);
  return oNoone;
}

// Returns false when a bullet's firing destroyed the gun: the burst and the step end there.
bool FireBullets() {
  Value gun = SelfId();
  Value n = Self(iv::Projectiles);
  Value offset, step = 0;
  if (n <= 1) {
    offset = Self(iv::Spread) * random_range(-1, 1);
  } else {
    offset = -Value(Self(iv::Spread));
    step = 2 * Self(iv::Spread) / (n - 1);
  }
  for (Value i = 0; i < n; i += 1) {
    GunFiresBulletInDirection(gun, Self(iv::MyImageAngle) + offset + i * step);
    if (!Truth(Exists(gun))) return false;
  }
  return true;
}

// Returns false when the gun is gone and the step must touch nothing more.
bool Shoot() {
  const bool owned = HasLiveOwner();
  Value owner = Self(iv::Owner);
  bool selfShot = false;
  if (owned) {
    Value attack = Self(iv::TorsoAttackAnim), idle = Self(iv::TorsoIdleAnim);
    for (With w(owner); w.Next();) PlayTorsoAnimOnce(attack, idle);
    if (On(owner, bv::object_index) == oEnemy) {
      On(owner, iv::FiredGun) = 1;
      Value hacked = On(owner, iv::Hacked);
      if (hacked.IsNumber() && std::trunc(hacked.Real()) > 0 && Truth(GuardHasShield(owner))) selfShot = true;
    } else {
      Self(iv::TimesUsed) += 1;
    }
  }
  Value ship = ShipOfShot(owned);
  if (Truth(Exists(ship))) {
    DebugLog("GunshotSound = aGunshotPunchy", Self(iv::GunshotSound) == aGunshotPunchy, "ArmourSound");
    audio_play_sound(Self(iv::GunshotSound), 1, false);
    AlertAllGuardsInRadius(Self(bv::x), Self(bv::y), Self(iv::NoiseRadius), ship, true);
  } else {
    ProgressTip(On(oTips, iv::FloatingTipIndex), 100);
    audio_play_sound(aGunshotMuffled, 1, false);
  }
  if (Truth(ItemIsEquipped(SelfId()))) ProgressTip(On(oTips, iv::ShootingTipIndex), 100);
  if (selfShot) {
    SetDamageSignal(owner, Self(iv::WeaponDamageMask));
    for (With w(owner); w.Next();) EnemyHandleDamageSignal();
    UnlockAchievement("ACH_SHOOT_SELF");
  } else if (!FireBullets()) {
    return false;
  }
  if (Self(iv::Capacity) == -1) {
    if (owned) On(owner, iv::Ammo)[Self(iv::AmmoType)] -= 1;
    else Self(iv::Ammo) -= 1;
  } else {
    Self(iv::Uses) -= 1;
  }
  if (owned && owner == Global(gv::Player) && On(oCamera, iv::Object) == Global(gv::Player))
    Screenshake(Self(iv::Kick), 0.1, Self(bv::image_angle), 0);
  Self(iv::SecondsUntilReady) = Self(iv::SecondsBetweenUses);
  return true;
}

}  // namespace gun_object_local

GAME_EVENT(oGun, Create, 0) {
  event_inherited();
  InitialiseGun();
  return {};
}

GAME_EVENT(oGun, Step, 0) {
  using namespace gun_object_local;
  event_inherited();
  if (Self(iv::Generated) == 0) GenerateGun(SelfId());
  if (Truth(JustPickedUp())) HandOverRounds();
  if (Value(Self(iv::Activate)) > 0.5) {
    Self(iv::Fire) = 1;
    Self(iv::Activate) = 0;
  }
  if (HasLiveOwner()) WhileCarried();
  else WhileLoose();
  if (Value(Self(iv::SecondsUntilReady)) <= 0 && Self(iv::Fire) == 1) {
    if (CanFire()) {
      if (!Shoot()) return {};
    } else {
      PlayGunSoundAtAppropriatePitch(aGunCockFinish);
      Self(iv::SecondsUntilReady) = kDryFireWait;
    }
  }
  if (Self(iv::Capacity) == -1 || !Truth(GadgetIsUsedUp())) Self(iv::Fire) = 0;
  return {};
}

// Generated from creation: it keeps the plain gun's sound, noise, kick and cooldown. The three
// names after "Restockable" are shown in its trait list but change nothing.
GAME_EVENT(oGrenadeGun, Create, 0) {
  event_inherited();
  Self(iv::Name) = "The Multiball";
  Self(iv::BaseName) = Self(iv::Name);
  Self(iv::Projectiles) = 5;
  Self(iv::Spread) = 5;
  Self(iv::Description) = "Fires " + string(Self(iv::Projectiles)) + " grenades at a time.";
  Self(iv::Rarity) = 4;
  Self(iv::Value) = 99 * Global(gv::CurrencyMultiplier);
  SetInventoryItemCharges(3);
  AddTraitToItem("Restockable", SelfId());
  for (const char* name : {"Timed", "Explosive", "Ignores Armour"}) {
    Self(iv::Traits)[Self(iv::TraitCount)] = name;
    Self(iv::TraitCount) += 1;
  }
  Self(iv::LaunchSpeed) = 1000;
  Self(iv::Weight) = 20;
  Self(iv::KnockbackSpeed) = 2000;
  Self(iv::ScreenJoltFactor) = 0.02;
  Self(iv::ScreenshakeAmount) = 50;
  Self(iv::SpeedRetentionFraction) = 0;
  Self(iv::Generated) = 1;
  Self(iv::AttachmentName) = "Weapons/Rifle_1";
  Self(iv::TorsoIdleAnim) = "RifleIdle";
  Self(iv::TorsoRunAnim) = "RifleIdle";
  Self(iv::TorsoAimAnim) = "RifleIdle";
  Self(iv::TorsoAttackAnim) = "RifleShoot";
  SetUseHandleTextToName();
  MatchTextColourToRarity();
  return {};
}

GAME_EVENT(oGrenadeGun, Step, 0) {
  if (Self(iv::Generated) == 0) Self(iv::Generated) = 1;
  event_inherited();
  return {};
}

}  // namespace game
