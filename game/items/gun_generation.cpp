// Guns are made in two stages: every new gun is the same plain pistol, and once its creator has
// had the chance to set its rarity, give it traits, make it mysterious or restrict it to unlocked
// traits, it is generated exactly once (traits by rarity, the rarity brought into line with them,
// sprite, sound, value and name). Also the two routines that arm people: a gun of a rarity with
// some rounds, and the four ammunition counters every person carries.
#include "game/items/items.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace gun_generation_local {

constexpr int kAmmoTypes = 4;

struct Adjective {
  const char* trait;
  const char* text;  // nothing for the shotguns: their base name says it
  double value;
};
// In this order; "High Velocity" only names a gun that no earlier adjective named.
constexpr Adjective kAdjectives[] = {
    {"Quiet", "Quiet ", 4},          {"Silenced", "Silenced ", 15},
    {"Rapid Fire", "Quickfire ", 5}, {"Extreme Rapid Fire", "Automatic ", 10},
    {"Shotgun", "", 3},              {"Super Shotgun", "", 6},
    {"High Velocity", "High Velocity ", 2}, {"Concussive", "Concussive ", 2},
    {"Ignores Armour", "Armour-Piercing ", 20},
};

Value TraitPoints() {
  Value rarity = Self(iv::Rarity);
  if (rarity == 1) return 1;
  if (rarity == 2) return Truth(RandomBoolean(0.5)) ? 3 : 4;
  if (rarity == 3) return 3;
  return 0;
}

// A pass that finds nothing to add only uses up an attempt.
void DrawTraits() {
  Value me = SelfId();
  Value points = TraitPoints();
  Value attempts = 4 * points;
  while (points > 0 && attempts > 0) {
    bool major = false;
    if (points >= 2 && Truth(RandomBoolean(0.5)))
      major = Truth(AddOneOfTheseTraitsToItemIfUnlocked(me, "Silenced", 1, "Extreme Rapid Fire", 1, "Super Shotgun", 1,
                                                        "Self-Charging", 0.2));
    if (major) {
      points -= 2;
    } else if (Truth(AddOneOfTheseTraitsToItemIfUnlocked(me, "Quiet", 4, "Rapid Fire", 4, "Shotgun", 4, "Concussive", 4))) {
      points -= 1;
    }
    attempts -= 1;
  }
}

void Name() {
  Value adjectives = "";
  Value value = Self(iv::Value);
  for (const Adjective& a : kAdjectives) {
    if (!SelfHasTrait(a.trait)) continue;
    const bool onlyFirst = Value(a.trait) == "High Velocity";
    if (!onlyFirst || adjectives == "") adjectives = adjectives + a.text;
    value += a.value;
  }
  Self(iv::Adjectives) = adjectives;
  Self(iv::Value) = value;
  Self(iv::Name) = adjectives + Self(iv::BaseName);
}

void Generate() {
  Value me = SelfId();
  if (SelfHasTrait("Ignores Armour")) AddTraitToItem("Needs Armour-Piercing Rounds", me);
  DrawTraits();
  if (Value(Self(iv::Rarity)) >= 3) {
    if (Truth(AddOneOfTheseTraitsToItemIfUnlocked(me, "Ignores Armour", 1)))
      AddTraitToItem("Needs Armour-Piercing Rounds", me);
    else
      Self(iv::Rarity) = 2;
  }
  if (!Truth(MinimumRarityIfHasTraits(3, "Ignores Armour")) &&
      !Truth(MinimumRarityIfHasTraits(2, "Silenced", "Extreme Rapid Fire", "Super Shotgun", "Self-Charging")))
    Self(iv::Rarity) = min(Self(iv::Rarity), 1);
  if (SelfHasTrait("Concussive")) AddTraitToItem("Rechargeable", me);
  Self(iv::Value) = 2;
  if (!Truth(Self(iv::Mysterious))) {
    SetGunSprites();
    Name();
  }
  SetGunSoundFromTraits(me);
  Self(iv::Value) = Self(iv::Value) * Global(gv::CurrencyMultiplier);
  SetUseHandleTextToName();
  SetRarityFromArmourPiercing();
  MatchTextColourToRarity();
  Self(iv::Generated) = 1;
}

}  // namespace gun_generation_local

