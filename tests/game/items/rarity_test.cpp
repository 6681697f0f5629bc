// Rarity: the random draw with its unique fall-back, rarity from value and traits, the traits a
// charged item is offered by rarity, its price and name from its charges and range, its name
// colour, and charges regained over time or at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "items_fixture.h"
#include "value/random.h"

using namespace game;

namespace {

// Helpers shared by the rarity tests. Some scripts take the item's id in the argument list, while
// others act on the instance given as the third argument of Run, so the two call forms below
// cannot be swapped.
class RarityTest : public ItemsTest {
 protected:
  RarityTest() { Registry(); }
  double Rarity(CInstance* item) { return Get(item, iv::Rarity); }
  // Adds the traits one call at a time, in list order. This script takes the trait first and the
  // id second, the reverse of ItemHasTrait.
  void Traits(CInstance* item, std::initializer_list<const char*> traits) {
    for (const char* t : traits) Run(qsl_Script_AddTraitToItem, {t, item->id});
  }
};

TEST_F(RarityTest, TheRandomDrawFallsBackToThreeWithoutAUniqueLeft) {
  // Bounds of 4 and 4 leave nothing to chance, so no seed is needed.
  EXPECT_EQ(Run(qsl_Script_GetRandomRarity, {4, 4}).Real(), 4);
  for (int u = 0; u < 3; ++u) Global(gv::UniqueItemsInUse)[u] = 1;
  EXPECT_EQ(Run(qsl_Script_GetRandomRarity, {4, 4}).Real(), 3);
  // With the first bound above the second, the result is the first: 2, not 1.
  EXPECT_EQ(Run(qsl_Script_GetRandomRarity, {2, 1}).Real(), 2);
  // Locked uniques are not available either.
  for (int u = 0; u < 3; ++u) Global(gv::UniqueItemsInUse)[u] = 0;
  // The in-use flags were cleared just before, so the 3 expected next can come only from the
  // locks.
  for (int u = 0; u < 3; ++u) Global(gv::UniqueItemsUnlocked)[u] = 0;
  EXPECT_EQ(Run(qsl_Script_GetRandomRarity, {4, 4}).Real(), 3);
}

TEST_F(RarityTest, RarityFromValue) {
  // The upper ends belong to the lower band: 6 still gives 0 and 6.5 gives 1, 20 gives 1 and 21
  // gives 2, 200 gives 3 and 201 gives 4. A negative value gives 0.
  const std::pair<double, double> cases[] = {{6, 0}, {6.5, 1}, {20, 1}, {21, 2}, {200, 3}, {201, 4}, {-3, 0}};
  for (const auto& [value, rarity] : cases) EXPECT_EQ(Run(qsl_Script_GetRarityFromValue, {value}).Real(), rarity) << value;
}

TEST_F(RarityTest, RarityFromTraits) {
  CInstance* gun = Item(oGun);
  // The gun starts above the minimum of 2, so a matching trait returns 1 but must not pull the
  // rarity down from 3.
  On(gun->id, iv::Rarity) = 3;
  Traits(gun, {"Silenced"});
  EXPECT_EQ(Run(qsl_Script_MinimumRarityIfHasTraits, {2, "Silenced"}, gun).Real(), 1);
  EXPECT_EQ(Rarity(gun), 3);
  CInstance* plain = Item(oGun);
  EXPECT_EQ(Run(qsl_Script_MinimumRarityIfHasTraits, {2, "Silenced", "Shotgun"}, plain).Real(), 0);
  EXPECT_EQ(Rarity(plain), 0);  // a new gun's rarity, untouched
  struct Case {
    double rarity;
    bool ignoresArmour;
    double after;
  } armour[] = {{3, false, 2}, {4, false, 4}, {1, true, 3}};
  // Without the trait, 3 drops to 2 but 4 stays as it is; with the trait, 1 is raised to 3. Each
  // case makes its own gun so that no trait carries over.
  for (const Case& c : armour) {
    CInstance* g = Item(oGun);
    On(g->id, iv::Rarity) = c.rarity;
    if (c.ignoresArmour) Traits(g, {"Ignores Armour"});
    Run(qsl_Script_SetRarityFromArmourPiercing, {}, g);
    EXPECT_EQ(Rarity(g), c.after) << c.rarity;
  }
  // Charging decides the rarity in both directions: a charge rate lifts 1 to 3, rechargeable alone
  // brings 4 down to 2, and neither brings 3 down to 1. Rarity 0 stays 0. Unlike the armour rule,
  // 4 is not spared.
  struct ChargeCase {
    double rarity, chargeRate, rechargeable, after;
  } charge[] = {{1, 0.1, 1, 3}, {4, 0, 1, 2}, {3, 0, 0, 1}, {0, 0, 0, 0}};
  for (const ChargeCase& c : charge) {
    CInstance* item = Item(oFrazzler);
    On(item->id, iv::Rarity) = c.rarity;
    On(item->id, iv::ChargeRate) = c.chargeRate;
    On(item->id, iv::Rechargeable) = c.rechargeable;
    Run(qsl_Script_SetRarityFromChargeTraits, {}, item);
    EXPECT_EQ(Rarity(item), c.after) << c.rarity;
  }
}

TEST_F(RarityTest, OffersByRarity) {
  CInstance* standard = Item(oKeyCloner);
  On(standard->id, iv::Rarity) = 0;
  // Even a chance of 2 gives a rarity 0 item no trait.
  Run(qsl_Script_SetCapacityAndRangeFromRarity, {2}, standard);
  EXPECT_EQ(Get(standard, iv::TraitCount), 0);
  EXPECT_EQ(Rarity(standard), 0);
  // A key cloner of rarity 2 (chance 0.5 times 2) always gets both further offers.
  Run(qsl_Script_UnlockEverything);
  // The seeds vary the choices made, so beyond Rechargeable the traits are checked by count and
  // not by name.
  for (int seed = 1; seed <= 5; ++seed) {
    Random_SetSeed(seed);
    CInstance* cloner = Item(oKeyCloner);
    On(cloner->id, iv::OnlyUseUnlockedTraits) = 1;
    On(cloner->id, iv::Rarity) = 2;
    Run(qsl_Script_SetInventoryItemCharges, {1}, cloner);
    Run(qsl_Script_SetInventoryItemBaseRange, {100}, cloner);
    Run(qsl_Script_SetCapacityAndRangeFromRarity, {2}, cloner);
    EXPECT_EQ(Run(qsl_Script_ItemHasTrait, {cloner->id, "Rechargeable"}).Real(), 1) << seed;
    EXPECT_GE(Get(cloner, iv::TraitCount), 2) << seed;
    EXPECT_EQ(Rarity(cloner), 2) << seed;
    EXPECT_EQ(Get(cloner, iv::TextColour), Global(gv::RarityColours)[2].Real()) << seed;
  }
  // An exceptional item whose self-charging is locked ends at rarity 1.
  Run(qsl_Script_SetDefaultLockStatusForTechnologies);
  CInstance* locked = Item(oGlitchTrap);
  // Locks matter only with this flag set; without it a locked trait can still be given.
  On(locked->id, iv::OnlyUseUnlockedTraits) = 1;
  On(locked->id, iv::Rarity) = 3;
  Run(qsl_Script_SetInventoryItemCharges, {1}, locked);
  Run(qsl_Script_SetCapacityAndRangeFromRarity, {1}, locked);
  EXPECT_EQ(Run(qsl_Script_ItemHasTrait, {locked->id, "Self-Charging"}).Real(), 0);
  // With no self-charging and no recharging, 3 falls to 1, as in the matching row of the charge
  // cases above.
  EXPECT_EQ(Rarity(locked), 1);
}

// With no chance of the further offers, each rarity's first offer is the last choice made: its
// candidates and their weights, all 1, stay in the item's scratch lists.
TEST_F(RarityTest, TheFirstOfferOfEachRarityWeighsItsTraitsEqually) {
  Run(qsl_Script_UnlockEverything);
  const struct {
    double rarity;
    std::vector<std::string> traits;
  } rows[] = {{1, {"Medium Capacity", "Long Range"}}, {2, {"Rechargeable"}}, {3, {"Self-Charging"}}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.rarity);
    CInstance* cloner = Item(oKeyCloner);
    On(cloner->id, iv::OnlyUseUnlockedTraits) = 0;
    On(cloner->id, iv::Rarity) = r.rarity;
    Run(qsl_Script_SetInventoryItemCharges, {1}, cloner);
    Run(qsl_Script_SetInventoryItemBaseRange, {100}, cloner);
    Run(qsl_Script_SetCapacityAndRangeFromRarity, {0}, cloner);
    for (size_t i = 0; i < r.traits.size(); ++i) {
      // The two lists run in parallel: entry i of TraitChances is the weight of entry i of
      // TraitTypes.
      EXPECT_EQ(Value(On(cloner->id, iv::TraitTypes)[static_cast<double>(i)]).Text(), r.traits[i]) << i;
      EXPECT_EQ(Value(On(cloner->id, iv::TraitChances)[static_cast<double>(i)]).Real(), 1) << i;
    }
    // A cloner starts with no traits, so one trait means one offer was taken; at rarity 1 that is
    // one of the two candidates.
    EXPECT_EQ(Get(cloner, iv::TraitCount), 1);
  }
}

