// Rarity (0 "Standard" to 4 "Unique"): the random draw, rarity from a value or from traits, the
// capacity, range and charging traits a charged item is offered by its rarity, its price from its
// charges and range, its name from its charge traits, its name colour, and refilling charges.
#include "game/items/items.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// A rarity-4 draw with no unique item left to hand out becomes a 3.
GAME_SCRIPT(GetRandomRarity) {
  Value minimum = Arg(0), maximum = Arg(1);
  Value r = random(1);
  Value rarity = minimum;
  for (Value a = maximum; a >= minimum; a -= 1) {
    if (r < Global(gv::ChanceOfRarity)[a]) {
      rarity = a;
      break;
    }
  }
  if (rarity == 4) {
    bool available = false;
    for (Value u = 0; u < Count(Global(gv::UniqueItemCount)); u += 1) {
      if (Global(gv::UniqueItemsInUse)[u] != 0 || !Global(gv::UniqueItemsUnlocked)[u]) continue;
      DebugLog("Random rarity chose 4, and unique", u, "is available", "Uniques");
      available = true;
    }
    if (!available) rarity = 3;
  }
  DebugLog("Loot of rarity", rarity, "placed", "RarityPicks");
  return rarity;
}

GAME_SCRIPT(GetRarityFromValue) {
  Value v = Arg(0);
  Value rarity = 0;
  while (v > Global(gv::MaxValueForRarity)[rarity] && rarity < Global(gv::MaxRarity)) rarity += 1;
  return rarity;
}

GAME_SCRIPT(MinimumRarityIfHasTraits) {
  Value minimum = Arg(0);
  bool any = false;
  for (int32_t i = 1; i < ArgCount(); ++i)
    if (ItemHasTrait(SelfId(), Arg(i)) == 1) any = true;
  if (!any) return false;
  if (Value(Self(iv::Rarity)) < minimum) Self(iv::Rarity) = minimum;
  return true;
}

GAME_SCRIPT(SetRarityFromArmourPiercing) {
  if (SelfHasTrait("Ignores Armour")) Self(iv::Rarity) = max(3, Self(iv::Rarity));
  else if (Self(iv::Rarity) == 3) Self(iv::Rarity) = 2;
  return {};
}

// The rarity follows the charging trait the item actually has.
GAME_SCRIPT(SetRarityFromChargeTraits) {
  if (Value(Self(iv::ChargeRate)) > 0) Self(iv::Rarity) = max(3, Self(iv::Rarity));
  else if (Self(iv::Rechargeable)) Self(iv::Rarity) = 2;
  else Self(iv::Rarity) = min(1, Self(iv::Rarity));
  return {};
}

// Each offer adds at most one of its traits; the two draws of a rarity-2 item are independent.
GAME_SCRIPT(SetCapacityAndRangeFromRarity) {
  Value m = Arg(0);
  Value item = SelfId();
  Value rarity = Self(iv::Rarity);
  if (rarity == 1) {
    AddOneOfTheseTraitsToItemIfUnlocked(item, "Medium Capacity", 1, "Long Range", 1);
    if (RandomBoolean(0.2 * m))
      AddOneOfTheseTraitsToItemIfUnlocked(item, "Medium Capacity", 1, "High Capacity", 1, "Long Range", 1,
                                          "Extreme Range", 1);
  } else if (rarity == 2) {
    AddOneOfTheseTraitsToItemIfUnlocked(item, "Rechargeable", 1);
    if (RandomBoolean(0.5 * m)) AddOneOfTheseTraitsToItemIfUnlocked(item, "Medium Capacity", 1, "Long Range", 1);
    if (RandomBoolean(0.5 * m))
      AddOneOfTheseTraitsToItemIfUnlocked(item, "Medium Capacity", 1, "High Capacity", 1, "Long Range", 1,
                                          "Extreme Range", 1);
  } else if (rarity >= 3) {
    AddOneOfTheseTraitsToItemIfUnlocked(item, "Self-Charging", 1);
    Value c = 0.05 * m;
    if (RandomBoolean(2 * c)) AddOneOfTheseTraitsToItemIfUnlocked(item, "Medium Capacity", 1);
    else if (RandomBoolean(c)) AddOneOfTheseTraitsToItemIfUnlocked(item, "High Capacity", 1);
    if (RandomBoolean(3 * c)) AddOneOfTheseTraitsToItemIfUnlocked(item, "Long Range", 1);
    else if (RandomBoolean(1.5 * c)) AddOneOfTheseTraitsToItemIfUnlocked(item, "Extreme Range", 1);
  }
  SetRarityFromChargeTraits();
  MatchTextColourToRarity();
  return {};
}

