// Guards equipped and dressed: the kit row of the guard's role decides its one weapon (shotgun
// before concussive shotgun before gun before concussive gun, else a sword for the Sovereign and a
// wrench for the rest), every weapon is standard and worthless, armour and the explosive backpack
// show; faction looks over many seeds name only what the skeleton holds; keycards for guards and
// for the player; the rescue agent and a name from its two parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/notices/notices.h"
#include "game/guards/guards.h"
#include "game/startup/crash.h"
#include "game/support/game_fixture.h"
#include "guard_fixture.h"
#include "support/builtin_harness.h"
#include "runner/value/random.h"
#include "runner/object/instance_id_map.h"

using namespace game;

namespace {

constexpr int kGun = 0, kShotgun = 1, kConcussiveGun = 2, kConcussiveShotgun = 3;

class GuardEquipmentTest : public GuardTest {
 protected:
  GuardEquipmentTest() {
    Run(qsl_Script_InitialiseEnums);  // the kits' names, as the game's start gives them
    Global(gv::GuardDropsShiplocked) = 0;
    // The factions' art is looked up by path when they are made; this world has none to find.
    Global(gv::FactionSpriteMap) = ds_map_create();
    foundry_ = Create(oFactionFoundry);
    sovereign_ = Create(oFactionSovereign);
    On(foundry_->id, iv::FactionIndex) = 1;
    On(sovereign_->id, iv::FactionIndex) = 3;
  }
  // The open ship of the faction given, whose role 0 has the kits given.
  void Kits(CInstance* faction, const std::vector<int>& kits) {
    On(open_->id, iv::FactionObject) = faction->id;
    for (int role = 0; role < 4; ++role)
      for (int k = 0; k < 14; ++k) On(open_->id, iv::GuardKit)(role, k) = 0;
    for (int k : kits) On(open_->id, iv::GuardKit)(0, k) = 1;
  }
  CInstance* Unequipped(CInstance* faction) {
    CInstance* g = Guard(open_, 300, 128);
    On(g->id, iv::HasEquipment) = 0;
    On(g->id, iv::Role) = 0;
    On(g->id, iv::FactionIndex) = On(faction->id, iv::FactionIndex);
    return g;
  }
  std::vector<Value> Weapons(CInstance* g) {
    std::vector<Value> items;
    for (int i = 0; i < On(g->id, iv::InventoryCount).Real(); ++i) {
      Value item = On(g->id, iv::Inventory)[i];
      if (Exists(item) && !(On(item, bv::object_index) == oHands)) items.push_back(item);
    }
    return items;
  }
  // What the person's skeleton shows in a slot.
  static std::string Attachment(CInstance* person, const char* slot) {
    Value name = slot;
    TestValue got = CallBuiltinOn(person, person, "skeleton_attachment_get", {const_cast<ScriptValue*>(name.Raw())});
    return got.Text();
  }
  bool Has(const Value& item, const char* trait) { return Run(qsl_Script_ItemHasTrait, {item, trait}).Real() == 1; }
  static bool Exists(const Value& v) { return v.IsNumber() && instance_exists(v).Real() > 0.5; }

