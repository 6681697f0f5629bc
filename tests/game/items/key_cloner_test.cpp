// The key cloner aboard a generated ship: the guards, keycards and terminals in its 32-pixel beam
// whose level outranks the holder's give him their keycard, through walls, up to its range;
// levels 3 and 2 in one beam leave him level 3 for one charge and one beep; what outranks nothing
// is ignored and costs nothing; a plain one-charge cloner is gone after its first success.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bursts_seen.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "gadget_fixture.h"
#include "object/instance.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

class KeyClonerTest : public GadgetTest {
 protected:
  CInstance* BoardWithIds(int32_t seed) {
    CInstance* ship = Board(seed);
    On(ship->id, iv::OriginalID) = ship->id;
    return ship;
  }
  Value Cloner(double charges = 2) {
    const Value k = Gadget(oKeyCloner);
    On(k, iv::Capacity) = charges;
    On(k, iv::Uses) = charges;
    return k;
  }
  // A guard of the ship carrying a keycard of the level for the ship.
  // A guard of the ship holding no keycard: generation gives some guards their ship's cards.
  Value GuardWithoutCard() {
    const Value g = GuardWithKit({});
    On(g, iv::PassiveInventoryCount) = 0;
    EXPECT_EQ(Level(g), 0);
    return g;
  }
  Value GuardWithCard(double level) {
    const Value g = GuardWithoutCard();
    Run(qsl_Script_GivePersonSecurityLevelForShip, {g, level, ship_->id});
    On(g, iv::Security) = level;
    On(g, iv::OriginalShip) = ship_->id;
    EXPECT_EQ(Level(g), level);
    return g;
  }
  double Level(const Value& person) { return Run(qsl_Script_SecurityLevel, {person, ship_->id}).Real(); }
  // The player holds no keycard again (and his old ones lie far off).
  void ForgetPlayersCards() { On(player_, iv::PassiveInventoryCount) = 0; }
  // A new cloner of the charges for a player holding no card, with only these guards near.
  Value FreshCloner(std::initializer_list<Value> guards, double charges) {
    ForgetPlayersCards();
    Isolate(guards);
    return Cloner(charges);
  }
  void InLine(const Value& target, double distance) {
    const double angle = Real(player_, bv::image_angle) * M_PI / 180;
    On(target, bv::x) = Real(player_, bv::x) + distance * std::cos(angle);
    On(target, bv::y) = Real(player_, bv::y) - distance * std::sin(angle);
  }
};

TEST_F(KeyClonerTest, ItsCreationSetsALongWideBeamWithOneCharge) {
  BoardWithIds(101);
  const Value k = Gadget(oKeyCloner, false);
  EXPECT_EQ(Text(k, iv::Name), "Key Cloner");
  EXPECT_EQ(Real(k, iv::Range), 400);
  EXPECT_EQ(Real(k, iv::BeamWidth), 32);
  EXPECT_EQ(Real(k, iv::Capacity), 1);
  EXPECT_EQ(Text(k, iv::AttachmentName), "Weapons/Pistol_5");
}

TEST_F(KeyClonerTest, LevelsThreeAndTwoInOneBeamLeaveLevelThreeForOneCharge) {
  BoardWithIds(102);
  const Value three = GuardWithCard(3), two = GuardWithCard(2);
  Isolate({three, two});
  const Value k = Cloner(2);
  for (const Value& first : {two, three}) {
    SCOPED_TRACE(first == two ? "level 2 nearer" : "level 3 nearer");
    ForgetPlayersCards();
    Isolate({three, two});
    ASSERT_TRUE(Aim(player_, first == two ? three : two, 250, 0, false));
    InLine(first, 100);
    sounds_.clear();
    On(k, iv::Uses) = 2;
    const size_t bursts = LiveInstancesOf(oParticleBurst).size();
    Use(k);
    EXPECT_EQ(Level(player_), 3);
    EXPECT_EQ(Real(k, iv::Uses), 1);
    EXPECT_EQ(Sounds(aHackBeep), 1);
    EXPECT_GE(LiveInstancesOf(oParticleBurst).size(), bursts + 1);
  }
}

TEST_F(KeyClonerTest, TheBeamReachesThroughWallsUpToItsRangeAndSixteenToTheSide) {
  struct Case {
    const char* what;
    double distance, beside;
    bool wall, cloned;
  };
  const Case cases[] = {{"250 ahead through a wall", 250, 0, true, true},
                        {"399 ahead", 399, 0, false, true},
                        {"401 ahead", 401, 0, false, false},
                        {"15 beside at 250", 250, 15, false, true},
                        {"20 beside at 250", 250, 20, false, false}};
  BoardWithIds(103);
  const Value guard = GuardWithCard(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Value k = FreshCloner({guard}, 2);
    ASSERT_TRUE(Aim(player_, guard, c.distance, c.beside, c.wall));
    sounds_.clear();
    Use(k);
    EXPECT_EQ(Level(player_), c.cloned ? 2 : 0);
    EXPECT_EQ(Real(k, iv::Uses), c.cloned ? 1 : 2);
    EXPECT_EQ(Sounds(aHackBeep), c.cloned ? 1 : 0);
  }
}