GAME_SCRIPT(SetValueForChargesAndRange) {
  Self(iv::Value) = Arg(0);
  if (SelfHasTrait("Long Range")) Self(iv::Value) = Self(iv::Value) * 1.5;
  if (SelfHasTrait("Extreme Range")) Self(iv::Value) = Self(iv::Value) * 2;
  if (Value(Self(iv::ChargeRate)) > 0) Self(iv::Value) = Self(iv::Value) * (17 + 3 * Value(Self(iv::Uses)));
  else if (Self(iv::Rechargeable)) Self(iv::Value) = Self(iv::Value) * (3 * Value(Self(iv::Uses)));
  else Self(iv::Value) = Self(iv::Value) * Self(iv::Uses);
  Self(iv::Value) = round(Self(iv::Value) * Global(gv::CurrencyMultiplier));
  return {};
}

GAME_SCRIPT(MatchTextColourToRarity) {
  Self(iv::TextColour) = Global(gv::RarityColours)[Self(iv::Rarity)];
  if (Self(iv::Mysterious)) Self(iv::TextColour) = Global(gv::AppealingGreen);
  return {};
}

// Ship-locking items has been retired; the generation still calls it.
GAME_SCRIPT(ShiplockedIfLowRarity) { return {}; }

// The prefixes go in front of the name as it stands each time, so it runs once per item.
GAME_SCRIPT(InventoryItemNameReflectsCharge) {
  if (Self(iv::Mysterious)) return {};
  if (SelfHasTrait("Long Range")) Self(iv::Name) = "Long Range " + Value(Self(iv::Name));
  else if (SelfHasTrait("Extreme Range")) Self(iv::Name) = "Extreme Range " + Value(Self(iv::Name));
  else if (SelfHasTrait("High Capacity")) Self(iv::Name) = "High Capacity " + Value(Self(iv::Name));
  if (Value(Self(iv::ChargeRate)) > 0) Self(iv::Name) = "Self-Charging " + Value(Self(iv::Name));
  else if (Self(iv::Rechargeable)) Self(iv::Name) = "Rechargeable " + Value(Self(iv::Name));
  return {};
}

// Charges build up fractionally, at game time, while the gadget is not running.
GAME_SCRIPT(SelfChargeIfPossible) {
  if (!(Value(Self(iv::ChargeRate)) > 0 && Value(Self(iv::Uses)) < Self(iv::Capacity) && Self(iv::On) == 0 &&
        Self(iv::SecondsOn) == -1))
    return {};
  Self(iv::Uses) += Self(iv::ChargeRate) * GameSecondsPassed();
  if (Value(Self(iv::Uses)) >= Self(iv::Capacity)) Self(iv::Uses) = Self(iv::Capacity);
  DebugLog("Uses", Self(iv::Uses), "Capacity", Self(iv::Capacity), "Self-Charging");
  return {};
}

GAME_SCRIPT(RechargeItemIfPossible) {
  Value item = Arg(0);
  if (!On(item, iv::Rechargeable)) return {};
  On(item, iv::Uses) = On(item, iv::Capacity);
  DebugLog(On(item, iv::Name) + " recharged", "Recharge");
  return {};
}

}  // namespace game