TEST_F(RarityTest, ValueAndNameFromChargesAndRange) {
  struct Case {
    double base, uses, chargeRate, rechargeable;
    bool longRange;
    double value;
  } cases[] = {{1.5, 3, 0, 0, false, 4}, {1.5, 3, 0, 1, true, 20}, {3, 1, 0.1, 1, false, 60}};
  // In the first row 1.5 times 3 uses is 4.5, stored as 4 and not rounded up. The same base and
  // uses reach 20 once the item is rechargeable with long range, and a self-charging item with a
  // single use reaches 60.
  for (const Case& c : cases) {
    CInstance* item = Item(oFrazzler);
    Run(qsl_Script_SetInventoryItemBaseRange, {100}, item);
    if (c.longRange) Traits(item, {"Long Range"});
    On(item->id, iv::Uses) = c.uses;
    On(item->id, iv::ChargeRate) = c.chargeRate;
    On(item->id, iv::Rechargeable) = c.rechargeable;
    Run(qsl_Script_SetValueForChargesAndRange, {c.base}, item);
    EXPECT_EQ(Get(item, iv::Value), c.value) << c.base;
  }
  CInstance* item = Item(oTeleporter);
  Run(qsl_Script_SetInventoryItemBaseRange, {100}, item);
  Run(qsl_Script_SetInventoryItemCharges, {1}, item);
  On(item->id, iv::Name) = "Teleporter";
  Traits(item, {"High Capacity", "Long Range", "Self-Charging"});
  On(item->id, iv::Rechargeable) = 1;
  Run(qsl_Script_InventoryItemNameReflectsCharge, {}, item);
  // Self-charging comes before range in the name. High Capacity and the rechargeable flag add no
  // word here.
  EXPECT_EQ(Text(item, iv::Name), "Self-Charging Long Range Teleporter");
  // A mysterious item keeps its name, so a second run adds no further prefixes.
  On(item->id, iv::Mysterious) = 1;
  Run(qsl_Script_InventoryItemNameReflectsCharge, {}, item);
  EXPECT_EQ(Text(item, iv::Name), "Self-Charging Long Range Teleporter");
  On(item->id, iv::Rarity) = 3;
  Run(qsl_Script_MatchTextColourToRarity, {}, item);
  EXPECT_EQ(Get(item, iv::TextColour), Global(gv::AppealingGreen).Real());
}

