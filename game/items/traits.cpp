// Traits: named properties an item keeps in its list. Adding one changes the item's variables at
// once and records the name; a trait that does nothing for the kind of item it is given to is
// refused and not recorded.
#include <algorithm>
#include <cstring>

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

namespace {

// The damage flags that traits of the same names put on a weapon, by bit.
constexpr const char* kDamageTraits[] = {"Lethal", "Concussive", "Ignores Armour", "Ignores Shields", "Frazzler",
                                         "Subverter"};

// trait == name, as the runtime compares a value with a text (only a text of the same bytes is
// equal), without making a script value of the name: a new trait is tried against every rule's names.
bool Is(const Value& trait, const char* name) {
  // The type is tested first so that a number never reaches the text accessor.
  if (!trait.IsString()) return false;
  // The pointer is checked before strcmp, which must not be given null.
  const char* own = ScriptValue_GetText(trait.Raw());
  return own && std::strcmp(own, name) == 0;
}
// Works on the current self, so it is only for use inside a With over the item. The result is
// dropped because a name that is not held is simply left alone.
void Remove(const char* name) { RemoveTraitFromItemsArray(SelfId(), name); }
void Charges(const Value& n) { SetInventoryItemCharges(n); }

// The gunshot class only ever drops to the given one.
void LimitGunshotSound(int at) {
  // With a limit of 2, an index of 3 becomes 2 while 0 stays 0. A gun that is already "Silenced"
  // therefore keeps its index when "Shotgun" is added later.
  if (Value(Self(iv::GunshotSoundIndex)) > at) Self(iv::GunshotSoundIndex) = at;
}

// True means the gun took the trait. False is not a final refusal: "Lethal" or "Frazzler" has no
// branch here, yet DamageRule can still accept it.
bool GunRule(const Value& trait) {
  if (Is(trait, "Quiet")) {
    // The stronger of two related traits wins in either order: "Quiet" is refused while "Silenced"
    // is held, and "Silenced" takes "Quiet" off the list. The rapid fire, shotgun, capacity and
    // range pairs follow the same pattern.
    if (SelfHasTrait("Silenced")) return false;
    Self(iv::Noise) = Self(iv::QuietNoise);
    Self(iv::GunshotSoundIndex) = 1;
    return true;
  }
  if (Is(trait, "Silenced")) {
    Remove("Quiet");
    Self(iv::Noise) = Self(iv::SilencedNoise);
    Self(iv::GunshotSoundIndex) = 0;
    // Only the default kick is replaced, so a kick set by "Shotgun" survives a later "Silenced".
    // In the opposite order the shotgun's kick overwrites the silenced one.
    if (Self(iv::Kick) == Self(iv::DefaultKick)) Self(iv::Kick) = Self(iv::KickForSilenced);
    return true;
  }
  if (Is(trait, "Rapid Fire")) {
    if (SelfHasTrait("Extreme Rapid Fire")) return false;
    Self(iv::SecondsBetweenUses) = Self(iv::RapidFire);
    LimitGunshotSound(1);
    return true;
  }
  if (Is(trait, "Extreme Rapid Fire")) {
    // Removal takes the name off the list but does not restore SecondsBetweenUses. That is enough
    // here, since the next line overwrites it.
    Remove("Rapid Fire");
    Self(iv::SecondsBetweenUses) = Self(iv::ExtremeRapidFire);
    LimitGunshotSound(1);
    return true;
  }
  if (Is(trait, "Shotgun")) {
    if (SelfHasTrait("Super Shotgun")) return false;
    Self(iv::Projectiles) = Self(iv::ShotgunProjectiles);
    Self(iv::Spread) = Self(iv::ShotgunSpread);
    LimitGunshotSound(2);
    Self(iv::Kick) = Self(iv::KickForShotgun);
    return true;
  }
  if (Is(trait, "Super Shotgun")) {
    Remove("Shotgun");
    Self(iv::Projectiles) = Self(iv::SuperShotgunProjectiles);
    Self(iv::Spread) = Self(iv::SuperShotgunSpread);
    LimitGunshotSound(2);
    Self(iv::Kick) = Self(iv::KickForSuperShotgun);
    return true;
  }
  if (Is(trait, "High Velocity")) {
    Self(iv::BulletSpeed) = Self(iv::HighVelocityBulletSpeed);
    // max keeps the stronger knockback whatever the order: after "Concussive" has set 500 this
    // raises it to 600, and a "Concussive" added afterwards leaves 600 in place.
    Self(iv::BulletKnockbackSpeed) = max(600, Self(iv::BulletKnockbackSpeed));
    return true;
  }
  if (Is(trait, "Ignores Armour")) {
    // No variable of the gun changes here. The effect is the damage bit, which DamageRule sets
    // later in the same AddTraitToItem call.
    DebugLog("Adding ignores armour to gun", "IgnoresArmour");
    return true;
  }
  if (Is(trait, "Needs Armour-Piercing Rounds")) {
    DebugLog("adding Needs Armour-Piercing Rounds to gun", "IgnoresArmour");
    Self(iv::AmmoType) = 1;
    return true;
  }
  if (Is(trait, "Concussive")) {
    // This also clears the "Lethal" bit of the damage mask. DamageRule runs after the kind rules
    // and then sets the "Concussive" bit.
    Remove("Lethal");
    Self(iv::BulletKnockbackSpeed) = max(500, Self(iv::BulletKnockbackSpeed));
    Self(iv::BulletSprite) = sConcussiveBullet;
    Self(iv::Quote) =
        "The controversy over our non-lethal weapons is a testament to how many of their victims survive to complain.";
    Self(iv::QuoteCredit) = "Offworld Security";
    return true;
  }
  return false;
}

// Trigger and DamageType store the trait's own name, so code that reads them compares text, as the
// quote selection below does.
bool GrenadeRule(const Value& trait) {
  if (Is(trait, "Proximity") || Is(trait, "Impact")) {
    if (SelfHasTrait("Sticky")) return false;
    Self(iv::Trigger) = trait;
    return true;
  }
  if (Is(trait, "Timed") || Is(trait, "Remote")) {
    Self(iv::Trigger) = trait;
    return true;
  }
  if (Is(trait, "Explosive") || Is(trait, "Concussive") || Is(trait, "Subverter") || Is(trait, "Breach")) {
    Self(iv::DamageType) = trait;
    SetDamageInflictedForGrenade();
    Value type = Self(iv::DamageType);
    // "Explosive" has no branch, so the grenade keeps the quote it already had.
    if (type == "Concussive") {
      Self(iv::Quote) = "This device profoundly accelerates bedtime.";
      Self(iv::QuoteCredit) = "Offworld Security";
    } else if (type == "Breach") {
      Self(iv::Quote) = "If God is dead, he was probably screwing with arconite.";
      Self(iv::QuoteCredit) = "Foundry";
    } else if (type == "Subverter") {
      Self(iv::Quote) = "'Can you make a grenade that fires hack?'#'Hack is not a thing. But yes.'";
      Self(iv::QuoteCredit) = "Foundry";
    }
    return true;
  }
  if (Is(trait, "Sticky")) {
    Self(iv::Sticky) = 1;
    return true;
  }
  return false;
}

bool TeleporterRule(const Value& trait) {
  // Tested before anything is written, so a trait of another sort cannot end up in Type. It also
  // lets the last else below stand for "Visitor" alone.
  if (!Is(trait, "Sidewinder") && !Is(trait, "Swapper") && !Is(trait, "Visitor")) return false;
  Self(iv::Type) = trait;
  // A Visitor cannot be used again until its return point has pulled its owner back.
  if (Is(trait, "Visitor")) Self(iv::SecondsBetweenUses) = Self(iv::VisitorReturnTime);
  // A mysterious teleporter still gets its type and delay, and the trait is accepted, but its
  // sprite and quote are left as they were.
  if (Self(iv::Mysterious)) return true;
  Value type = Self(iv::Type);
  Self(iv::QuoteCredit) = "Glitchers";
  if (type == "Sidewinder") {
    Self(bv::sprite_index) = sSidewinder;
    Self(iv::Quote) =
        "The glitch finds a way. Unless it doesn't, in which case you might need to open a door, also try rebooting "
        "it.";
  } else if (type == "Swapper") {
    Self(bv::sprite_index) = sSwapper;
    Self(iv::Quote) = "Glitching has a price, but you don't have to be the one to pay it.";
  } else {
    Self(bv::sprite_index) = sVisitor;
    Self(iv::Quote) =
        "Glitching breaks the universe. Sometimes the universe fixes itself. (We're not sure what happens the other "
        "times.)";
  }
  return true;
}

bool MeleeRule(const Value& trait) {
  // These are fixed values, not multiples of the old ones, so adding a second trait of the same
  // sort replaces the first one's figure instead of combining with it.
  if (Is(trait, "Quick Recovery")) Self(iv::SecondsBetweenUses) = 0.1;
  else if (Is(trait, "Slow Recovery")) Self(iv::SecondsBetweenUses) = 0.4;
  else if (Is(trait, "Long Dash Range")) Self(iv::AimRange) = 256;
  else if (Is(trait, "Short Dash Range")) Self(iv::AimRange) = 64;
  else if (Is(trait, "Quiet Strike")) Self(iv::HitHumanSoundRadius) = 48;
  else return false;
  return true;
}

bool PodRule(const Value& trait) {
  // The position in this array decides SpecialPodType: "Zadadedi Derud" at index 2 gives 3.
  // Reordering the names changes the stored numbers, and the loop bound of 4 must match the
  // array's length.
  constexpr const char* kPods[] = {"Sovereign Coldfire", "Glitchers Tick", "Zadadedi Derud", "Foundry Brick"};
  for (int i = 0; i < 4; ++i) {
    if (!Is(trait, kPods[i])) continue;
    Self(iv::SpecialPodType) = i + 1;
    Self(iv::Name) = trait;
    // Must follow the assignment of Name, because the new name is what it is given.
    UpdateUseHandleText(Self(iv::Name), Self(iv::Name));
    return true;
  }
  return false;
}

// Only one kind's rules apply: the first group the item belongs to.
bool KindRule(const Value& trait) {
  // Comparing object_index matches that exact object only, not objects derived from it.
  Value object = Self(bv::object_index);
  if (IsInstanceOf(SelfId(), oGun)) return GunRule(trait);
  if (object == oGrenade || object == oGrenadeLauncher) return GrenadeRule(trait);
  if (object == oTeleporter) return TeleporterRule(trait);
  if (IsInstanceOf(SelfId(), oMeleeWeapon)) return MeleeRule(trait);
  if (object == oReplacementPod) return PodRule(trait);
  return false;
}

void ChargesAtLeastRechargeableGun() {
  // A Capacity of -1 marks an item without charges. AddTraitToItem lets only guns reach the charge
  // rules in that state, so this gives such a gun a supply of charges and leaves an item that has
  // a capacity alone.
  if (Self(iv::Capacity) == -1) Charges(Global(gv::CapacityForRechargeableGun));
}

bool ChargeRule(const Value& trait) {
  if (Is(trait, "Disposable")) {
    ChargesAtLeastRechargeableGun();
    Remove("Needs Armour-Piercing Rounds");
    return true;
  }
  if (Is(trait, "Rechargeable") || Is(trait, "Restockable")) {
    // A positive ChargeRate means the item already refills itself, as "Self-Charging" arranges, so
    // these two would add nothing. Items with "Breach" are refused as well.
    if (Value(Self(iv::ChargeRate)) > 0 || SelfHasTrait("Breach")) return false;
    ChargesAtLeastRechargeableGun();
    if (IsInstanceOf(SelfId(), oGun)) {
      Remove("Needs Armour-Piercing Rounds");
      // Only guns have their Ammo cleared; other kinds come here for their charges alone.
      Self(iv::Ammo) = 0;
    }
    Self(iv::Rechargeable) = 1;
    return true;
  }
  if (Is(trait, "Self-Charging")) {
    ChargesAtLeastRechargeableGun();
    Remove("Rechargeable");
    Remove("Needs Armour-Piercing Rounds");
    // Being above zero, this rate also makes a later "Rechargeable" or "Restockable" be refused.
    // The Rechargeable variable is still set below, although the trait of that name has just been
    // removed.
    Self(iv::ChargeRate) = 0.1;
    Self(iv::Rechargeable) = 1;
    return true;
  }
  if (Is(trait, "Medium Capacity")) {
    if (SelfHasTrait("High Capacity")) return false;
    Charges(Global(gv::MediumCapacity));
    return true;
  }
  if (Is(trait, "High Capacity")) {
    // The Slipstream relies on this: its Generate adds "Medium Capacity" first and may then add
    // "High Capacity", which leaves one capacity trait on the list.
    Remove("Medium Capacity");
    Charges(Global(gv::HighCapacity));
    return true;
  }
  return false;
}

bool RangeRule(const Value& trait) {
  if (Is(trait, "Long Range")) {
    if (SelfHasTrait("Extreme Range")) return false;
    // Computed from BaseRange, not from the current Range, so the factors never stack. With a base
    // of 100 and factors of 2 and 3, "Long Range" gives 200 and a later "Extreme Range" gives 300,
    // not 600.
    Self(iv::Range) = Self(iv::BaseRange) * Global(gv::LongRange);
    return true;
  }
  if (Is(trait, "Extreme Range")) {
    Remove("Long Range");
    Self(iv::Range) = Self(iv::BaseRange) * Global(gv::ExtremeRange);
    return true;
  }
  return false;
}

bool DamageRule(const Value& trait) {
  // The old mask is kept because acceptance is judged by comparison: a trait counts only if it
  // raised the mask. A trait that is no damage trait passes six false flags and adds nothing.
  Value before = Self(iv::WeaponDamageMask);
  // The arguments go in the order of kDamageTraits, whose indexes RemoveTraitFromItemsArray uses
  // as bit numbers. The two orders must stay the same, or removing a trait would clear another
  // one's bit.
  Self(iv::WeaponDamageMask) =
      AddDamageFlagsFromBooleans(before, Is(trait, kDamageTraits[0]), Is(trait, kDamageTraits[1]),
                                 Is(trait, kDamageTraits[2]), Is(trait, kDamageTraits[3]), Is(trait, kDamageTraits[4]),
                                 Is(trait, kDamageTraits[5]));
  const bool armour = Is(trait, "Ignores Armour");
  if (armour) DebugLog("ThisTrait == Ignores Armour", "ArmourSword");
  if (Value(Self(iv::WeaponDamageMask)) == before) return false;
  DebugLog("Applied trait", trait, "to damage mask", "DamageMasks");
  if (armour) DebugLog("Trait applied", "ArmourSword");
  return true;
}

}  // namespace

