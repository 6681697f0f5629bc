// The inventory screen as the menu's mode: when it may open, what opening and closing set on the
// player, the Inventory and Menu Back keys through the player's step, and the list of loose items
// aboard that the screen offers.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/player/player_controls_fixture.h"
#include "game/support/game_fixture.h"

using namespace game;

namespace {

// The shipped bindings: Tab is "Inventory", Backspace "Menu Back".
constexpr int32_t kTab = 9, kBackspace = 8;

class InventoryScreenTest : public PlayerControlsTest {
 protected:
  InventoryScreenTest() {
    InState("Free", false);
    On(id_, iv::Resting) = 0;
    MakeInventoryScreenReachable(host_);
    Global(gv::TipIndex) = 4;
  }
  void Open() { Do(qsl_Script_ShowInventoryMenu); }
  void Close() { Do(qsl_Script_CloseInventoryMenu); }
  std::string Mode() const { return Value(On(oMenu, iv::Mode)).Text(); }
  void SetMode(const char* mode) { On(oMenu, iv::Mode) = mode; }
  // One frame of the player's own step with these keys pressed in it.
  void StepPressing(std::initializer_list<int32_t> keys) {
    for (int32_t k : keys) Key(k, true);
    Frame();
    RunEvent(player_, 3, 0);
    for (int32_t k : keys) Key(k, false);
    Frame();
  }
  // An item lying at a room point aboard `parent`, in its contents.
  Value ItemAt(const Value& parent, double x, double y, double carried = 0, double owner = oNoone,
               double forSale = 0) {
    const Value id = Make(oFrazzler, static_cast<float>(x), static_cast<float>(y))->id;
    On(id, iv::Name) = "Frazzler";
    On(id, iv::Carried) = carried;
    On(id, iv::Owner) = owner;
    On(id, iv::ForSale) = forSale;
    PutInContents(parent, id);
    return id;
  }
  void PutInContents(const Value& parent, const Value& id) {
    On(id, iv::Parent) = parent;
    if (!Value(On(parent, iv::ContentsCount)).IsNumber()) On(parent, iv::ContentsCount) = 0;
    On(parent, iv::Contents)[On(parent, iv::ContentsCount)] = id;
    On(parent, iv::ContentsCount) += 1;
  }
  // A parent of the test's own, holding only what the test puts in it, with the player aboard at
  // the room's origin.
  Value BareShipWithThePlayer() {
    const Value ship = Make(oShip)->id;
    On(ship, iv::ContentsCount) = 0;
    On(id_, iv::Parent) = ship;
    On(id_, bv::x) = 0;
    On(id_, bv::y) = 0;
    return ship;
  }
  std::vector<double> Nearby() const {
    std::vector<double> out;
    for (Value i = 0; i < On(id_, iv::NearbyItemsCount); i += 1) out.push_back(Value(On(id_, iv::NearbyItems)[i]).Real());
    return out;
  }
};

TEST_F(InventoryScreenTest, OpensOnlyFromPlayAndOnlyWhileTheTutorialAllowsAPause) {
  const struct {
    const char* mode;
    Value canPause;
    bool opens;
  } cases[] = {
      {"Game", 1, true},          {"Game", 1.7, true},      {"Game", 0, false},  {"Game", 0.5, false},
      {"Game", Value(), false},   {"Menu", 1, false},       {"Dialog", 1, false}, {"Character Select", 1, false},
  };
  for (const auto& c : cases) {
    SetMode(c.mode);
    On(oTutorial, iv::CanPause) = c.canPause;
    Global(gv::TipIndex) = 4;
    On(id_, iv::AimCancel) = 0;
    On(id_, iv::ThrowMode) = 1;
    Open();
    EXPECT_EQ(Mode(), c.opens ? "Inventory" : c.mode) << c.mode << " " << c.canPause.Real();
    EXPECT_EQ(Global(gv::TipIndex).Real(), c.opens ? 5 : 4) << c.mode;
    EXPECT_EQ(Get(iv::AimCancel), c.opens ? 1 : 0) << c.mode;
    EXPECT_EQ(Get(iv::ThrowMode), c.opens ? 0 : 1) << c.mode;
    EXPECT_EQ(Do(qsl_Script_InInventoryMenu).Real(), c.opens ? 1 : 0) << c.mode;
  }
}

TEST_F(InventoryScreenTest, OpeningSetsThePlayerUpOnceAndMovesTheTipRound) {
  Global(gv::TipIndex) = 12;
  On(id_, iv::AimDirection) = 90;
  On(id_, iv::CursorItem) = ship_->id;
  On(id_, iv::SecondsInInventoryMode) = 7;
  On(id_, iv::NearbyItemsCount) = 9;
  Open();
  EXPECT_EQ(Get(iv::AimCancel), 1);
  EXPECT_EQ(Get(iv::AimDirection), -1);
  EXPECT_EQ(Get(iv::ThrowMode), 0);
  EXPECT_EQ(Get(iv::CursorItem), oNoone);
  EXPECT_EQ(Get(iv::SecondsInInventoryMode), 0);
  EXPECT_NE(Get(iv::NearbyItemsCount), 9);  // the list was built
  EXPECT_EQ(Global(gv::TipIndex).Real(), 0);
  // Already open: ignored, so the tip stays and what the screen holds is kept.
  On(id_, iv::CursorItem) = ship_->id;
  Open();
  EXPECT_EQ(Global(gv::TipIndex).Real(), 0);
  EXPECT_EQ(Get(iv::CursorItem), ship_->id);
  // With no player the screen still opens and the tip still moves; nobody is set up.
  Close();
  On(id_, iv::AimCancel) = 0;
  Global(gv::Player) = oNoone;
  Open();
  EXPECT_EQ(Mode(), "Inventory");
  EXPECT_EQ(Global(gv::TipIndex).Real(), 1);
  EXPECT_EQ(Get(iv::AimCancel), 0);
}

TEST_F(InventoryScreenTest, TheInventoryKeyTogglesTheScreenAndMenuBackOnlyClosesIt) {
  StepPressing({kBackspace});
  EXPECT_EQ(Mode(), "Game");
  StepPressing({kTab});
  EXPECT_EQ(Mode(), "Inventory");
  StepPressing({kTab});
  EXPECT_EQ(Mode(), "Game");
  StepPressing({kTab});
  StepPressing({kBackspace});
  EXPECT_EQ(Mode(), "Game");
  // Both in one step close once: the closing press is not taken as an opening one too.
  StepPressing({kTab});
  const double tip = Global(gv::TipIndex).Real();
  StepPressing({kTab, kBackspace});
  EXPECT_EQ(Mode(), "Game");
  EXPECT_EQ(Global(gv::TipIndex).Real(), tip);
  // Another mode answers neither key.
  SetMode("Menu");
  StepPressing({kTab});
  StepPressing({kBackspace});
  EXPECT_EQ(Mode(), "Menu");
}

TEST_F(InventoryScreenTest, ARestingOrSelectingCharacterNeitherOpensNorClosesTheScreen) {
  for (const char* state : {"Resting", "CharacterSelect"}) {
    for (const char* mode : {"Game", "Inventory"}) {
      InState(state, false);
      On(id_, iv::Resting) = 1;
      SetMode(mode);
      StepPressing({kTab});
      EXPECT_EQ(Mode(), mode) << state;
    }
  }
}

TEST_F(InventoryScreenTest, ClosingOutsideTheScreenChangesNothing) {
  for (const char* mode : {"Game", "Character Select", "Menu"}) {
    SetMode(mode);
    On(oCamera, iv::PanMode) = 1;
    On(id_, iv::AimCancel) = 1;
    On(id_, iv::CursorItem) = ship_->id;
    On(id_, iv::BrowsingShop) = ship_->id;
    Close();
    EXPECT_EQ(Mode(), mode);
    EXPECT_EQ(Value(On(oCamera, iv::PanMode)).Real(), 1) << mode;
    EXPECT_EQ(Get(iv::AimCancel), 1) << mode;
    EXPECT_EQ(Get(iv::CursorItem), ship_->id) << mode;
    EXPECT_EQ(Get(iv::BrowsingShop), ship_->id) << mode;
  }
}

TEST_F(InventoryScreenTest, ClosingAboardAShipDropsTheOfferWhereItLies) {
  const Value item = ItemAt(ship_->id, 40, 40);
  On(id_, iv::StashCount) = 0;
  Open();
  On(id_, iv::CursorItem) = item;
  On(id_, iv::BrowsingShop) = ship_->id;
  On(oCamera, iv::PanMode) = 1;
  Close();
  EXPECT_EQ(Mode(), "Game");
  EXPECT_EQ(Get(iv::AimCancel), 0);
  EXPECT_EQ(Value(On(oCamera, iv::PanMode)).Real(), 0);
  EXPECT_EQ(Get(iv::CursorItem), oNoone);
  EXPECT_EQ(Get(iv::BrowsingShop), oNoone);
  EXPECT_EQ(Get(iv::StashCount), 0);
  EXPECT_EQ(Value(On(item, iv::Parent)).Real(), ship_->id);
  // A second close in the same step finds play and does nothing.
  On(id_, iv::AimCancel) = 1;
  Close();
  EXPECT_EQ(Get(iv::AimCancel), 1);
}

TEST_F(InventoryScreenTest, ClosingAboardAStationSendsTheHeldItemToTheStashAndSaysSo) {
  On(ship_->id, iv::Station) = 1;
  CInstance* log = Make(oBlackBox);
  On(log->id, iv::ShowLogCount) = 0;
  On(id_, iv::StashCount) = 0;
  // Nothing held: nothing stashed, nothing said.
  Open();
  Close();
  EXPECT_EQ(Get(iv::StashCount), 0);
  EXPECT_EQ(Value(On(log->id, iv::ShowLogCount)).Real(), 0);
  const Value item = ItemAt(ship_->id, 40, 40);
  Open();
  On(id_, iv::CursorItem) = item;
  Close();
  ASSERT_EQ(Get(iv::StashCount), 1);
  EXPECT_EQ(Value(On(id_, iv::Stash)[0]).Real(), item.Real());
  EXPECT_EQ(Value(On(log->id, iv::ShowLogText)[0]).Text(), "Frazzler sent to stash.");
  EXPECT_EQ(Get(iv::CursorItem), oNoone);
  EXPECT_EQ(Mode(), "Game");
}

TEST_F(InventoryScreenTest, TheNearbyListHoldsTheLooseItemsAboardNearestFirst) {
  const Value ship = BareShipWithThePlayer();
  const Value far = ItemAt(ship, 10, 0);
  const Value near = ItemAt(ship, 0, 5);
  ItemAt(ship, 2, 0, 1, id_.Real());           // in someone's hands
  const Value ownerless = ItemAt(ship, 7, 0, 1);  // marked carried, held by nobody
  ItemAt(ship, 1, 0, 0, oNoone, 1);            // shop goods
  PutInContents(ship, Make(oUseHandle)->id);   // not an item
  Do(qsl_Script_MakeNearbyItemsList);
  EXPECT_EQ(Nearby(), (std::vector<double>{near.Real(), ownerless.Real(), far.Real()}));
  // However far across the ship, an item is listed, after the nearer ones.
  const Value across = ItemAt(ship, 90000, 0);
  Do(qsl_Script_MakeNearbyItemsList);
  EXPECT_EQ(Nearby(), (std::vector<double>{near.Real(), ownerless.Real(), far.Real(), across.Real()}));
}

TEST_F(InventoryScreenTest, ItemsOnOneSpotComeOutInTheSortsOrderForEqualKeys) {
  const Value ship = BareShipWithThePlayer();
  const Value a = ItemAt(ship, 3, 4), b = ItemAt(ship, 3, 4), c = ItemAt(ship, 3, 4);
  Do(qsl_Script_MakeNearbyItemsList);
  EXPECT_EQ(Nearby(), (std::vector<double>{b.Real(), c.Real(), a.Real()}));
}

TEST_F(InventoryScreenTest, AShorterBuildCountsOnlyItsOwnAndNothingAboardLeavesTheListAsItWas) {
  const Value ship = BareShipWithThePlayer();
  std::vector<Value> items;
  for (int i = 0; i < 5; ++i) items.push_back(ItemAt(ship, 10 + i, 0));
  Do(qsl_Script_MakeNearbyItemsList);
  ASSERT_EQ(Get(iv::NearbyItemsCount), 5);
  for (int i = 2; i < 5; ++i) On(items[i], iv::ForSale) = 1;
  Do(qsl_Script_MakeNearbyItemsList);
  EXPECT_EQ(Nearby(), (std::vector<double>{items[0].Real(), items[1].Real()}));
  // Aboard nothing: the count is 0 and the last list stays in the array.
  On(id_, iv::Parent) = id_;
  Do(qsl_Script_MakeNearbyItemsList);
  EXPECT_EQ(Get(iv::NearbyItemsCount), 0);
  EXPECT_EQ(Value(On(id_, iv::NearbyItems)[0]).Real(), items[0].Real());
}

TEST_F(InventoryScreenTest, TheListIsRebuiltOnRequestOnlyWhileTheScreenIsOpen) {
  const Value ship = BareShipWithThePlayer();
  Open();
  EXPECT_EQ(Get(iv::NearbyItemsCount), 0);
  ItemAt(ship, 10, 0);
  Do(qsl_Script_UpdateNearbyItemsListIfNecessary);
  EXPECT_EQ(Get(iv::NearbyItemsCount), 1);
  Close();
  ItemAt(ship, 20, 0);
  Do(qsl_Script_UpdateNearbyItemsListIfNecessary);
  EXPECT_EQ(Get(iv::NearbyItemsCount), 1);
}

}  // namespace
