// A guard that goes down adrift in space lets go of what it carries where it floats: the items stay
// in space at its place, in no ship's contents, awake and owned by nobody. An entry of its lists
// that names no live item (something destroyed while carried, or no item at all) is passed over
// with a report, adrift as aboard, and the real items beside it are dropped as ever; the game
// goes on without a run-time error. What is only dropped (not thrown) drifts on from the guard's
// place in space.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"
#include "game/guards/guards.h"
#include "guard_fixture.h"
#include "runner/object/instance_id_map.h"

using namespace game;

namespace guard_adrift_drop_test_local {

class GuardAdriftDropTest : public GuardTest {
 protected:
  GuardAdriftDropTest() {
    Global(gv::CorpseDepth) = -5;
    Global(gv::Objective) = Value(oNoone);
    Global(gv::PausedObjective) = oNoone;
    Global(gv::Mission) = oNoone;
    Global(gv::Player) = oNoone;
  }
  // A guard going down in its next step, aboard the open ship or adrift in space at (5000, 6000).
  CInstance* GoingDown(bool adrift) {
    CInstance* g = Guard(open_, 300, 128);
    On(g->id, iv::OriginalShip) = open_->id;
    On(g->id, iv::PreviousState) = "Floating";
    On(g->id, iv::State) = "Down";
    On(g->id, iv::NewState) = "Down";
    On(g->id, iv::HasLoot) = 0;
    On(g->id, iv::MeasuredSpeed) = 0;
    On(g->id, iv::ForeSpeed) = 0;
    On(g->id, iv::StarboardSpeed) = 0;
    for (int t = 0; t < 3; ++t) On(g->id, iv::Ammo)[t] = 20 + t;
    if (adrift) {
      Run(qsl_Script_RemoveFromParentsContents, {g->id});
      On(g->id, bv::x) = 5000;
      On(g->id, bv::y) = 6000;
    }
    return g;
  }
  // An item taken into the guard's hands as the game takes it: out of the ship's contents.
  Value Held(CInstance* g, int32_t object) {
    CInstance* item = Put(open_, object, 40, 40);
    On(item->id, iv::HorizontalSpeed) = 0;
    On(item->id, iv::VerticalSpeed) = 0;
    Run(qsl_Script_AddToInventory, {item->id, g->id});
    return item->id;
  }
  bool InContents(const Value& item) {
    const std::vector<double> contents = ContentsOf(open_);
    return std::find(contents.begin(), contents.end(), item.Real()) != contents.end();
  }
  const std::vector<std::string>& RunTimeErrors() { return host_.Errors().Messages(); }
};

TEST_F(GuardAdriftDropTest, AGuardDownAdriftLetsGoOfItsItemsWhereItFloats) {
  CInstance* g = GoingDown(true);
  ASSERT_EQ(On(g->id, iv::Parent), g->id);
  const Value gun = Held(g, oGun), wrench = Held(g, oWrench), cloner = Held(g, oKeyCloner);
  On(gun, iv::AmmoType) = 1;
  On(gun, iv::Ammo) = 0;
  ASSERT_EQ(On(g->id, iv::InventoryCount).Real(), 3);
  Step({g});
  EXPECT_EQ(State(g), "Down");
  EXPECT_EQ(On(g->id, iv::InventoryCount).Real(), 0);
  EXPECT_EQ(On(gun, iv::Ammo).Real(), 21);
  for (const Value& item : {gun, wrench, cloner}) {
    SCOPED_TRACE(item.Real());
    EXPECT_EQ(On(item, iv::Owner), oNoone);
    EXPECT_EQ(On(item, iv::Parent), item);  // in space, aboard no ship
    EXPECT_FALSE(InContents(item));
    EXPECT_NEAR(On(item, bv::x).Real(), 5000, 1);
    EXPECT_NEAR(On(item, bv::y).Real(), 6000, 1);
    EXPECT_FALSE(InstanceTable_Lookup(item.Int())->deactivated);
  }
  EXPECT_EQ(RunTimeErrors(), std::vector<std::string>{});
  EXPECT_FALSE(AnyReport());
}

// The entry that names nothing comes last in the list, so it is the first one dropped; the gun
// before it still leaves the guard's hands.
TEST_F(GuardAdriftDropTest, AnEntryThatNamesNoItemIsPassedOverAdriftAndAboard) {
  struct Case {
    const char* what;
    bool adrift, destroyed, passive;
  } cases[] = {
      {"adrift, an item destroyed while carried", true, true, false},
      {"adrift, no item at all", true, false, false},
      {"aboard, an item destroyed while carried", false, true, false},
      {"aboard, no item at all", false, false, false},
      {"adrift, no passive item at all", true, false, true},
      {"aboard, no passive item at all", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t errorsBefore = RunTimeErrors().size();
    CInstance* g = GoingDown(c.adrift);
    const Value gun = Held(g, oGun);
    const InstanceSlot list = c.passive ? iv::PassiveInventory : iv::Inventory;
    const InstanceSlot count = c.passive ? iv::PassiveInventoryCount : iv::InventoryCount;
    const Value before = On(g->id, count);
    if (c.destroyed) {
      // (A keycard destroyed while carried takes itself out of its holder's list.)
      const Value missing = Held(g, oWrench);
      Run(qsl_Script_DestroyInstance, {}, InstanceTable_Lookup(missing.Int()));
    } else {
      On(g->id, list)[before] = oNoone;
      On(g->id, count) = before + 1;
    }
    ASSERT_EQ(On(g->id, count).Real(), before.Real() + 1);
    Step({g});
    EXPECT_EQ(State(g), "Down");
    EXPECT_EQ(On(g->id, iv::InventoryCount).Real(), 0);
    EXPECT_EQ(On(g->id, iv::PassiveInventoryCount).Real(), 0);
    const std::vector<std::string> errors(RunTimeErrors().begin() + errorsBefore, RunTimeErrors().end());
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_EQ(On(gun, iv::Owner), oNoone);
    if (c.adrift) {
      EXPECT_EQ(On(gun, iv::Parent), gun);
      EXPECT_NEAR(On(gun, bv::x).Real(), 5000, 1);
    } else {
      EXPECT_EQ(On(gun, iv::Parent), open_->id);
      EXPECT_EQ(On(gun, iv::Fore).Real(), 300);
      EXPECT_TRUE(InContents(gun));
    }
  }
  // A report is shown once, however often it is made.
  EXPECT_TRUE(Reported("DropAtMyFeet was given an item that doesn't exist"));
}

// A passive item is dropped, not thrown, so nothing else gives it a place in space: once it drifts
// it moves on from where the guard let go of it, not from where it lay before it was picked up.
TEST_F(GuardAdriftDropTest, APassiveItemDroppedAdriftDriftsOnFromTheGuardsPlace) {
  CInstance* g = GoingDown(true);
  On(g->id, iv::xReal) = 5000;
  On(g->id, iv::yReal) = 6000;
  CInstance* key = Put(open_, oLootBoxKey, 40, 40);
  On(key->id, iv::Passive) = 1;
  Run(qsl_Script_AddToInventory, {key->id, g->id});
  ASSERT_EQ(On(g->id, iv::PassiveInventoryCount).Real(), 1);
  ASSERT_GT(std::abs(On(key->id, iv::xReal).Real() - 5000), 100);  // it lay somewhere else before
  Step({g});
  EXPECT_EQ(On(key->id, iv::Owner), oNoone);
  EXPECT_EQ(On(key->id, iv::Parent), key->id);
  On(key->id, iv::xSpeed) = 60;
  On(key->id, iv::ySpeed) = -60;
  Run(qsl_Script_UpdateSpacePosition, {}, key);
  EXPECT_NEAR(On(key->id, bv::x).Real(), 5001, 0.01);
  EXPECT_NEAR(On(key->id, bv::y).Real(), 5999, 0.01);
  EXPECT_EQ(RunTimeErrors(), std::vector<std::string>{});
}

}  // namespace guard_adrift_drop_test_local