// Every name the rules above know, whether or not it fits a given kind of item ("Shiplocked" and
// "Loud" included: they are known and never recorded).
bool IsTraitName(const Value& name) {
  // Kept by hand, apart from the rules. A trait given a new rule must be added here too, or this
  // function will not recognise it.
  static constexpr const char* kNames[] = {
      "Quiet", "Silenced", "Rapid Fire", "Extreme Rapid Fire", "Shotgun", "Super Shotgun", "High Velocity",
      "Needs Armour-Piercing Rounds", "Ignores Armour", "Concussive", "Lethal", "Ignores Shields", "Frazzler",
      "Subverter", "Proximity", "Impact", "Timed", "Remote", "Explosive", "Breach", "Sticky", "Sidewinder",
      "Swapper", "Visitor", "Quick Recovery", "Slow Recovery", "Long Dash Range", "Short Dash Range",
      "Quiet Strike", "Sovereign Coldfire", "Glitchers Tick", "Zadadedi Derud", "Foundry Brick", "Disposable",
      "Rechargeable", "Restockable", "Self-Charging", "Medium Capacity", "High Capacity", "Long Range",
      "Extreme Range", "Shiplocked", "Loud"};
  for (const char* known : kNames)
    if (Is(name, known)) return true;
  return false;
}

