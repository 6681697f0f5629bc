// Items leaving hands and coming into them: the player's drops (scatter, an emptied gun, the mark
// for the stash), the drop by list position and its guards, a guard's drop at its feet, ejecting
// in space, and the mark an item takes in its first step with an owner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "flight_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "object/instance_id_map.h"

using namespace game;

namespace dropping_test_local {

class DroppingTest : public ItemFlightTest {
 protected:
  DroppingTest() {
    player_ = PersonAt(oPlayer, ship_, 100, 40, "Ada");
    Global(gv::Player) = player_->id;
    LogChannels({"DropItem", "BounceVolume"});
  }
  CInstance* Gun(const char* name = "Pistol") {
    CInstance* gun = LooseItem(oGun, ship_, 300, 300, name);
    On(gun->id, iv::Type) = "Gun";
    On(gun->id, iv::Ammo) = 6;
    return gun;
  }
  CInstance* player_;
};

// A held item has left its ship's contents; an item still marked aboard is scattered around the
// player's feet by the drop's reach, one that is not lands on them.
TEST_F(DroppingTest, ThePlayersDropsLandAtItsFeetEmptyAndMarked) {
  struct Case {
    bool byIndex, stillMarkedAboard;
    double reach;
  } cases[] = {{false, false, 0}, {false, true, 16}, {true, false, 0}, {true, true, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.byIndex) + " " + std::to_string(c.stillMarkedAboard));
    CInstance* gun = Gun();
    Hold(gun, player_);
    ASSERT_EQ(Get(player_, iv::InventoryCount), 1);
    if (c.stillMarkedAboard) On(gun->id, iv::Parent) = ship_->id;
    const int sounds = LinesOn("BounceVolume");
    if (c.byIndex) {
      Run(qsl_Script_AddToInventory, {Item(oHands)->id, player_->id});  // the list needs entry 0 to be hands
      Run(qsl_Script_SetItemsInventoryIndex, {gun->id, 1, player_->id});
      Run(qsl_Script_DropInventoryIndex, {1});
    } else {
      Run(qsl_Script_DropInventoryItem, {gun->id});
    }
    EXPECT_EQ(Get(gun, iv::Ammo), 0);
    EXPECT_EQ(Get(gun, iv::StashOnExit), c.byIndex ? 0 : 1);
    EXPECT_EQ(Get(gun, iv::Owner), oNoone);
    EXPECT_EQ(Get(gun, iv::Carried), 0);
    EXPECT_EQ(Get(gun, iv::Parent), ship_->id);
    const double dFore = Get(gun, iv::Fore) - 100, dStarboard = Get(gun, iv::Starboard) - 40;
    EXPECT_LE(std::abs(dFore), c.reach);
    EXPECT_LE(std::abs(dStarboard), c.reach);
    if (c.reach > 0) {
      EXPECT_GT(std::abs(dFore) + std::abs(dStarboard), 0);
    }
    EXPECT_EQ(LinesOn("BounceVolume") - sounds, 1);
    EXPECT_EQ(BlackBox().back(), "Ada dropped Pistol");
    EXPECT_FALSE(Asleep(gun));
    EXPECT_EQ(Get(gun, bv::depth), -5);
    // Gone from the list, listed in the ship's contents again.
    EXPECT_EQ(Get(player_, iv::InventoryCount), c.byIndex ? 1 : 0);
    const std::vector<double> contents = ContentsOf(ship_);
    EXPECT_NE(std::find(contents.begin(), contents.end(), gun->id), contents.end());
    Run(qsl_Script_InitialiseInventory, {}, player_);
  }
  EXPECT_FALSE(AnyReport());
}

// The bare hands and entries past the used part of the list are never dropped, even when an old
// entry still lies there.
TEST_F(DroppingTest, TheDropByIndexLeavesTheHandsAndStaleEntriesAlone) {
  CInstance* hands = Item(oHands);
  CInstance* gun = Gun();
  CInstance* stale = Gun("Old");
  Run(qsl_Script_AddToInventory, {hands->id, player_->id});
  Hold(gun, player_);
  Hold(stale, player_);
  Run(qsl_Script_RemoveFromOwnersInventory, {stale->id});  // its entry stays behind the count
  ASSERT_EQ(On(player_->id, iv::Inventory)[2].Real(), stale->id);
  for (double index : {0.0, 2.0, 5.0, -1.0}) {
    Global(gv::LogLineCount) = 0;
    Run(qsl_Script_DropInventoryIndex, {index});
    EXPECT_EQ(Lines(), std::vector<std::string>{"[DropItem] With Plyaer "}) << index;
  }
  EXPECT_EQ(Get(player_, iv::InventoryCount), 2);
  EXPECT_EQ(Get(stale, iv::Carried), 1);
  EXPECT_EQ(Get(hands, iv::Owner), player_->id);
  EXPECT_FALSE(AnyReport());
}

