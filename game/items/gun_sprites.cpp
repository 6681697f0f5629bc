// A gun's look and sound follow from its traits: the table of gun sprites built at start-up (by
// resource name, and which of them are rifles), the sprite, base name and held stance chosen at
// generation or restored from a saved name, the shot sound, the cocking sounds, and the row of
// labels that names a gun's noise, rate of fire and projectiles.
// A saved sprite name that is no sprite is restored as sNull.
#include "game/items/items.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace gun_sprites_local {

constexpr double kLabelMargin = 8;

bool Has(const char* trait) { return SelfHasTrait(trait); }
bool AnyShotgun() { return Has("Shotgun") || Has("Super Shotgun"); }

void HoldAsRifle() {
  Self(iv::AttachmentName) = "Weapons/Rifle_1";
  Self(iv::TorsoIdleAnim) = "RifleIdle";
  Self(iv::TorsoRunAnim) = "RifleIdle";
  Self(iv::TorsoAttackAnim) = "RifleShoot";
  Self(iv::TorsoAimAnim) = "RifleIdle";
}

// The plain-gun base name is the first guard kit's name.
Value GunName() { return Global(gv::KitNames)[0]; }

// The first row that matches wins; a row without a base name keeps "Rifle".
void ChooseSprite() {
  const bool concussive = Has("Concussive"), piercing = Has("Ignores Armour");
  const bool automatic = Has("Extreme Rapid Fire"), silenced = Has("Silenced");
  Value sprite;
  if (concussive && piercing) {
    if (automatic) {
      sprite = sConcussiveRiflePiercing;
    } else {
      sprite = sConcussivePistolHeavy;
      Self(iv::BaseName) = GunName();
    }
  } else if (concussive) {
    if (Has("Shotgun")) {
      sprite = sConcussiveShotgun;
      Self(iv::BaseName) = "Shotgun";
    } else if (automatic) {
      sprite = sConcussiveRifle;
    } else {
      sprite = sConcussivePistol;
      Self(iv::BaseName) = GunName();
    }
  } else if (piercing) {
    if (automatic) {
      sprite = sRifleBullpupGreen;
    } else if (silenced) {
      sprite = sAutomaticPistol;
    } else {
      sprite = sGreenPistol;
      Self(iv::BaseName) = GunName();
    }
  } else if (silenced && automatic) {
    sprite = sSlenderRifle;
  } else if (silenced && AnyShotgun()) {
    sprite = sSlenderRifle;
    Self(iv::BaseName) = "Shotgun";
  } else if (silenced) {
    sprite = sSnubPistol;
    Self(iv::BaseName) = GunName();
  } else if (AnyShotgun() && automatic) {
    sprite = sShotgun;
    Self(iv::BaseName) = "Shotgun";
  } else if (AnyShotgun()) {
    sprite = sShotgunStrap;
    Self(iv::BaseName) = "Shotgun";
  } else if (automatic) {
    sprite = choose(sAssaultRifle, sAutomaticRifle, sBoxyRifle);
  } else if (Self(iv::Rarity) == 0) {
    sprite = sPistolStandard;
    Self(iv::BaseName) = GunName();
  } else {
    sprite = choose(sPistolRed, sPistolShortRed, sPistol);
    Self(iv::BaseName) = GunName();
  }
  Self(bv::sprite_index) = sprite;
}

// The first row that matches wins; the concussive rows come first.
Value ShotSound() {
  const bool rapid = Has("Extreme Rapid Fire") || Has("Rapid Fire");
  if (Has("Concussive")) {
    if (Has("Silenced")) return aConcussiveShotSilenced;
    if (Has("Quiet")) return aConcussiveShot;
    if (AnyShotgun()) return aConcussiveShotgun;
    if (Has("Ignores Armour")) return aGunshotPunchy;
    if (rapid) return aConcussiveShot;
    return aConcussiveShotLoud;
  }
  if (Has("Silenced")) return aGunshotSilenced;
  if (AnyShotgun() && Has("Quiet")) return aMerrowShotgunSmall;
  if (AnyShotgun()) return aShotgunPunchy;
  if (Has("Ignores Armour")) {
    DebugLog("ignores armour, setting guns ound to punchy", "ArmourSound");
    return aGunshotPunchy;
  }
  if (rapid) return aGunshotQuiet;
  DebugLog("no traits recognised", "ArmourSound");
  return aMerrowPistolBassy;
}

}  // namespace gun_sprites_local

GAME_SCRIPT(ConfigureGunSprites) {
  Global(gv::GunSpriteNameMap) = ds_map_create();
  Global(gv::GunSpriteRifleSet) = CreateSet();
  AddGunSprite(sConcussiveRiflePiercing, true);
  AddGunSprite(sConcussiveShotgun, true);
  AddGunSprite(sConcussiveRifle, true);
  AddGunSprite(sRifleBullpupGreen, true);
  AddGunSprite(sAutomaticPistol, true);
  AddGunSprite(sSlenderRifle, true);
  AddGunSprite(sShotgun, true);
  AddGunSprite(sShotgunStrap, true);
  AddGunSprite(sAssaultRifle, true);
  AddGunSprite(sAutomaticRifle, true);
  AddGunSprite(sBoxyRifle, true);
  AddGunSprite(sConcussivePistolHeavy, false);
  AddGunSprite(sConcussivePistol, false);
  AddGunSprite(sGreenPistol, false);
  AddGunSprite(sSnubPistol, false);
  AddGunSprite(sPistolStandard, false);
  AddGunSprite(sPistolRed, false);
  AddGunSprite(sPistolShortRed, false);
  AddGunSprite(sPistol, false);
  return {};
}