// A trait already held is refused before anything changes. Every rule group that fits runs: the
// item's kind, then charges, range and the damage mask, so one trait may be accepted by several.
GAME_SCRIPT(AddTraitToItem) {
  Value trait = Arg(0), item = Arg(1);
  if (ItemHasTrait(item, trait) == 1) return 0;
  bool accepted = false;
  // With makes the item the current self, which the rule functions depend on since they read and
  // write through Self. If no instance matches, the body never runs and the result is false.
  for (With w(item); w.Next();) {
    accepted = KindRule(trait);
    if (Is(trait, "Shiplocked")) Crash("Shiplocked trait is deprecated");
    // The rule stands to the left of || so that it runs even when an earlier group has accepted.
    // With the operands swapped, a "Concussive" accepted by GunRule would never reach DamageRule
    // and its damage bit would not be set.
    if (Self(iv::Capacity) != -1 || IsInstanceOf(SelfId(), oGun)) accepted = ChargeRule(trait) || accepted;
    if (Self(iv::BaseRange) != -1) accepted = RangeRule(trait) || accepted;
    accepted = DamageRule(trait) || accepted;
    if (accepted) {
      // Appended only after the rules have run, because they may shorten the list. With "Quiet"
      // and "Lethal" held, adding "Silenced" removes "Quiet", moves "Lethal" to slot 0 and lowers
      // the count to 1, so the new name goes into slot 1.
      Self(iv::Traits)[Self(iv::TraitCount)] = trait;
      Self(iv::TraitCount) += 1;
    }
  }
  return accepted;
}