GAME_SCRIPT(InitialiseGun) {
  Self(iv::Shop) = oShopGuns;
  Self(iv::AttachmentSlot) = "Firearm";
  Self(iv::AttachmentName) = "Weapons/Pistol_1";
  Self(iv::TorsoIdleAnim) = "PistolIdle";
  Self(iv::TorsoRunAnim) = "PistolIdle";
  Self(iv::TorsoAimAnim) = "PistolIdle";
  Self(iv::TorsoAttackAnim) = "PistolShoot";
  Self(iv::AimMode) = 3;
  Self(iv::GunshotSound) = aGunshotQuiet;
  Self(iv::AimRange) = 0;
  Self(iv::AutoAimTolerance) = 48;
  Self(iv::Fire) = 0;
  Self(iv::NoiseMultiplier) = 1024;
  Self(iv::NoiseRadius) = 0;
  Self(iv::CircleFactor) = -1;
  SetScale(0.25);
  Self(iv::Radius) = 5;
  Self(iv::Weight) = 3;
  Self(iv::Ammo) = 0;
  Self(iv::DefaultKick) = 75;
  Self(iv::Kick) = Self(iv::DefaultKick);
  Self(iv::KickForShotgun) = 90;
  Self(iv::KickForSuperShotgun) = 115;
  Self(iv::KickForSilenced) = 25;
  Self(iv::BulletKnockbackSpeed) = 300;
  Self(iv::BulletSpeed) = Truth(Global(gv::TrailerMode)) ? 1500 : 3000;
  Self(iv::HighVelocityBulletSpeed) = 9000;
  Self(iv::BulletSprite) = sBullet;
  Self(bv::depth) = Global(gv::LootDepth);
  Self(iv::Type) = "Gun";
  Self(iv::Name) = "";
  Self(iv::Verb) = "Fire";
  Self(iv::Description) = "Hold the button to aim your shot, release to fire.";
  Self(iv::Projectiles) = 1;
  Self(iv::Spread) = random(0.5);
  Self(iv::GunshotSoundIndex) = 3;
  Self(iv::AmmoType) = 0;
  Self(iv::LoudNoise) = 0.6;
  Self(iv::QuietNoise) = 0.3;
  Self(iv::SilencedNoise) = 0.05;
  Self(iv::Noise) = Self(iv::LoudNoise);
  Self(iv::SecondsBetweenUses) = 0.666666666666667;
  Self(iv::RapidFire) = 0.333333333333333;
  Self(iv::ExtremeRapidFire) = 0.1;
  Self(iv::ShotgunProjectiles) = 8;
  Self(iv::SuperShotgunProjectiles) = 16;
  Self(iv::ShotgunSpread) = 10;
  Self(iv::SuperShotgunSpread) = 15;
  Self(iv::Rarity) = 0;
  AddTraitToItem("Lethal", SelfId());
  CreateUseHandle(Self(iv::Name), "", UseText(Self(iv::Name)), 25, 30, 45);
  SetOnlyMeAsThingToDebugOnChannel("GunParents");
  return {};
}

// An object index generates each of its guns in turn; a gun is generated once.
GAME_SCRIPT(GenerateGun) {
  for (With w(Arg(0)); w.Next();) gun_generation_local::Generate();
  return {};
}

// The gun is generated in its own first step, so the caller may still give it traits.
GAME_SCRIPT(GivePersonAGunOfRarityAndAmmo) {
  Value people = Arg(0), rarity = Arg(1), ammo = Arg(2);
  Value gun;
  for (With w(people); w.Next();) {
    gun = instance_create(Self(bv::x), Self(bv::y), oGun);
    On(gun, iv::Rarity) = rarity;
    On(gun, iv::Ammo) = ammo;
    AddToInventory(gun, SelfId());
  }
  return gun;
}

// A fresh array: whatever the person's Ammo held before (a real, or a longer array) is replaced.
GAME_SCRIPT(InitialiseGunOwnerShip) {
  Self(iv::Ammo) = Value();
  for (int i = 0; i < gun_generation_local::kAmmoTypes; ++i) Self(iv::Ammo)[i] = 0;
  return {};
}

}  // namespace game