  CInstance* foundry_ = nullptr;
  CInstance* sovereign_ = nullptr;
};

TEST_F(GuardEquipmentTest, TheFirstGunKitInItsOrderGivesTheOnlyWeapon) {
  struct Case {
    const char* what;
    std::vector<int> kits;
    bool sovereign;
    int32_t object;
    std::vector<const char*> traits, notTraits;
  } cases[] = {
      {"a shotgun before a gun", {kGun, kShotgun}, false, oGun, {"Shotgun"}, {"Concussive"}},
      {"a concussive shotgun before a gun", {kGun, kConcussiveShotgun}, false, oGun, {"Shotgun", "Concussive", "Rechargeable"}, {}},
      {"a shotgun before a concussive shotgun", {kConcussiveShotgun, kShotgun}, false, oGun, {"Shotgun"}, {"Concussive"}},
      {"a gun before a concussive gun", {kConcussiveGun, kGun}, false, oGun, {}, {"Concussive", "Shotgun"}},
      {"a concussive gun", {kConcussiveGun}, false, oGun, {"Concussive", "Rechargeable"}, {"Shotgun"}},
      {"no gun kit: a wrench", {kKitShield}, false, oWrench, {}, {"Shiplocked"}},
      {"no gun kit in the Sovereign: a sword", {}, true, oSword, {}, {"Shiplocked"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance* faction = c.sovereign ? sovereign_ : foundry_;
    Kits(faction, c.kits);
    CInstance* g = Unequipped(faction);
    Step({g});
    EXPECT_EQ(On(g->id, iv::HasEquipment).Real(), 1);
    std::vector<Value> weapons = Weapons(g);
    ASSERT_EQ(weapons.size(), 1u);
    const Value weapon = weapons[0];
    EXPECT_EQ(On(weapon, bv::object_index).Real(), c.object);
    EXPECT_EQ(On(weapon, iv::Rarity).Real(), 0);
    EXPECT_EQ(On(weapon, iv::Value).Real(), 0);
    for (const char* t : c.traits) EXPECT_TRUE(Has(weapon, t)) << t;
    for (const char* t : c.notTraits) EXPECT_FALSE(Has(weapon, t)) << t;
    // A gun that takes rounds comes with the guard's twelve in it (a rechargeable one has none).
    if (c.object == oGun) {
      EXPECT_EQ(On(weapon, iv::Ammo).Real(), Has(weapon, "Rechargeable") ? 0 : 12);
    }
    // The kit row is the guard's own now, and it holds the weapon it was given.
    for (int k = 0; k < 14; ++k) {
      const bool given = std::find(c.kits.begin(), c.kits.end(), k) != c.kits.end();
      EXPECT_EQ(Value(On(g->id, iv::Kit)[k]).Real(), given ? 1 : 0) << k;
    }
    EXPECT_EQ(On(g->id, iv::InventorySelection).Real(), On(g->id, iv::InventoryCount).Real() - 1);
    EXPECT_EQ(On(g->id, iv::FactionObject), faction->id);
    // Equipped once: later steps give nothing more.
    Step({g});
    EXPECT_EQ(Weapons(g).size(), 1u);
    // Kitting runs every weapon's create event whole: nothing stops on the way.
    EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last() << (host_.Errors().Reports().empty() ? "" : host_.Errors().Reports().back());
    host_.Errors().Clear();
  }
}

// The trait itself is retired (adding it is reported and refused), so only the name shows it.
TEST_F(GuardEquipmentTest, ShiplockedDropsRenameTheMeleeWeapons) {
  Kits(foundry_, {});
  CInstance* plain = Unequipped(foundry_);
  Run(qsl_Script_GiveGuardEquipment, {plain->id});
  ASSERT_EQ(Weapons(plain).size(), 1u);
  EXPECT_EQ(On(Weapons(plain)[0], iv::Name).Text().rfind("Shiplocked", 0), std::string::npos);
  Global(gv::GuardDropsShiplocked) = 1;
  CInstance* g = Unequipped(foundry_);
  Run(qsl_Script_GiveGuardEquipment, {g->id});
  std::vector<Value> weapons = Weapons(g);
  ASSERT_EQ(weapons.size(), 1u);
  EXPECT_EQ(On(weapons[0], iv::Name).Text().rfind("Shiplocked ", 0), 0u);
  EXPECT_TRUE(Reported("Shiplocked trait is deprecated"));
}

TEST_F(GuardEquipmentTest, ArmourAndTheExplosiveBackpackShowAndAPreviewUsesItsOwnKitSource) {
  Kits(foundry_, {kKitArmour, kKitExplosive});
  CInstance* g = Unequipped(foundry_);
  Run(qsl_Script_GiveGuardEquipment, {g->id});
  EXPECT_EQ(On(g->id, iv::Skin).Text(), On(foundry_->id, iv::ArmourSkin).Text());
  EXPECT_EQ(On(g->id, iv::Head).Text(), On(foundry_->id, iv::ArmourHead).Text());
  EXPECT_EQ(Attachment(g, "Backpack"), "BackpackExplosive");
  EXPECT_FALSE(AnyReport());
  // A preview is not aboard: the kit and the look come from the source given.
  CInstance* source = Make(oEverything);
  On(source->id, iv::FactionObject) = sovereign_->id;
  for (int k = 0; k < 14; ++k) On(source->id, iv::GuardKit)(0, k) = k == kKitSoftShield ? 1 : 0;
  CInstance* preview = Unequipped(foundry_);
  On(preview->id, iv::Parent) = preview->id;
  On(open_->id, iv::FactionObject) = foundry_->id;
  Run(qsl_Script_GiveGuardEquipment, {preview->id, source->id});
  EXPECT_EQ(On(preview->id, iv::FactionObject), sovereign_->id);
  EXPECT_EQ(Value(On(preview->id, iv::Kit)[kKitSoftShield]).Real(), 1);
  EXPECT_EQ(Value(On(preview->id, iv::Kit)[kKitArmour]).Real(), 0);
}

TEST_F(GuardEquipmentTest, EveryFactionsLookNamesOnlyWhatTheSkeletonHolds) {
  SaveNotice_Forget();
  // As the faction table leaves them: by object, the player's (Drift) last.
  const int32_t factions[] = {oFactionGlitchers, oFactionFoundry, oFactionOffworld, oFactionSovereign, oFactionDrift};
  for (int i = 0; i < 5; ++i) Global(gv::Factions)[i] = factions[i];
  Global(gv::PlayerFactionIndex) = 4;
  for (int f = 0; f < 5; ++f) {
    const int32_t object = factions[f];
    // The ships and the guards name their faction by its object, read through its one instance.
    // One instance of each faction, as in the game.
    while (instance_number(object).Real() > 0)
      Destroy(InstanceTable_Lookup(static_cast<int32_t>(instance_find(object, 0).Real())));
    CInstance* made = Create(object);
    On(made->id, iv::FactionIndex) = f;
    struct ByObject {
      Value id;
    } faction{object};
    for (int seed = 0; seed < 40; ++seed) {
      Random_SetSeed(seed);
      CInstance* g = Guard(open_, 300, 128);
      On(g->id, iv::Female) = seed % 2;
      Run(qsl_Script_MatchEnemyApperanceToFaction, {g->id, faction.id});
      EXPECT_EQ(On(g->id, iv::FactionObject), faction.id);
      EXPECT_EQ(On(g->id, iv::FactionIndex), On(faction.id, iv::FactionIndex));
      const InstanceSlot skin = seed % 2 ? iv::FemaleSkin : iv::MaleSkin;
      EXPECT_EQ(On(g->id, iv::Skin).Text(), On(made->id, skin).Text());
      EXPECT_NE(On(g->id, iv::Head).Text(), "");
      CInstance* legs = InstanceTable_Lookup(static_cast<int32_t>(On(g->id, iv::MyLegs).Real()));
      ASSERT_NE(legs, nullptr);
      EXPECT_EQ(CallBuiltinOn(legs, legs, "skeleton_skin_get", {}).Text(), On(made->id, iv::Legs).Text());
      // Two looks as the factions give them: an Offworld woman and a Sovereign man.
      if (object == oFactionOffworld && seed % 2 == 1) {
        EXPECT_EQ(On(g->id, iv::Skin).Text(), "Female_SkinC_3");
        EXPECT_EQ(CallBuiltinOn(legs, legs, "skeleton_skin_get", {}).Text(), "Legs02");
      }
      if (object == oFactionSovereign && seed % 2 == 0) {
        EXPECT_EQ(On(g->id, iv::Skin).Text(), "Male_SkinD_2");
        EXPECT_EQ(CallBuiltinOn(legs, legs, "skeleton_skin_get", {}).Text(), "Legs03");
      }
      Destroy(g);
    }
    // The armour too, where the faction has one (Offworld's guards never wear it).
    if (!Value(On(made->id, iv::ArmourSkin)).IsString()) continue;
    Kits(made, {kKitArmour, kKitExplosive});
    On(open_->id, iv::FactionObject) = faction.id;
    CInstance* armoured = Unequipped(made);
    Run(qsl_Script_GiveGuardEquipment, {armoured->id});
  }
  // A skin, head or attachment the skeleton does not hold is told by its setter as the game's data
  // lacking it, and an armour overridden is reported. (Creating a faction reports sprite folders
  // this test world does not have; those are not looks.)
  int lookReports = 0;
  for (const std::string& line : host_.ScriptLines())
    if (line.find("Crash: Guard has armour skin") == 0) {
      ++lookReports;
      ADD_FAILURE() << line;
    }
  for (const std::string& line : host_.MainLines())
    if (line.find("The game's data lacks") != std::string::npos) {
      ++lookReports;
      ADD_FAILURE() << line;
    }
  EXPECT_EQ(lookReports, 0);
  SaveNotice_Forget();
}

TEST_F(GuardEquipmentTest, AGuardsKeycardMakesItAPickpocketsMarkAndThePlayersDoesNot) {
  CInstance* g = Guard(open_, 300, 128);
  Run(qsl_Script_GiveThisPersonAKeycard, {g->id, 2});
  ASSERT_EQ(On(g->id, iv::PassiveInventoryCount).Real(), 1);
  const Value card = On(g->id, iv::PassiveInventory)[0];
  EXPECT_EQ(On(card, bv::object_index).Real(), oKeycard);
  EXPECT_EQ(On(card, iv::Security).Real(), 2);
  EXPECT_EQ(On(card, iv::OriginalShip), open_->id);
  EXPECT_EQ(On(card, iv::Name).Text(), "Level 2 keycard for this ship");
  const Value handle = On(g->id, iv::UseHandle);
  EXPECT_EQ(On(handle, iv::UseTip).Text(), "Steal keycard");
  EXPECT_EQ(On(handle, iv::Interactive).Real(), 1);
  EXPECT_FALSE(AnyReport());
  // The player gets no prompt; a level 0 card is reported and still given.
  CInstance* player = Player(open_, 500, 128);
  CInstance* playerHandle = Make(oUseHandle);
  On(player->id, iv::UseHandle) = playerHandle->id;
  On(playerHandle->id, iv::UseTip) = "";
  On(player->id, iv::PassiveInventoryCount) = 0;
  On(player->id, iv::InventoryCount) = 0;
  Run(qsl_Script_GiveThisPersonAKeycard, {player->id, 0});
  EXPECT_TRUE(Reported("Trying to give someone a level 0 keycard, makes no sense"));
  EXPECT_EQ(On(playerHandle->id, iv::UseTip).Text(), "");
  ASSERT_EQ(On(player->id, iv::PassiveInventoryCount).Real(), 1);
  EXPECT_EQ(On(On(player->id, iv::PassiveInventory)[0], iv::Security).Real(), 0);
}

TEST_F(GuardEquipmentTest, ACardForAPieceOfASplitShipServesThemAll) {
  CInstance* g = Guard(open_, 300, 128);
  CInstance* piece = NewShip(1, 1);
  On(piece->id, iv::OriginalID) = open_->id;
  Run(qsl_Script_GivePersonSecurityLevelForShip, {g->id, 3, piece->id});
  Run(qsl_Script_GivePersonSecurityLevelForShip, {g->id, 1, 12345});
  ASSERT_EQ(On(g->id, iv::PassiveInventoryCount).Real(), 2);
  EXPECT_EQ(On(On(g->id, iv::PassiveInventory)[0], iv::OriginalShip), open_->id);
  EXPECT_EQ(On(On(g->id, iv::PassiveInventory)[1], iv::OriginalShip).Real(), 12345);
  // No pickpocket prompt from this one.
  EXPECT_NE(On(On(g->id, iv::UseHandle), iv::UseTip).Text(), "Steal keycard");
}

TEST_F(GuardEquipmentTest, ARescueAgentLosesItsItemsAndGoesDown) {
  Global(gv::PlayerFactionIndex) = 4;
  CInstance* g = Guard(open_, 300, 128);
  std::vector<Value> items;
  for (int i = 0; i < 3; ++i) {
    Value item = instance_create(0, 0, oWrench);
    Run(qsl_Script_AddToInventory, {item, g->id});
    items.push_back(item);
  }
  On(g->id, iv::FactionIndex) = 1;  // a guard of another faction than the player's
  Run(qsl_Script_MakeRescueAgent, {g->id});
  EXPECT_EQ(On(g->id, iv::InventoryCount).Real(), 0);
  for (const Value& item : items) EXPECT_FALSE(Exists(item));
  EXPECT_EQ(On(g->id, iv::FactionIndex).Real(), 4);
  EXPECT_EQ(On(g->id, iv::Value).Real(), 3000);
  Step({g});
  EXPECT_EQ(State(g), "Down");
}

TEST_F(GuardEquipmentTest, ANameIsItsTwoPartsJoinedByOneSpace) {
  CInstance* g = Guard(open_, 300, 128);
  struct Case {
    Value forename, surname;
    const char* name;
  } cases[] = {{"Ada", "Reyes", "Ada Reyes"}, {"Ada", "", "Ada "}, {Value(), "Reyes", " Reyes"}, {"Ada", 3, "Ada "}};
  for (const Case& c : cases) {
    On(g->id, iv::Forename) = c.forename;
    On(g->id, iv::Surname) = c.surname;
    Run(qsl_Script_SetNameFromForeAndSurname, {g->id});
    EXPECT_EQ(On(g->id, iv::Name).Text(), c.name);
  }
}

TEST_F(GuardEquipmentTest, ASeatedFactionCharacterIsOfferedATalk) {
  CInstance* g = Guard(open_, 300, 128);
  On(g->id, iv::Name) = "Rerodo";
  Run(qsl_Script_FinishSettingUpFactionCharacter, {}, g);
  const Value handle = On(g->id, iv::UseHandle);
  EXPECT_EQ(On(handle, iv::UseTip).Text(), "Talk to Rerodo");
  EXPECT_EQ(On(handle, iv::InteriorTip).Text(), "Rerodo");
}

}  // namespace

namespace {

class KeycardItemTest : public GuardTest {
 protected:
  KeycardItemTest() { Player(open_, 600, 128); }
  CInstance* Card(double level, const Value& ship) {
    CInstance* card = Create(oKeycard);
    On(card->id, iv::Security) = level;
    On(card->id, iv::OriginalShip) = ship;
    On(card->id, iv::Owner) = oNoone;
    On(card->id, iv::Carried) = 0;
    return card;
  }
  void StepCard(CInstance* card) {
    Run(qsl_Object_oKeycard_Step_0, {}, card);
    On(oTime, iv::Step) = On(oTime, iv::Step).Real() + 1;
  }
};

TEST_F(KeycardItemTest, ACardWithoutAShipIsReportedOnce) {
  CInstance* card = Card(1, oNoone);
  const long long before = Crash_ReportCount();
  for (int i = 0; i < 5; ++i) StepCard(card);
  EXPECT_EQ(Crash_ReportCount(), before + 1);
  EXPECT_TRUE(Reported("Keycard created but not given a Ship var"));
  CInstance* good = Card(1, open_->id);
  for (int i = 0; i < 5; ++i) StepCard(good);
  EXPECT_EQ(Crash_ReportCount(), before + 1);
}

TEST_F(KeycardItemTest, ALooseCardThePlayerOutranksGoesAndOneHeDoesNotStays) {
  GivePlayerKeycard(open_->id, 2);
  CInstance* lower = Card(2, open_->id);
  CInstance* higher = Card(3, open_->id);
  CInstance* otherShip = Card(1, 999);
  for (int i = 0; i < 8; ++i)
    for (CInstance* c : {lower, higher, otherShip})
      if (Alive(c)) StepCard(c);
  EXPECT_FALSE(Alive(lower));
  EXPECT_TRUE(Alive(higher));
  EXPECT_TRUE(Alive(otherShip));
}

TEST_F(KeycardItemTest, ASecondCardForTheSameShipMergesIntoTheFirst) {
  GivePlayerKeycard(open_->id, 1);
  const Value first = On(player_->id, iv::PassiveInventory)[0];
  On(player_->id, iv::Security) = 1;
  CInstance* card = Card(3, open_->id);
  On(card->id, iv::Owner) = player_->id;
  On(player_->id, iv::PassiveInventory)[1] = card->id;
  On(player_->id, iv::PassiveInventoryCount) = 2;
  StepCard(card);
  EXPECT_EQ(On(first, iv::Security).Real(), 3);
  EXPECT_EQ(On(player_->id, iv::Security).Real(), 3);
  EXPECT_EQ(On(player_->id, iv::PassiveInventoryCount).Real(), 1);
  EXPECT_FALSE(Alive(card));
  EXPECT_EQ(On(oTime, iv::SecurityLevelToPulse).Real(), 3);
  EXPECT_EQ(On(oTime, iv::SecurityPulseSignal).Real(), 1);
}

}  // namespace