// A damage trait's bit is cleared whether or not the name is listed. The entry moved into a gap is
// not examined again.
GAME_SCRIPT(RemoveTraitFromItemsArray) {
  Value items = Arg(0), trait = Arg(1);
  Value removed = 0;
  for (With w(items); w.Next();) {
    for (int bit = 0; bit < 6; ++bit)
      if (Is(trait, kDamageTraits[bit])) Self(iv::WeaponDamageMask) = SetDamageFlag(Self(iv::WeaponDamageMask), bit, false);
    // The bound is read again on each pass, since a removal lowers TraitCount inside the loop.
    for (Value i = 0; i < Count(Self(iv::TraitCount)); i += 1) {
      if (Value(Self(iv::Traits)[i]) != trait) continue;
      removed = 1;
      // The last entry fills the gap, so the list's order is not kept: removing the first of A, B,
      // C leaves C, B. When the match is itself the last entry, lowering the count is enough, and
      // whatever stays in the slot beyond it is ignored.
      if (i < Self(iv::TraitCount) - 1) Self(iv::Traits)[i] = Self(iv::Traits)[Self(iv::TraitCount) - 1];
      Self(iv::TraitCount) -= 1;
    }
  }
  return removed;
}

GAME_SCRIPT(ItemHasTrait) {
  Value item = Arg(0), trait = Arg(1);
  Value result = 0;
  // Finding the name on one matching instance is enough for 1. No instance, or an empty list,
  // gives 0.
  for (With w(item); w.Next();)
    for (Value i = 0; i < Count(Self(iv::TraitCount)); i += 1)
      if (Value(Self(iv::Traits)[i]) == trait) result = 1;
  return result;
}

GAME_SCRIPT(ItemHasAllTraits) {
  Value result = 1;
  // Starts at 1 because argument 0 is the item. With no trait names given, the answer is 1.
  for (int32_t i = 1; i < ArgCount(); ++i)
    if (ItemHasTrait(Arg(0), Arg(i)) == 0) result = 0;
  return result;
}

GAME_SCRIPT(SetTeleporterSpritesAndVariables) {
  Value type = Self(iv::Type);
  if (type == "Sidewinder") {
    Self(iv::AttachmentName) = "Weapons/Pistol_6";
  } else if (type == "Swapper") {
    Self(iv::AttachmentName) = "Weapons/Pistol_7";
  } else if (type == "Visitor") {
    // The same delay that TeleporterRule sets, applied here from Type alone without a trait being
    // added.
    Self(iv::SecondsBetweenUses) = Self(iv::VisitorReturnTime);
    Self(iv::AttachmentName) = "Weapons/Pistol_8";
  }
  // Runs for every type, including one that matched no branch and so kept its AttachmentName.
  SetSpriteSize();
  return {};
}

}  // namespace game