GAME_SCRIPT(AddGunSprite) {
  Value sprite = Arg(0), rifle = Arg(1);
  ds_map_add(Global(gv::GunSpriteNameMap), sprite_get_name(sprite), sprite);
  if (Truth(rifle)) SetAdd(Global(gv::GunSpriteRifleSet), sprite);
  return {};
}

GAME_SCRIPT(IsSpriteARifle) { return SetContains(Global(gv::GunSpriteRifleSet), Arg(0)); }

GAME_SCRIPT(SetGunSprites) {
  using namespace gun_sprites_local;
  Self(iv::BaseName) = "Rifle";
  ChooseSprite();
  if (AnyShotgun()) Self(iv::BaseName) = "Shotgun";
  if (Truth(IsSpriteARifle(Self(bv::sprite_index)))) HoldAsRifle();
  SetSpriteSize();
  return {};
}

// A name the table does not hold (a sprite since renamed, or an edited file) gives sNull, which
// tells the reader to choose the sprite afresh from the traits.
GAME_SCRIPT(RestoreGunSprite) {
  Value name = Arg(0);
  Value sprite = sNull;
  if (ds_map_exists(Global(gv::GunSpriteNameMap), name) > 0.5) sprite = ds_map_find_value(Global(gv::GunSpriteNameMap), name);
  Self(bv::sprite_index) = sprite;
  if (sprite != sNull) SetSpriteSize();
  if (Truth(IsSpriteARifle(sprite))) gun_sprites_local::HoldAsRifle();
  return {};
}

GAME_SCRIPT(SetGunSoundFromTraits) {
  for (With w(Arg(0)); w.Next();) {
    DebugLog("SetGunSoundFromTraits", "ArmourSound");
    Self(iv::GunshotSound) = gun_sprites_local::ShotSound();
  }
  return {};
}

// Adrift in space the cocking is heard muffled: quieter and an octave down.
GAME_SCRIPT(PlayGunSoundAtAppropriatePitch) {
  Value sound = Arg(0);
  if (Truth(HasParent(SelfId()))) PlaySoundAtVolumeAndPitch(sound, 1, 1);
  else PlaySoundAtVolumeAndPitch(sound, 0.3, 0.5);
  return {};
}

// The labels come from the gun's figures, which its traits set, not from its trait list.
GAME_SCRIPT(ShowGunTraits) {
  Value gun = Arg(0), left = Arg(1), top = Arg(2), textY = Arg(3), bottom = Arg(4);
  if (!Truth(Exists(gun))) Reactivate(gun);
  for (With w(gun); w.Next();) {
    draw_set_colour(0);
    Self(iv::TraitBoxLeft) = left;
    Self(iv::TraitBoxTop) = top;
    Self(iv::TraitTextY) = textY;
    Self(iv::TraitBoxBottom) = bottom;
    if (Self(iv::Noise) == Self(iv::QuietNoise)) ShowThisGunTrait("Quiet");
    else if (Self(iv::Noise) == Self(iv::SilencedNoise)) ShowThisGunTrait("Silenced");
    if (Self(iv::SecondsBetweenUses) == Self(iv::RapidFire)) ShowThisGunTrait("Rapid Fire");
    else if (Self(iv::SecondsBetweenUses) == Self(iv::ExtremeRapidFire)) ShowThisGunTrait("Extreme Rapid Fire");
    if (Value(Self(iv::Projectiles)) > 1) ShowThisGunTrait(string(Self(iv::Projectiles)) + " Projectiles");
  }
  return {};
}

// The box is measured in the font set when the label is drawn, then the text is drawn in the
// inventory font.
GAME_SCRIPT(ShowThisGunTrait) {
  using gun_sprites_local::kLabelMargin;
  Value text = Arg(0);
  Self(iv::TraitBoxMarginHorizontal) = kLabelMargin;
  Self(iv::TraitBoxLeft) += kLabelMargin;
  Value right = Self(iv::TraitBoxLeft) + kLabelMargin + string_width(text) + kLabelMargin;
  draw_set_colour(0);
  draw_rectangle(Self(iv::TraitBoxLeft), Self(iv::TraitBoxTop), right, Self(iv::TraitBoxBottom), false);
  draw_set_colour(c_white);
  draw_set_font(fInventory);
  draw_text(Self(iv::TraitBoxLeft) + kLabelMargin, Self(iv::TraitTextY), text);
  Self(iv::TraitBoxLeft) = right;
  return {};
}

}  // namespace game
