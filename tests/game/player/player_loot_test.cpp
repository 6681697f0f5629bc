// Picking up by touch: the nearest loot that touches the character and can be reached is flagged
// (never a shop's goods), loose keycards within 32 go into the inventory, the nearest-in-range
// search, and collected loot leaving its ship.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/characters/person_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/items_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "object/instance.h"

using namespace game;

namespace {

class PlayerLootTest : public PersonTest {
 protected:
  PlayerLootTest() {
    ship_ = Make(oShip);
    On(ship_->id, iv::Parent) = ship_->id;
    player_ = NewPerson(oPlayer, 1000, 1000);
    id_ = player_->id;
    Global(gv::Player) = id_;
  }
  // What the character carries, its active list and then its passive one.
  std::vector<double> Carried() const {
    std::vector<double> ids;
    for (int i = 0; i < On(id_, iv::InventoryCount).Real(); ++i) ids.push_back(On(id_, iv::Inventory)[i].Real());
    for (int i = 0; i < On(id_, iv::PassiveInventoryCount).Real(); ++i)
      ids.push_back(On(id_, iv::PassiveInventory)[i].Real());
    return ids;
  }
  // A thing of the object at that distance to the right of the character, loose in space or aboard.
  Value Thing(int32_t object, double distance, bool aboard) {
    CInstance* in = Make(object, static_cast<float>(1000 + distance), 1000);
    On(in->id, iv::Parent) = aboard ? Value(ship_->id) : Value(in->id);
    return in->id;
  }
  Value Loot(double distance, bool aboard = false, double forSale = 0) {
    Value loot = Thing(oLootMoney, distance, aboard);
    On(loot, iv::Radius) = 3;
    On(loot, iv::ForSale) = forSale;
    On(loot, iv::Collected) = 0;
    return loot;
  }
  void PickUp() { Run(qsl_Script_PickUpLootAutomatically, {}, player_); }
  CInstance* ship_;
  CInstance* player_;
  Value id_;
};

// The character's radius is 10 and the loot's 3: they touch below 13.
TEST_F(PlayerLootTest, OnlyTouchingReachableLootNotForSaleIsFlagged) {
  const struct {
    const char* what;
    double distance;
    bool aboard;
    double forSale;
    bool collected;
  } cases[] = {
      {"touching", 12.9, false, 0, true},
      {"just apart", 13, false, 0, false},
      {"for sale", 0, false, 1, false},
      {"aboard a ship, the character in space", 5, true, 0, false},
  };
  for (const auto& c : cases) {
    Value loot = Loot(c.distance, c.aboard, c.forSale);
    PickUp();
    EXPECT_EQ(On(loot, iv::Collected).Real() == 1, c.collected) << c.what;
    Doom(Lookup(loot));
    EndFrame();
  }
  // Of two touching, the nearer is flagged; the other once it is the nearest.
  Value nearer = Loot(4), farther = Loot(8);
  PickUp();
  EXPECT_EQ(On(nearer, iv::Collected).Real(), 1);
  EXPECT_EQ(On(farther, iv::Collected).Real(), 0);
  Doom(Lookup(nearer));
  EndFrame();
  PickUp();
  EXPECT_EQ(On(farther, iv::Collected).Real(), 1);
}

TEST_F(PlayerLootTest, LooseKeycardsWithin32GoIntoTheInventory) {
  const struct {
    const char* what;
    double distance, carried;
    bool aboard, taken;
  } cases[] = {
      {"just inside", 31.99, 0, false, true},
      {"exactly 32", 32, 0, false, false},
      {"held by someone", 0, 1, false, false},
      {"aboard a ship", 5, 0, true, false},
  };
  for (const auto& c : cases) {
    Value card = Thing(oKeycard, c.distance, c.aboard);
    On(card, iv::Carried) = c.carried;
    PickUp();
    EXPECT_EQ(Carried(), c.taken ? std::vector<double>{card.Real()} : std::vector<double>{}) << c.what;
    EXPECT_EQ(On(card, iv::Owner) == id_, c.taken) << c.what;
    if (c.taken) Run(qsl_Script_RemoveFromOwnersInventory, {card});
    Doom(Lookup(card));
    EndFrame();
  }
  // Two within reach go in the order they were made.
  Value first = Thing(oKeycard, 20, false), second = Thing(oKeycard, 10, false);
  On(first, iv::Carried) = 0;
  On(second, iv::Carried) = 0;
  PickUp();
  EXPECT_EQ(Carried(), (std::vector<double>{first.Real(), second.Real()}));
}

TEST_F(PlayerLootTest, TheNearestInRangeIncludesTheRangeItself) {
  auto nearest = [&](double range) { return Run(qsl_Script_NearestObjectOfTypeInRange, {1000, 1000, oLoot, range}); };
  EXPECT_EQ(nearest(100), oNoone);  // none at all
  Value far = Loot(50), near = Loot(30);
  EXPECT_EQ(nearest(29.9), oNoone);
  EXPECT_EQ(nearest(30), near);
  EXPECT_EQ(nearest(1000), near);
  Doom(Lookup(near));
  EndFrame();
  EXPECT_EQ(nearest(50), far);
}

TEST_F(PlayerLootTest, CollectedLootLeavesItsShipAndIsGone) {
  Value loot = Loot(5, true);
  On(loot, iv::Fore) = 0;
  On(loot, iv::Starboard) = 0;
  Run(qsl_Script_AddToParentsContents, {loot});
  ASSERT_EQ(On(ship_->id, iv::ContentsCount).Real(), 1);
  Run(qsl_Script_CollectLoot, {}, Lookup(loot));
  EXPECT_EQ(On(ship_->id, iv::ContentsCount).Real(), 0);
  EXPECT_TRUE(Destroyed(loot));
}

}  // namespace
