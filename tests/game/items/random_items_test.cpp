// Random items: the pools by rarity and weapon flag (golden sequences from fixed seeds pin the
// order of the draws), the unique rule and its fall-back, the retries of an item not of an object,
// weighted choices, the unique and shared-item bookkeeping, mystery items and the owner line.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/generated/sharing_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "items_fixture.h"
#include "object/instance_id_map.h"
#include "support/soak.h"
#include "value/random.h"

using namespace game;

namespace {

class RandomItemsTest : public ItemsTest {
 protected:
  RandomItemsTest() { Registry(); }
  // The object of a new random item, and the item itself.
  CInstance* Draw(double rarity, bool weapon = false) {
    Value id = Run(qsl_Script_CreateRandomItemOfRarity, {rarity, weapon});
    CInstance* item = id.Real() > 0 ? InstanceTable_Lookup(static_cast<int32_t>(id.Int())) : nullptr;
    return item;
  }
  std::string NameOf(CInstance* item) { return item ? ObjectName(item->object_index) : "none"; }
  std::string ObjectName(int32_t object) {
    for (const HostObject& o : ManifestObjects())
      if (o.index == object) return o.name;
    return "?";
  }
};

// Six draws of each rarity, without and then with the weapon flag, from seed 7: the objects and
// rarities in order. A change in the number or order of draws changes this sequence (a new gun
// draws its spread when it is made).
TEST_F(RandomItemsTest, GoldenSequencesFromAFixedSeed) {
  Random_SetSeed(7);
  std::vector<std::string> seen;
  for (bool weapon : {false, true}) {
    for (int rarity = 0; rarity <= 3; ++rarity) {
      std::string row = std::to_string(rarity) + (weapon ? "w:" : ":");
      for (int i = 0; i < 6; ++i) {
        CInstance* item = Draw(rarity, weapon);
        row += " " + NameOf(item) + "/" + std::to_string(static_cast<int>(Get(item, iv::Rarity)));
      }
      seen.push_back(row);
    }
  }
  const std::vector<std::string> golden = {
      "0: oGrenade/0 oGrenade/0 oGrenade/0 oGrenade/0 oFrazzler/0 oFrazzler/0",
      "1: oTeleporter/1 oKeyCloner/1 oStealthShield/1 oTeleporter/1 oKeyCloner/1 oTeleporter/1",
      "2: oTeleporter/2 oTeleporter/2 oSubverter/2 oConcussionHammer/2 oGrenadeLauncher/2 oKeyCloner/2",
      "3: oGun/3 oGun/3 oTeleporter/3 oTeleporter/3 oGun/3 oEmergencyShield/3",
      "0w: oSword/0 oWrench/0 oWrench/0 oDagger/0 oWrench/0 oWrench/0",
      "1w: oGun/1 oGun/1 oGun/1 oGun/1 oGun/1 oGun/1",
      "2w: oGun/2 oGun/2 oGun/2 oConcussionHammer/2 oGun/2 oGun/2",
      "3w: oGun/3 oGun/3 oGun/3 oSword/3 oGun/3 oSword/3",
  };
  EXPECT_EQ(seen, golden);
}

TEST_F(RandomItemsTest, ThePoolsHoldTheirObjectsInTheirShares) {
  const int draws = SweepCount(4000, 600);
  std::map<std::string, int> standard, standardWeapons;
  for (int i = 0; i < draws; ++i) {
    Random_SetSeed(1000 + i);
    ++standard[NameOf(Draw(0))];
    ++standardWeapons[NameOf(Draw(0, true))];
    EXPECT_EQ(NameOf(Draw(1, true)), "oGun");
  }
  EXPECT_EQ(standard.size(), 2u);
  EXPECT_NEAR(standard["oGrenade"] / static_cast<double>(draws), 0.6, 0.06);
  EXPECT_NEAR(standard["oFrazzler"] / static_cast<double>(draws), 0.4, 0.06);
  EXPECT_NEAR(standardWeapons["oWrench"] / static_cast<double>(draws), 0.5, 0.06);
  EXPECT_NEAR(standardWeapons["oSword"] / static_cast<double>(draws), 0.25, 0.06);
}

TEST_F(RandomItemsTest, TheUniqueRuleAndItsFallBack) {
  std::map<std::string, int> uniques;
  for (int seed = 1; seed <= 60; ++seed) {
    Random_SetSeed(seed);
    CInstance* item = Draw(4);
    ++uniques[NameOf(item)];
    EXPECT_EQ(Get(item, iv::Rarity), 4);
  }
  EXPECT_EQ(uniques.size(), 2u);  // the third unique is locked
  EXPECT_GT(uniques["oVeveresWeapon"], 0);
  EXPECT_GT(uniques["oGrenadeGun"], 0);
  for (int u = 0; u < 3; ++u) Global(gv::UniqueItemsInUse)[u] = 1;
  CInstance* fallBack = Draw(4);
  EXPECT_EQ(NameOf(fallBack), "oGun");
  EXPECT_EQ(Get(fallBack, iv::Rarity), 3);
  EXPECT_EQ(NameOf(Draw(4, true)), "none");
  EXPECT_TRUE(Reported("Failed to pick a loot type"));
  EXPECT_TRUE(Reported("Failed to create an item of Rarity 4"));
  EXPECT_EQ(NameOf(Draw(7)), "none");
  EXPECT_TRUE(Reported("ThisRarity  7  not recognised"));
  // A forced object is made after the pool was drawn, with the rarity asked for.
  Value forced = Run(qsl_Script_CreateRandomItemOfRarity, {3, false, oWrench});
  EXPECT_EQ(On(forced, bv::object_index).Real(), oWrench);
  EXPECT_EQ(On(forced, iv::Rarity).Real(), 3);
}

// With every unique in use, rarity 4 always gives a gun: eleven are made, each with its use
// handle, and ten destroyed.
TEST_F(RandomItemsTest, AnItemNotOfAnObjectGivesUpAfterTheEleventhItem) {
  for (int u = 0; u < 3; ++u) Global(gv::UniqueItemsInUse)[u] = 1;
  const int32_t before = host_.LastId();
  Value item = Run(qsl_Script_CreateRandomItemNotOfType, {oGun, 4});
  EXPECT_EQ(host_.LastId() - before, 22);
  EXPECT_EQ(On(item, bv::object_index).Real(), oGun);
  EXPECT_EQ(InstancesOf(oGun).size(), 1u);
  Random_SetSeed(3);
  Value other = Run(qsl_Script_CreateRandomItemNotOfType, {oGrenade, 0});
  EXPECT_EQ(On(other, bv::object_index).Real(), oFrazzler);
}

TEST_F(RandomItemsTest, WeightedChoicesTakeOnlyWhatIsUnlockedOrAllowed) {
  EXPECT_EQ(Run(qsl_Script_ChooseUnlockedItemWithProbabilities, {oTeleporter, 5, oKeyCloner, 5}).Real(), oWrench);
  EXPECT_EQ(Run(qsl_Script_ChooseUnlockedItemWithProbabilities, {oTeleporter, 5, oGun, 0.001, oSubverter}).Real(),
            oGun);
  // Among what is unlocked each is taken by its share of the weights: one in four at 1 to 3, and
  // the heavy one almost always.
  {
    for (int64_t n = 0; n < Value(Global(gv::ItemCount)).Int(); ++n)
      if (Value(Global(gv::ItemIndexes)[static_cast<double>(n)]) == Value(oSubverter))
        Global(gv::ItemIndexesUnlocked)[static_cast<double>(n)] = 1;
    ASSERT_EQ(Run(qsl_Script_ObjectIsUnlocked, {oSubverter}).Real(), 1);
    ASSERT_EQ(Run(qsl_Script_ObjectIsUnlocked, {oGun}).Real(), 1);
    int guns = 0, heavy = 0;
    for (int seed = 0; seed < 400; ++seed) {
      Random_SetSeed(seed);
      guns += Run(qsl_Script_ChooseUnlockedItemWithProbabilities, {oGun, 1, oTeleporter, 50, oSubverter, 3}).Real() == oGun;
      heavy += Run(qsl_Script_ChooseUnlockedItemWithProbabilities, {oGun, 0.001, oSubverter, 1000}).Real() == oSubverter;
    }
    EXPECT_NEAR(guns, 100, 35);
    EXPECT_GE(heavy, 399);
    // Every weight 0: the roll is 0, which every range holds at its end, so the last is taken.
    EXPECT_EQ(Run(qsl_Script_ChooseUnlockedItemWithProbabilities, {oGun, 0, oSubverter, 0}).Real(), oSubverter);
  }
  // Over many seeds, an item restricted to unlocked traits never takes a locked one.
  const int seeds = SweepCount(300, 40);
  for (int seed = 0; seed < seeds; ++seed) {
    Random_SetSeed(seed);
    CInstance* gun = Item(oGun);
    On(gun->id, iv::OnlyUseUnlockedTraits) = 1;
    Run(qsl_Script_AddOneOfTheseTraitsToItemIfUnlocked,
        {gun->id, "Quiet", 1, "Silenced", 1, "Rapid Fire", 1, "Extreme Rapid Fire", 1, "Concussive", 1});
    ASSERT_EQ(Get(gun, iv::TraitCount), 2) << seed;  // after the "Lethal" every gun is made with
    const std::string trait = On(gun->id, iv::Traits)[1].Text();
    EXPECT_TRUE(trait == "Quiet" || trait == "Rapid Fire") << trait;
  }
  CInstance* gun = Item(oGun);
  On(gun->id, iv::OnlyUseUnlockedTraits) = 1;
  LogChannels({"TeleporterNoTraits"});
  EXPECT_EQ(Run(qsl_Script_AddOneOfTheseTraitsToItemIfUnlocked, {gun->id, "Silenced", 1}).Real(), 0);
  EXPECT_EQ(Lines().back(), "[TeleporterNoTraits] Valid traits: 0 ");
  On(gun->id, iv::OnlyUseUnlockedTraits) = 0;
  EXPECT_EQ(Run(qsl_Script_AddOneOfTheseTraitsToItemIfUnlocked, {gun->id, "Silenced", 1}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_AddOneOfTheseTraitsToItemIfUnlocked, {gun->id, "Silenced"}).Real(), 0);
  EXPECT_TRUE(Reported("Not enough arguments supplied, maybe forgot the weight"));
}

TEST_F(RandomItemsTest, UniqueAndSharedItemBookkeeping) {
  EXPECT_EQ(Run(qsl_Script_IsUniqueItemTypeUnlocked, {oGun}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_IsUniqueItemTypeUnlocked, {oEverythingGun}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_IsUniqueItemTypeUnlocked, {oGrenadeGun}).Real(), 1);
  CInstance* gun = Item(oGrenadeGun);
  EXPECT_EQ(Run(qsl_Script_IsUniqueItem, {gun->id}).Real(), 1);
  On(gun->id, iv::Rarity) = 3;
  Run(qsl_Script_SetUniqueItemInUse, {gun->id});
  EXPECT_EQ(Global(gv::UniqueItemsInUse)[1].Real(), 0);
  On(gun->id, iv::Rarity) = 4;
  Run(qsl_Script_SetUniqueItemInUse, {gun->id});
  EXPECT_EQ(Global(gv::UniqueItemsInUse)[1].Real(), 1);
  CInstance* own = Item(oWrench);
  // An item of no unique object is no unique item, whatever its rarity.
  for (CInstance* plain : {own, Item(oGun)}) {
    On(plain->id, iv::Rarity) = 4;
    EXPECT_EQ(Run(qsl_Script_IsUniqueItem, {plain->id}).Real(), 0);
  }
  On(own->id, iv::Name) = "Wrench";
  Run(qsl_Script_SetWorkshopItemInUse, {own->id});
  EXPECT_EQ(Run(qsl_Script_IsWorkshopItemNameInUse, {"Wrench"}).Real(), 0);
  On(own->id, iv::OriginalCharacter) = "Bram";
  Run(qsl_Script_SetWorkshopItemInUse, {own->id});
  EXPECT_EQ(Run(qsl_Script_IsWorkshopItemNameInUse, {"Wrench"}).Real(), 1);
}

TEST_F(RandomItemsTest, AMysteryItemTakesTheMissionsTargetAsItsName) {
  CInstance* item = Item(oFrazzler);
  On(item->id, iv::Name) = "Crashbeam";
  Global(gv::Objective) = item->id;
  Global(gv::Mission) = oNoone;
  Run(qsl_Script_MakeItemMysterious, {item->id});
  EXPECT_TRUE(Reported("No current mission"));
  EXPECT_EQ(Text(item, iv::Name), "Crashbeam");
  EXPECT_EQ(Get(item, iv::Mysterious), 1);
  EXPECT_EQ(Get(item, bv::sprite_index), sMysteryObject);
  CInstance* mission = Make(oMission);
  On(mission->id, iv::Target) = "The Prototype";
  Global(gv::Mission) = mission->id;
  Run(qsl_Script_MakeItemMysterious, {item->id});
  EXPECT_EQ(Text(item, iv::Name), "The Prototype");
  EXPECT_EQ(Text(item, iv::Description), "You have no idea what this is or does.");
}

TEST_F(RandomItemsTest, TheOwnerLine) {
  Global(gv::MaxRarity) = 4;
  CInstance* manager = Make(oSteamWorkshopManager);
  Run(qsl_Object_oSteamWorkshopManager_Create_0, {}, manager);
  On(manager->id, iv::DefaultPersonaName) = "...";
  Run(qsl_Script_AddNameToPersonaCache, {42, "Celi"});
  CInstance* item = Item(oGun);
  EXPECT_EQ(Run(qsl_Script_GetItemOwnerInfo, {item->id}).Text(), "");
  On(item->id, iv::OriginalCharacter) = "Ada";
  EXPECT_EQ(Run(qsl_Script_GetItemOwnerInfo, {item->id}).Text(), "Previously owned by your character Ada.");
  On(item->id, iv::OriginalOwner) = 42;
  EXPECT_EQ(Run(qsl_Script_GetItemOwnerInfo, {item->id}).Text(), "Previously owned by Celi's character Ada.");
  On(item->id, iv::OriginalOwner) = 43;
  EXPECT_EQ(Run(qsl_Script_GetItemOwnerInfo, {item->id}).Text(), "Previously owned by friend's character Ada.");
}

}  // namespace