// A guard without a card, or one the holder already matches, gives nothing and costs nothing.
TEST_F(KeyClonerTest, WhatDoesNotOutrankTheHolderIsIgnoredAndCostsNothing) {
  struct Case {
    const char* what;
    double guardLevel, playerLevel;
  };
  const Case cases[] = {{"no keycard", 0, 0}, {"the same level", 2, 2}, {"a lower level", 1, 3}};
  BoardWithIds(104);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetPlayersCards();
    const Value guard = c.guardLevel > 0 ? GuardWithCard(c.guardLevel) : GuardWithoutCard();
    if (c.playerLevel > 0) Run(qsl_Script_GivePersonSecurityLevelForShip, {player_, c.playerLevel, ship_->id});
    Isolate({guard});
    const Value k = Cloner(2);
    ASSERT_TRUE(Aim(player_, guard, 150, 0, false));
    sounds_.clear();
    const double cards = Real(player_, iv::PassiveInventoryCount);
    Use(k);
    EXPECT_EQ(Real(player_, iv::PassiveInventoryCount), cards);
    EXPECT_EQ(Real(k, iv::Uses), 2);
    EXPECT_TRUE(sounds_.empty());
    EXPECT_EQ(Real(k, iv::Activate), 0);
  }
}

// A keycard on the floor, one in a guard's hands, and a terminal are copied as a guard is.
TEST_F(KeyClonerTest, KeycardsLooseOrCarriedAndTerminalsAreCopied) {
  BoardWithIds(105);
  const Value module = On(ship_->id, iv::ModuleList)[1];
  const Value loose = PutAboard(ship_, oKeycard, On(module, iv::Fore).Real(), On(module, iv::Starboard).Real());
  On(loose, iv::Security) = 3;
  On(loose, iv::OriginalShip) = ship_->id;
  Place(loose, On(module, iv::Fore).Real(), On(module, iv::Starboard).Real());
  // The guard's own level is 0 to the cloner (his card is for another ship); the card he holds is
  // for this one.
  const Value holder = GuardWithKit({});
  Run(qsl_Script_GivePersonSecurityLevelForShip, {holder, 2, ship_->id});
  const Value carried = On(holder, iv::PassiveInventory)[Real(holder, iv::PassiveInventoryCount) - 1];
  On(holder, iv::OriginalShip) = -1;
  std::vector<Value> terminals = ContentsOf(ship_, oTerminal);
  const Value terminal = terminals.empty() ? PutAboard(ship_, oTerminal, 0, 0) : terminals[0];
  On(terminal, iv::Security) = 4;
  On(terminal, iv::OriginalShip) = ship_->id;
  Place(terminal, On(terminal, iv::Fore).Real(), On(terminal, iv::Starboard).Real());
  struct Case {
    const char* what;
    Value target, follower;
    double level;
  };
  const Case cases[] = {{"loose keycard", loose, oNoone, 3}, {"keycard a guard holds", holder, carried, 2},
                        {"terminal", terminal, oNoone, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Value k = FreshCloner({c.target, c.follower}, 2);
    ASSERT_TRUE(Aim(player_, c.target, 200, 0, false));
    if (!(c.follower == oNoone)) {
      On(c.follower, bv::x) = On(c.target, bv::x);
      On(c.follower, bv::y) = On(c.target, bv::y);
    }
    Use(k);
    EXPECT_EQ(Level(player_), c.level);
    EXPECT_EQ(Real(k, iv::Uses), 1);
  }
}

// A use signal other than 1, a cloner lying loose or one without a charge copies nothing, and the
// signal is cleared.
TEST_F(KeyClonerTest, RequestsItCannotServeAreDroppedWithoutEffect) {
  struct Case {
    const char* what;
    double signal;
    bool loose;
    double uses;
  };
  const Case cases[] = {{"signal 2", 2, false, 1}, {"signal 0.6", 0.6, false, 1}, {"loose", 1, true, 1}, {"no charge", 1, false, 0}};
  BoardWithIds(107);
  const Value guard = GuardWithCard(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Value k = FreshCloner({guard}, 1);
    On(k, iv::Rechargeable) = 1;
    On(k, iv::Uses) = c.uses;
    if (c.loose) On(k, iv::Owner) = oNoone;
    ASSERT_TRUE(Aim(player_, guard, 150, 0, false));
    sounds_.clear();
    Use(k, c.signal);
    EXPECT_EQ(Level(player_), 0);
    EXPECT_EQ(Real(k, iv::Uses), c.uses);
    EXPECT_EQ(Real(k, iv::Activate), 0);
    EXPECT_TRUE(sounds_.empty());
  }
}

TEST_F(KeyClonerTest, APlainOneChargeClonerIsGoneAfterItsFirstSuccess) {
  struct Case {
    const char* what;
    double rechargeable;
    bool kept;
  };
  const Case cases[] = {{"plain", 0, false}, {"rechargeable", 1, true}};
  BoardWithIds(106);
  const Value guard = GuardWithCard(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Value k = FreshCloner({guard}, 1);
    On(k, iv::Rechargeable) = c.rechargeable;
    ASSERT_TRUE(Aim(player_, guard, 150, 0, false));
    Use(k);
    EXPECT_EQ(Level(player_), 2);
    EXPECT_EQ(Stands(k), c.kept);
    EXPECT_EQ(Real(player_, iv::InventoryCount), c.kept ? 1 : 0);
    if (c.kept) {
      EXPECT_EQ(Real(k, iv::Uses), 0);
      Run(qsl_Script_RemoveFromOwnersInventory, {k});
    }
  }
}

}  // namespace