TEST_F(RarityTest, ChargesBuildUpWhileOffAndRefillWhenRechargeable) {
  CInstance* item = Item(oFrazzler);
  Run(qsl_Script_SetInventoryItemCharges, {2}, item);
  On(item->id, iv::ChargeRate) = 0.1;
  On(item->id, iv::Uses) = 1;
  LogChannels({"Self-Charging", "Recharge"});
  Run(qsl_Script_SelfChargeIfPossible, {}, item);
  // One call adds a sixtieth of the charge rate: 0.1 / 60, about 0.00167, so a full 0.1 takes
  // sixty calls.
  EXPECT_NEAR(Get(item, iv::Uses), 1 + 0.1 / 60, 1e-12);
  On(item->id, iv::On) = 1;
  Run(qsl_Script_SelfChargeIfPossible, {}, item);
  // The count is still 1, from the first call: an item that is on gains nothing and logs nothing.
  EXPECT_EQ(LinesOn("Self-Charging"), 1);
  On(item->id, iv::On) = 0;
  // One step from here would reach about 2.0016, so the exact 2 expected shows that the capacity
  // caps the gain.
  On(item->id, iv::Uses) = 1.9999;
  Run(qsl_Script_SelfChargeIfPossible, {}, item);
  EXPECT_EQ(Get(item, iv::Uses), 2);
  Run(qsl_Script_SelfChargeIfPossible, {}, item);
  // The call on a full item logs nothing, so four calls leave two lines.
  EXPECT_EQ(LinesOn("Self-Charging"), 2);
  On(item->id, iv::Uses) = 0;
  Run(qsl_Script_RechargeItemIfPossible, {item->id});
  // A charge rate alone does not allow a refill; that depends on Rechargeable, which then takes
  // the uses from 0 to the full 2 in one call.
  EXPECT_EQ(Get(item, iv::Uses), 0);
  EXPECT_EQ(LinesOn("Recharge"), 0);
  On(item->id, iv::Rechargeable) = 1;
  Run(qsl_Script_RechargeItemIfPossible, {item->id});
  EXPECT_EQ(Get(item, iv::Uses), 2);
}

}  // namespace