TEST_F(DroppingTest, AGuardsDropAtItsFeetIsExactAndSilentAndTouchesNoList) {
  CInstance* guard = PersonAt(oEnemy, ship_, 220, -30, "Guard");
  CInstance* gun = Gun();
  Hold(gun, guard);
  EXPECT_TRUE(Asleep(gun));  // guards' items sleep while carried
  const int sounds = LinesOn("BounceVolume");
  Run(qsl_Script_DropAtMyFeet, {gun->id}, guard);
  EXPECT_FALSE(Asleep(gun));
  EXPECT_EQ(Get(gun, iv::Owner), oNoone);
  EXPECT_EQ(Get(gun, iv::Carried), 1);  // the item step clears it
  EXPECT_EQ(Get(gun, iv::Parent), ship_->id);
  EXPECT_EQ(Get(gun, iv::Fore), 220);
  EXPECT_EQ(Get(gun, iv::Starboard), -30);
  EXPECT_EQ(Get(gun, iv::Ammo), 6);
  EXPECT_EQ(LinesOn("BounceVolume"), sounds);
  EXPECT_EQ(Get(guard, iv::InventoryCount), 1);
  EXPECT_EQ(ContentsOf(ship_).back(), gun->id);
}

TEST_F(DroppingTest, InSpaceAnEjectedItemTakesTheOwnersPlaceAndDrift) {
  CInstance* floater = PersonAt(oPlayer, nullptr, 5000, 6000, "Ada");
  Global(gv::Player) = floater->id;
  On(floater->id, iv::xSpeed) = 12;
  On(floater->id, iv::ySpeed) = -7;
  CInstance* gun = Gun();
  Hold(gun, floater);
  const size_t contents = ContentsOf(ship_).size();
  Run(qsl_Script_DropInventoryItem, {gun->id});
  EXPECT_EQ(Get(gun, bv::x), 5000);
  EXPECT_EQ(Get(gun, bv::y), 6000);
  EXPECT_EQ(Get(gun, iv::xReal), 5000);
  EXPECT_EQ(Get(gun, iv::yReal), 6000);
  EXPECT_EQ(Get(gun, iv::xSpeed), 12);
  EXPECT_EQ(Get(gun, iv::ySpeed), -7);
  EXPECT_EQ(Get(gun, iv::Parent), gun->id);
  EXPECT_EQ(ContentsOf(ship_).size(), contents);
  EXPECT_FALSE(AnyReport());
}

// An item its owner's lists do not hold is reported and laid down all the same; an item whose
// owner is gone is left where it lies.
TEST_F(DroppingTest, EjectingAnItemNoListHoldsReportsAndLaysItDown) {
  CInstance* guard = PersonAt(oEnemy, ship_, 220, -30, "Guard");
  CInstance* gun = Gun();
  On(gun->id, iv::Owner) = guard->id;
  On(gun->id, iv::Carried) = 1;
  EXPECT_EQ(Run(qsl_Script_EjectFromInventory, {gun->id}).Real(), gun->id);
  EXPECT_TRUE(Reported("EjectFromInventory didn't find it in inventory"));
  EXPECT_EQ(Get(gun, iv::Owner), oNoone);
  EXPECT_EQ(Get(gun, iv::Fore), 220);

  CInstance* orphan = Gun("Orphan");
  On(orphan->id, iv::Owner) = guard->id;
  On(orphan->id, iv::Carried) = 1;
  host_.Destroy(guard);
  Run(qsl_Script_EjectFromInventory, {orphan->id});
  EXPECT_EQ(Get(orphan, iv::Owner), oNoone);
  EXPECT_EQ(Get(orphan, iv::Carried), 0);
  EXPECT_EQ(Get(orphan, iv::Fore), 300);
  EXPECT_EQ(Get(orphan, bv::x), 1300);  // nothing is read of the owner that is gone
  EXPECT_EQ(Get(orphan, bv::y), 1300);
  EXPECT_EQ(Get(orphan, iv::Parent), ship_->id);
  EXPECT_EQ(BlackBox().back(), " dropped Orphan");
}

TEST_F(DroppingTest, APickUpIsMarkedOnceAndOthersItemsSleep) {
  CInstance* guard = PersonAt(oEnemy, ship_, 220, -30, "Guard");
  struct Case {
    CInstance* owner;
    bool sleeps;
    const char* line;
  } cases[] = {{player_, false, "Ada picked up Pistol"}, {guard, true, nullptr}};
  for (const Case& c : cases) {
    CInstance* gun = Gun();
    EXPECT_EQ(Run(qsl_Script_JustPickedUp, {}, gun).Real(), 0);  // nobody holds it
    On(gun->id, iv::StashOnExit) = 1;
    On(gun->id, iv::SellOnExit) = 1;
    On(gun->id, iv::ThrownBy) = guard->id;
    Run(qsl_Script_AddToInventory, {gun->id, c.owner->id});
    const size_t lines = BlackBox().size();
    EXPECT_EQ(Run(qsl_Script_JustPickedUp, {}, gun).Real(), 1);
    EXPECT_EQ(Run(qsl_Script_JustPickedUp, {}, gun).Real(), 0);
    EXPECT_EQ(Get(gun, iv::Carried), 1);
    EXPECT_EQ(Get(gun, iv::StashOnExit), 0);
    EXPECT_EQ(Get(gun, iv::SellOnExit), 0);
    EXPECT_EQ(Get(gun, iv::ThrownBy), oNoone);
    if (CInstance* handle = InstanceTable_Lookup(static_cast<int32_t>(Get(gun, iv::UseHandle)))) {
      EXPECT_TRUE(Asleep(handle));
    }
    EXPECT_EQ(Asleep(gun), c.sleeps);
    if (c.line) {
      EXPECT_EQ(BlackBox().back(), c.line);
    } else {
      EXPECT_EQ(BlackBox().size(), lines);
    }
  }
}

}  // namespace dropping_test_local
