// The stash, selling at half the value capped at 40, the marks that stash or sell on leaving a
// ship, the take-or-buy prompt, trait descriptions and ammunition.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/support/game_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/support/thing_records.h"
#include "items_fixture.h"

using namespace game;

namespace {

class StashTest : public ItemsTest {
 protected:
  StashTest() {
    Registry();
    player_ = Person(oPlayer);
    Global(gv::Player) = player_->id;
    On(player_->id, iv::Money) = 0;
  }
  double Stash(CInstance* item) { return Run(qsl_Script_AddToStash, {item->id}).Real(); }
  CInstance* player_;
};

TEST_F(StashTest, AStashedItemLeavesItsShipFullyChargedAndAsleep) {
  CInstance* ship = Ship();
  CInstance* item = Aboard(ship, oFrazzler, 10, 10, true);
  Run(qsl_Script_SetInventoryItemCharges, {3}, item);
  On(item->id, iv::Uses) = 1;
  On(item->id, iv::Rechargeable) = 1;
  On(item->id, iv::SellOnExit) = 1;
  EXPECT_EQ(Stash(item), item->id);
  EXPECT_EQ(Get(player_, iv::StashCount), 1);
  EXPECT_EQ(Get(item, iv::Owner), player_->id);
  EXPECT_EQ(Get(item, iv::Uses), 3);
  EXPECT_EQ(Get(item, iv::SellOnExit), 0);
  EXPECT_TRUE(ContentsOf(ship).empty());
  // Twice stashed, twice listed.
  Stash(item);
  EXPECT_EQ(Get(player_, iv::StashCount), 2);
}

// Whichever mark the panel put on an item, stashing it takes that mark off: one left on would stash
// it a second time, or sell it from the stash, when the player leaves the ship.
TEST_F(StashTest, StashingTakesOffTheMarkEitherMarkingPutOn) {
  CInstance* ship = Ship();
  On(ship->id, iv::Station) = 0;
  const struct {
    const char* marking;
    ScriptFunction mark;
  } cases[] = {{"stash", qsl_Script_MarkItemForStash}, {"sell", qsl_Script_MarkItemForSell}};
  for (const auto& c : cases) {
    CInstance* item = Aboard(ship, oGun, 10, 10, true);
    Run(c.mark, {item->id});
    ASSERT_EQ(Get(item, iv::StashOnExit) + Get(item, iv::SellOnExit), 1) << c.marking;
    Stash(item);
    EXPECT_EQ(Get(item, iv::StashOnExit), 0) << c.marking;
    EXPECT_EQ(Get(item, iv::SellOnExit), 0) << c.marking;
  }
  EXPECT_EQ(Get(player_, iv::StashCount), 2);
}

// A stashed item sleeps where the player cannot meet it; a workshop item stashed is still in use,
// so no galaxy makes a second one; an open inventory no longer lists it among the nearby items.
TEST_F(StashTest, AStashedItemSleepsAWorkshopOneStaysInUseAndTheNearbyListLetsItGo) {
  CInstance* ship = Ship();
  On(player_->id, iv::Parent) = ship->id;
  CInstance* item = Aboard(ship, oWrench, 10, 10, true);
  On(item->id, iv::Name) = "Wrench";
  On(item->id, iv::OriginalCharacter) = "Bram";
  MakeInventoryScreenReachable(host_);
  On(oMenu, iv::Mode) = "Inventory";
  Run(qsl_Script_MakeNearbyItemsList, {}, player_);
  ASSERT_EQ(Get(player_, iv::NearbyItemsCount), 1);
  ASSERT_EQ(Run(qsl_Script_IsWorkshopItemNameInUse, {"Wrench"}).Real(), 0);
  Stash(item);
  EXPECT_TRUE(Asleep(item));
  EXPECT_EQ(Run(qsl_Script_IsWorkshopItemNameInUse, {"Wrench"}).Real(), 1);
  EXPECT_EQ(Get(player_, iv::NearbyItemsCount), 0);
}

// Every field a marking of the panel changes on an item, each way of taking the item puts back:
// the fields are found by comparing the item before and after it is marked, never listed here, so a
// field a marking comes to set is a row at once, and a taking that leaves one mark on fails it (a
// mark kept would stash or sell the item again at a later exit from a ship).
TEST_F(StashTest, EachWayOfTakingAnItemPutsBackEveryFieldAMarkingChanged) {
  CInstance* ship = Ship();
  On(ship->id, iv::Station) = 0;
  auto fields = [](CInstance* in) {
    std::map<std::string, std::string> out;
    for (const std::string& f : thing_records::Fields(in->id, 0)) {
      const size_t at = f.find('=');
      out[f.substr(0, at)] = f.substr(at + 1);
    }
    return out;
  };
  const struct {
    const char* name;
    ScriptFunction mark;
  } markings[] = {{"marked to stash", qsl_Script_MarkItemForStash}, {"marked to sell", qsl_Script_MarkItemForSell}};
  const struct {
    const char* name;
    std::function<void(CInstance*)> take;
  } takings[] = {
      {"stashed", [&](CInstance* item) { Stash(item); }},
      {"picked up",
       [&](CInstance* item) {
         On(item->id, iv::Owner) = player_->id;
         ASSERT_EQ(Run(qsl_Script_JustPickedUp, {}, item).Real(), 1);
       }},
  };
  for (const auto& marking : markings) {
    for (const auto& taking : takings) {
      SCOPED_TRACE(std::string(marking.name) + ", then " + taking.name);
      CInstance* item = Aboard(ship, oGun, 10, 10, true);
      const std::map<std::string, std::string> unmarked = fields(item);
      Run(marking.mark, {item->id});
      std::map<std::string, std::string> marked = fields(item), changed;
      for (const auto& [name, value] : marked) {
        const auto was = unmarked.find(name);
        if (was == unmarked.end()) changed[name] = "0";  // unset reads as false
        else if (was->second != value) changed[name] = was->second;
      }
      ASSERT_FALSE(changed.empty());
      taking.take(item);
      std::map<std::string, std::string> taken = fields(item);
      for (const auto& [name, value] : changed) EXPECT_EQ(taken[name], value) << name;
    }
  }
}

TEST_F(StashTest, PracticeAndTheTutorialsCharacterRefuseTheStash) {
  CInstance* item = Item(oGun);
  SetPractising(player_->id, true);
  EXPECT_EQ(Stash(item), item->id);
  SetPractising(player_->id, false);
  SetTutorialStep(host_, kTutorialAboardStep);
  Stash(item);
  EXPECT_EQ(Get(player_, iv::StashCount), 0);
  CInstance* other = Person(oPlayer);
  Run(qsl_Script_AddToStash, {item->id, other->id});
  EXPECT_EQ(Get(other, iv::StashCount), 1);
}

TEST_F(StashTest, AnUnlockingItemUnlocksOnceWhenStashed) {
  CInstance* item = Item(oEverythingGun);
  On(item->id, iv::UnlocksUniqueItem) = 1;
  Global(gv::UniqueItemsUnlocked)[2] = 0;
  Stash(item);
  EXPECT_EQ(Global(gv::UniqueItemsUnlocked)[2].Real(), 1);
  // Stashed again it unlocks nothing: the flag put back stays down.
  Global(gv::UniqueItemsUnlocked)[2] = 0;
  Stash(item);
  EXPECT_EQ(Global(gv::UniqueItemsUnlocked)[2].Real(), 0);
  EXPECT_EQ(Get(item, iv::UnlocksUniqueItem), 0);
}

// A unique item sent to the stash is still the player's: no later galaxy may make another.
TEST_F(StashTest, AStashedUniqueItemIsCountedInUse) {
  CInstance* item = Item(oGrenadeGun);
  On(item->id, iv::Rarity) = 4;
  Global(gv::UniqueItemsInUse)[1] = 0;
  Stash(item);
  EXPECT_EQ(Get(player_, iv::StashCount), 1);
  EXPECT_EQ(Global(gv::UniqueItemsInUse)[1].Real(), 1);
}

TEST_F(StashTest, MarksReplaceEachOtherAndApplyOnlyAboardAShip) {
  CInstance* ship = Ship();
  On(ship->id, iv::Station) = 0;
  CInstance* item = Aboard(ship, oGun, 10, 10, true);
  Run(qsl_Script_MarkItemForSell, {item->id});
  Run(qsl_Script_MarkItemForStash, {item->id});
  EXPECT_EQ(Get(item, iv::StashOnExit), 1);
  EXPECT_EQ(Get(item, iv::SellOnExit), 0);
  EXPECT_EQ(Get(ship, iv::CheckItemsOnPlayerExit), 1);
  EXPECT_EQ(Run(qsl_Script_ItemShouldSellOrStashOnExitIfMarked, {item->id}).Real(), 1);
  On(ship->id, iv::Station) = 1;
  EXPECT_EQ(Run(qsl_Script_ItemShouldSellOrStashOnExitIfMarked, {item->id}).Real(), 0);
  CInstance* loose = Item(oGun);
  On(loose->id, iv::Parent) = loose->id;
  EXPECT_EQ(Run(qsl_Script_ItemShouldSellOrStashOnExitIfMarked, {loose->id}).Real(), 0);
}

TEST_F(StashTest, SalePricesAreHalfTheValueRoundedToEvenAndCapped) {
  CInstance* item = Item(oGun);
  const std::pair<double, double> cases[] = {{0, 0}, {5, 2}, {7, 4}, {80, 40}, {200, 40}};
  for (const auto& [value, price] : cases) {
    On(item->id, iv::Value) = value;
    EXPECT_EQ(Run(qsl_Script_SellValueOf, {item->id}).Real(), price) << value;
  }
}

TEST_F(StashTest, SellingPaysOnceAndFlagsTheItemButNotInTheTutorial) {
  CInstance* item = Item(oGun);
  On(item->id, iv::Value) = 30;
  On(item->id, iv::Name) = "Pistol";
  SetTutorialStep(host_, kTutorialChosenStep);
  Run(qsl_Script_SellItem, {item->id});
  EXPECT_EQ(Get(player_, iv::Money), 0);
  EXPECT_EQ(Get(item, iv::SoldByPlayer), 0);
  SetTutorialStep(host_, 0);
  Run(qsl_Script_AddToInventory, {item->id, player_->id});
  Run(qsl_Script_SellInventoryItem, {item->id});
  EXPECT_EQ(Get(player_, iv::Money), 15);
  EXPECT_EQ(Get(item, iv::SoldByPlayer), 1);
  EXPECT_EQ(Get(player_, iv::InventoryCount), 0);
}

TEST_F(StashTest, TheTakeOrBuyPrompt) {
  CInstance* item = Item(oGun);
  On(item->id, iv::Value) = 12;
  On(item->id, iv::Name) = "Pistol";
  Run(qsl_Script_CreateUseHandle, {"Pistol", "", "Pistol", 1, 20, sCursorUse}, item);
  EXPECT_EQ(Run(qsl_Script_LootUseText, {item->id}).Text(), "Take Pistol");
  // On the counter the text beside the handle says "Shop" (the item's step writes it); the row
  // names the good all the same.
  On(item->id, iv::ForSale) = 1;
  On(Get(item, iv::UseHandle), iv::InteriorTip) = "Shop";
  EXPECT_EQ(Run(qsl_Script_LootUseText, {item->id}).Text(), "Pistol $12");
  // A keycard's handle says "Take ..." as its use text already; the prompt is built from the name
  // the handle shows, so it says "Take" once.
  CInstance* keycard = Item(oKeycard);
  On(keycard->id, iv::Security) = 2;
  Run(qsl_Script_CreateUseHandle, {"Keycard", "", "Take Keycard", 1, 25, 30}, keycard);
  Run(qsl_Script_UpdateKeycardUseHandle, {}, keycard);
  EXPECT_EQ(Run(qsl_Script_LootUseText, {keycard->id}).Text(), "Take Level 2 keycard for this ship");
}

TEST_F(StashTest, TraitDescriptions) {
  const std::pair<Value, std::string> cases[] = {
      {"Medium Capacity", "Can be used 3 times."},
      {"Long Range", "1.50x normal range."},
      {"Extreme Range", "2x normal range."},
      {"Timed", "Detonates after 2 seconds."},
      {"Foundry Brick",
       "Can ram ships hard enough to physically smash a whole room, also damaging the pod. The Brick never needs to "
       "resort to emergency fuel."},
      {"Disposable", ""},
      {"Ignores Shields", ""},
      {"quiet", ""},
      {"Quiet ", ""},
      {3, ""}};
  for (const auto& [trait, text] : cases) EXPECT_EQ(Run(qsl_Script_DescriptionOfTrait, {trait}).Text(), text);
  Global(gv::MediumCapacity) = 4;
  EXPECT_EQ(Run(qsl_Script_DescriptionOfTrait, {"Medium Capacity"}).Text(), "Can be used 4 times.");
}

TEST_F(StashTest, AmmunitionIsCappedAndAnnouncedAndTakenFromAGunAtRest) {
  On(player_->id, iv::Ammo)[0] = 70;
  On(player_->id, iv::Ammo)[1] = 0;
  Run(qsl_Script_GivePlayerAmmo, {10, 0});
  EXPECT_EQ(On(player_->id, iv::Ammo)[0].Real(), 72);
  for (double none : {0.0, -5.0}) {
    Run(qsl_Script_GivePlayerAmmo, {none, 1});
    EXPECT_EQ(On(player_->id, iv::Ammo)[1].Real(), 0);
  }
  struct Case {
    double forSale, ammo, foreSpeed, starboardSpeed;
    bool emptied;
  } cases[] = {{0, 6, 0, 1, true},       {0, 6, 1, 0, true},       {0, 6, -1, -1, true},
               {1, 6, 0, 0, false},      {0, 0, 0, 0, false},      {0, 6, 1.5, 0, false},
               {0, 6, -1.5, 0, false},   {0, 6, 0, 1.5, false},    {0, 6, 0, -1.5, false}};
  for (const Case& c : cases) {
    CInstance* gun = Item(oGun);
    On(gun->id, iv::ForSale) = c.forSale;
    On(gun->id, iv::Ammo) = c.ammo;
    On(gun->id, iv::AmmoType) = 1;
    On(gun->id, iv::ForeSpeed) = c.foreSpeed;
    On(gun->id, iv::StarboardSpeed) = c.starboardSpeed;
    const double before = On(player_->id, iv::Ammo)[1].Real();
    Run(qsl_Script_PickUpAmmoFromGun, {gun->id});
    EXPECT_EQ(Get(gun, iv::Ammo), c.emptied ? 0 : c.ammo);
    EXPECT_EQ(On(player_->id, iv::Ammo)[1].Real() - before, c.emptied ? c.ammo : 0);
  }
  CInstance* pickup = Make(oLootAmmo);
  Run(qsl_Script_CreateUseHandle, {"", "", "", 1, 20, sCursorUse}, pickup);
  On(pickup->id, iv::AmmoType) = 1;
  On(pickup->id, iv::Ammo) = 4;
  Run(qsl_Script_UpdateAmmoUseHandleAndSprite, {}, pickup);
  EXPECT_EQ(Text(pickup, iv::Name), "Ammo: Armour Piercing Rounds (4)");
  EXPECT_EQ(Get(pickup, bv::sprite_index), sAmmo1);
  EXPECT_EQ(On(On(pickup->id, iv::UseHandle), iv::Radius).Real(), 25);
}

}  // namespace
