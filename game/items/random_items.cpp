// Random items: one of a rarity drawn from fixed pools of item objects (uniques by their own
// rule), one that is not of a given object, a weighted choice among unlocked objects, one weighted
// trait among those an item may take; and a mission's objective made a mystery, and the owner line
// of a shared item's description.
#include "game/items/items.h"
#include "game/generated/sharing_scripts.h"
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

namespace {

// The slot drawn from a pool. Every inner draw ("one of A, B") is made first, in the order the
// pool lists them, whether or not its slot is then drawn.
Value DrawFromPool(const Value& rarity, bool weapon) {
  if (weapon) {
    if (rarity == 0) return choose(oSword, oDagger, oWrench, oWrench);
    if (rarity == 1) return choose(oGun, oGun, oGun, oGun);
    if (rarity == 2) return choose(oGun, oGun, oConcussionHammer);
    if (rarity == 3) return choose(oGun, oGun, oGun, oDagger, oSword);
    return oNoone;
  }
  if (rarity == 0) return choose(oGrenade, oGrenade, oGrenade, oFrazzler, oFrazzler);
  if (rarity == 1) {
    Value grenades = choose(oGrenadeLauncher, oGrenade);
    return choose(grenades, oFrazzler, oSubverter, oKeyCloner, oGlitchTrap, oTeleporter, oTeleporter, oTeleporter,
                  oTimeGadget, oStealthShield, oEmergencyShield);
  }
  if (rarity == 2) {
    Value shield = choose(oStealthShield, oEmergencyShield);
    Value loot = choose(oGun, oGun, oGrenadeLauncher, oFrazzler, oSubverter, oKeyCloner, oGlitchTrap, oTimeGadget,
                        oTeleporter, oTeleporter, oTeleporter, oTeleporter, shield);
    if (RandomBoolean(0.0333333333333333)) loot = oConcussionHammer;
    return loot;
  }
  if (rarity == 3) {
    Value shield = choose(oStealthShield, oEmergencyShield);
    Value blade = choose(oDagger, oSword);
    return choose(oGun, oGun, oGun, oGrenadeLauncher, oFrazzler, oSubverter, oKeyCloner, oGlitchTrap, oTimeGadget,
                  oTeleporter, oTeleporter, oTeleporter, shield, blade);
  }
  Crash("ThisRarity ", rarity, " not recognised");
  return oNoone;
}

// The last entry whose interval [running, running + weight] holds the roll; on a shared boundary
// the later entry wins.
Value WeightedPick(InstanceSlot candidates, InstanceSlot weights, const Value& count, const Value& total) {
  Value chosen = Self(candidates)[0];
  Value roll = random(total);
  Value running = 0;
  for (Value j = 0; j < count; j += 1) {
    Value low = running, high = running + Self(weights)[j];
    if (low <= roll && roll <= high) chosen = Self(candidates)[j];
    running = high;
  }
  return chosen;
}

}  // namespace

// A friend's shared unique item is returned as it was loaded; every other item is made at (0, 0)
// with the rarity asked for (a forced object replaces the one drawn, after the draws).
GAME_SCRIPT(CreateRandomItemOfRarity) {
  Value rarity = Arg(0);
  const bool weapon = ArgCount() > 1 && static_cast<bool>(Arg(1));
  Value forced = ArgCount() > 2 ? Arg(2) : Value(oNoone);
  Value loot = oNoone, result = oNoone;
  if (!weapon && rarity == 4) {
    DebugLog("Lootbox ThisRarity 4 chosen", "Uniques");
    Self(iv::AvailableUniquesCount) = 0;
    for (Value i = 0; i < Count(Global(gv::UniqueItemCount)); i += 1) {
      if (Global(gv::UniqueItemsInUse)[i] != 0 || !Global(gv::UniqueItemsUnlocked)[i]) continue;
      DebugLog("Unique item", i, "unlocked and not in use", "Uniques");
      Self(iv::AvailableUniques)[Self(iv::AvailableUniquesCount)] = Global(gv::UniqueItems)[i];
      Self(iv::AvailableUniquesCount) += 1;
    }
    if (Value(Self(iv::AvailableUniquesCount)) > 0) {
      loot = Self(iv::AvailableUniques)[irandom_range(0, Self(iv::AvailableUniquesCount) - 1)];
      result = GetUniqueWorkshopItem(loot);
    } else {
      DebugLog("AvailableUniquesCount 0, falling back to ThisRarity 3", "Uniques");
      rarity = 3;
      loot = oGun;
    }
  } else {
    loot = DrawFromPool(rarity, weapon);
  }
  if (!Exists(result)) {
    if (loot == oNoone) {
      Crash("Failed to pick a loot type");
    } else {
      if (forced != oNoone) loot = forced;
      result = instance_create(0, 0, loot);
      On(result, iv::Rarity) = rarity;
    }
  }
  if (!Exists(result)) Crash("Failed to create an item of Rarity", rarity);
  return result;
}

