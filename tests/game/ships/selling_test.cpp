// Selling and stashing what lies aboard: the marked items stashed or sold with their messages,
// everything of value cashed in at a station of the player's faction (money, unopened loot boxes,
// items above the lowest rarity at half their value, at most 40), ammunition recovered instead of
// sold, and an item the player has just sold not paid for again at the same docking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/ships/flight_fixture.h"

using namespace game;

namespace ships_selling_local {

class ShipsSellingTest : public FlightTest {
 protected:
  ShipsSellingTest() {
    box_ = Create(oBlackBox);
    ship_ = FlyingShip({"BEMM"}, 1000, 1000);
    On(ship_->id, iv::Name) = "Barge";
    player_ = PlayerAboard(ship_);
    Run(qsl_Script_RemoveFromParentsContents, {player_->id});  // the player is elsewhere
    On(player_->id, iv::Parent) = oNoone;
    Global(gv::CurrencyMultiplier) = 10;
    Global(gv::AmmoTypeCount) = 2;
    Global(gv::AmmoNames)[0] = "Bullets";
    Global(gv::AmmoNames)[1] = "Shells";
    On(player_->id, iv::Ammo)[0] = 5;
    On(player_->id, iv::Ammo)[1] = 0;
    On(player_->id, iv::StashCount) = 0;
  }
  CInstance* Item(double value, double rarity, double stash = 0, double sell = 0) {
    CInstance* item = Put(ship_, oGun, 400, 128);
    On(item->id, iv::Value) = value;
    On(item->id, iv::Rarity) = rarity;
    On(item->id, iv::StashOnExit) = stash;
    On(item->id, iv::SellOnExit) = sell;
    On(item->id, iv::SoldByPlayer) = 0;
    return item;
  }
  CInstance* Loot(int32_t object, InstanceSlot slot, double v, double type = 0) {
    CInstance* loot = Put(ship_, object, 500, 128);
    On(loot->id, slot) = v;
    if (object == oLootAmmo) On(loot->id, iv::AmmoType) = type;
    return loot;
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> lines;
    for (int64_t i = 0; i < On(box_->id, iv::ShowLogCount).Int(); ++i)
      lines.push_back(On(box_->id, iv::ShowLogText)[static_cast<double>(i)].Text());
    return lines;
  }
  void Marked() { Run(qsl_Script_StashAndSellMarkedItems, {}, ship_); }
  void All() { Run(qsl_Script_SellAllShipsContents, {ship_->id}, ship_); }
  double Money() const { return Real(player_, iv::Money); }
  void Clear() { On(box_->id, iv::ShowLogCount) = 0; }

  CInstance* box_;
  CInstance* ship_;
  CInstance* player_;
};

// Three for the stash, two for sale, one marked both ways (the stash wins), one unmarked.
TEST_F(ShipsSellingTest, MarkedItemsAreStashedOrSold) {
  Clear();
  CInstance* first = Item(10, 1, 1);
  CInstance* second = Item(10, 1, 1);
  CInstance* both = Item(80, 2, 1, 1);
  CInstance* a = Item(100, 0, 0, 1);
  CInstance* b = Item(30, 1, 0, 1);
  CInstance* none = Item(60, 1);
  Marked();
  // The stash holds them in the ship's order, theirs now and no longer aboard.
  ASSERT_EQ(Real(player_, iv::StashCount), 3);
  const double stashed[] = {double(first->id), double(second->id), double(both->id)};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Value(On(player_->id, iv::Stash)[i]).Real(), stashed[i]) << i;
    EXPECT_EQ(Value(On(stashed[i], iv::Owner)).Real(), player_->id) << i;
    EXPECT_EQ(Value(On(stashed[i], iv::Parent)).Real(), stashed[i]) << i;
  }
  EXPECT_EQ(Real(ship_, iv::ContentsCount), 3);  // the two sold and the unmarked one
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Sent 3 items to your stash", "Sold 2 items for $55"}));
  EXPECT_EQ(Money(), 55);
  EXPECT_EQ(Real(a, iv::SoldByPlayer), 1);
  EXPECT_EQ(Real(b, iv::SoldByPlayer), 1);
  EXPECT_EQ(Real(both, iv::SoldByPlayer), 0);
  EXPECT_EQ(Real(none, iv::SoldByPlayer), 0);
  const double count = Real(box_, iv::BlackBoxCount);
  const std::string last = On(box_->id, iv::BlackBoxText)[count - 1].Text();
  EXPECT_NE(last.find("Ash sold 2 items for $55"), std::string::npos) << last;
}

// Half the value made whole, at most 40; the lowest rarity is not cashed in with the contents.
TEST_F(ShipsSellingTest, ItemSaleValues) {
  struct Case {
    double value, rarity, paid;
  } cases[] = {{100, 1, 40}, {30, 1, 15}, {81, 3, 40}, {31, 1, 16}, {30, 0, 0}, {0, 2, 0}};
  for (const Case& c : cases) {
    ship_ = FlyingShip({"BEMM"}, 1000, 1000);
    On(ship_->id, iv::Name) = "Barge";
    On(player_->id, iv::Money) = 0;
    Item(c.value, c.rarity);
    All();
    EXPECT_EQ(Money(), c.paid) << c.value << " " << c.rarity;
  }
}

// Money boxes pay their value, unopened loot boxes twice the currency multiplier, opened none;
// ammunition goes to the player's own, one line a type.
TEST_F(ShipsSellingTest, TheContentsAreCashedInAndAmmunitionRecovered) {
  Clear();
  Loot(oLootMoney, iv::Value, 120);
  Loot(oLootBox, iv::Open, 0);
  Loot(oLootBox, iv::Open, 1);
  Loot(oLootAmmo, iv::Ammo, 12, 1);
  Loot(oLootAmmo, iv::Ammo, 8, 1);
  Item(30, 1);
  All();
  EXPECT_EQ(Money(), 120 + 20 + 15);
  EXPECT_EQ(Value(On(player_->id, iv::Ammo)[0]).Real(), 5);
  EXPECT_EQ(Value(On(player_->id, iv::Ammo)[1]).Real(), 20);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Recovered Ammo: Shells (20) from Barge", "Sold contents of Barge for $155"}));
}

TEST_F(ShipsSellingTest, OnlyAmmunitionPaysNothing) {
  Clear();
  Loot(oLootAmmo, iv::Ammo, 3, 0);
  All();
  EXPECT_EQ(Money(), 0);
  EXPECT_EQ(Value(On(player_->id, iv::Ammo)[0]).Real(), 8);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Recovered Ammo: Bullets (3) from Barge"}));
  Clear();
  ship_ = FlyingShip({"BEMM"}, 1000, 1000);
  All();
  EXPECT_TRUE(Shown().empty());
}

// Docking at home runs the marked sale and then the whole sale: the item just sold is not paid
// for twice.
TEST_F(ShipsSellingTest, AnItemSoldByThePlayerIsNotPaidAgainAtTheDocking) {
  Item(30, 1, 0, 1);
  Item(100, 1);
  CInstance* home = Station(4, 1200, 1000);
  Run(qsl_Script_DockAtStation, {home->id}, ship_);
  EXPECT_EQ(Money(), 15 + 40);
  EXPECT_FALSE(Alive(ship_));
}

}  // namespace ships_selling_local