// Gives up after ten replacements: the eleventh item is returned whatever its object.
GAME_SCRIPT(CreateRandomItemNotOfType) {
  Value excluded = Arg(0), rarity = Arg(1);
  Value item = CreateRandomItemOfRarity(rarity);
  for (int triesLeft = 10; On(item, bv::object_index) == excluded && triesLeft > 0; --triesLeft) {
    for (With w(item); w.Next();) DestroyInstance();
    item = CreateRandomItemOfRarity(rarity);
  }
  return item;
}

GAME_SCRIPT(ChooseUnlockedItemWithProbabilities) {
  Value chosen = oWrench;
  Value count = 0, total = 0;
  for (int32_t i = 0; i + 1 < ArgCount(); i += 2) {
    if (!ObjectIsUnlocked(Arg(i))) continue;
    Self(iv::LootTypes)[count] = Arg(i);
    Self(iv::LootChances)[count] = Arg(i + 1);
    total += Arg(i + 1);
    count += 1;
  }
  if (count > 0) chosen = WeightedPick(iv::LootTypes, iv::LootChances, count, total);
  return chosen;
}

// An item restricted to unlocked traits takes only those unlocked for its object; a trait it
// already carries is never a candidate.
GAME_SCRIPT(AddOneOfTheseTraitsToItemIfUnlocked) {
  Value item = Arg(0);
  if (!Exists(item)) Crash("Item doesn't exist when trying to add trait to it", item);
  Value count = 0, total = 0, result = 0;
  if (ArgCount() < 3) Crash("Not enough arguments supplied, maybe forgot the weight");
  Value object = On(item, bv::object_index);
  for (int32_t i = 1; i + 1 < ArgCount(); i += 2) {
    Value trait = Arg(i);
    const bool allowed = TraitIsUnlockedForObject(trait, object) || On(item, iv::OnlyUseUnlockedTraits) == 0;
    if (!allowed || ItemHasTrait(item, trait)) continue;
    if (On(item, iv::OnlyUseUnlockedTraits))
      DebugLog("AddOneOfThese:", trait, " is unlocked for ", GetNameFromObjectIndex(object), "ShopUnlocks");
    DebugLog("Adding ", trait, " to possilbe choices for ", GetNameFromObjectIndex(object), "TraitApplication");
    Self(iv::TraitTypes)[count] = trait;
    Self(iv::TraitChances)[count] = Arg(i + 1);
    total += Arg(i + 1);
    if (trait == "Extreme Range") DebugLog("Extreme Range added to possible traits", "Extreme Range");
    count += 1;
  }
  DebugLog("Valid traits:", count, "TeleporterNoTraits");
  if (count > 0) {
    Self(iv::TraitToAdd) = WeightedPick(iv::TraitTypes, iv::TraitChances, count, total);
    DebugLog("Chose", Self(iv::TraitToAdd), "TraitApplication");
    DebugLog("Adding", Self(iv::TraitToAdd), "TeleporterNoTraits");
    result = AddTraitToItem(Self(iv::TraitToAdd), item);
    if (Self(iv::TraitToAdd) == "Extreme Range") DebugLog("Tried to add extreme range, result:", result, "Extreme Range");
  }
  return result;
}

// With no current mission the item keeps the name it had: there is no target to name it after.
GAME_SCRIPT(MakeItemMysterious) {
  Value item = Arg(0);
  Value mission = Global(gv::Mission);
  const bool hasMission = Exists(mission) > 0.5;
  if (!hasMission) Crash("No current mission");
  for (With w(item); w.Next();) {
    if (hasMission) Self(iv::Name) = On(mission, iv::Target);
    Self(iv::Mysterious) = true;
    Self(iv::Description) = "You have no idea what this is or does.";
    Self(bv::sprite_index) = sMysteryObject;
    Self(bv::image_index) = irandom_range(0, On(Global(gv::Objective), bv::image_number) - 1);
    Self(bv::image_speed) = 0;
    SetScale(0.3);
  }
  return {};
}

GAME_SCRIPT(GetItemOwnerInfo) {
  Value item = Arg(0);
  const bool local = PlayerOrItemIsLocal(item) > 0.5;
  Value character = On(item, iv::OriginalCharacter);
  const bool noCharacter = character.IsString() && character == "";
  if (local && noCharacter) return "";
  Value part = noCharacter ? Value("") : " " + character;
  if (local) return "Previously owned by your character" + part + ".";
  Value name = GetNameFromPersonaCache(On(item, iv::OriginalOwner));
  if (name != On(oSteamWorkshopManager, iv::DefaultPersonaName))
    return "Previously owned by " + name + "'s character" + part + ".";
  return "Previously owned by friend's character" + part + ".";
}

}  // namespace game
