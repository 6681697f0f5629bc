// Throws: the speed that brings an item to rest at the target aboard, capped at the throw speed;
// the ship's turn; in space the thrower's drift and its push back; a thrown gun's one round;
// grenades armed; the player's use signal and the stash mark; the throwing tip.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flight_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"

using namespace game;

namespace throwing_test_local {

class ThrowingTest : public ItemFlightTest {
 protected:
  CInstance* Held(int32_t object, CInstance* person, const char* name) {
    CInstance* item = LooseItem(object, ship_, 300, 300, name);
    Hold(item, person);
    return item;
  }
  void Throw(CInstance* thrower, CInstance* item, double tx, double ty, bool stop) {
    Run(qsl_Script_ThrowInventoryItem, {item->id, tx, ty, stop}, thrower);
  }
};

TEST_F(ThrowingTest, AboardTheSpeedBringsTheItemToRestAtTheTargetUpToTheCap) {
  struct Case {
    double distance;
    bool stop;
    double deceleration, shipAngle, expected;
  } cases[] = {
      {100, true, 900, 0, std::sqrt(180000.0)},   // about 424.3
      {1000, true, 900, 0, 1200},                 // would need more than the cap
      {100, false, 900, 0, 1200},                 // a full-speed throw
      {100, true, 1500, 0, std::sqrt(300000.0)},  // a melee weapon brakes harder
      {50, true, 900, 90, std::sqrt(90000.0)},    // the ship has turned a quarter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    On(ship_->id, iv::MyImageAngle) = c.shipAngle;
    CInstance* guard = PersonAt(oEnemy, ship_, 100, 40, "Guard");
    On(guard->id, iv::ForeSpeed) = 5;
    CInstance* wrench = Held(oWrench, guard, "Wrench");
    On(wrench->id, iv::Deceleration) = c.deceleration;
    // The target lies straight along the ship's fore axis, in room terms.
    const double tx = guard->x + c.distance * std::cos(c.shipAngle * M_PI / 180);
    const double ty = guard->y - c.distance * std::sin(c.shipAngle * M_PI / 180);
    Throw(guard, wrench, tx, ty, c.stop);
    EXPECT_NEAR(Get(wrench, iv::ForeSpeed), c.expected, 1e-3);
    EXPECT_NEAR(Get(wrench, iv::StarboardSpeed), 0, 1e-3);
    EXPECT_EQ(Get(wrench, iv::Parent), ship_->id);
    EXPECT_EQ(Get(wrench, iv::Fore), 100);
    EXPECT_EQ(Get(guard, iv::ForeSpeed), 5);  // aboard nobody is pushed back
    EXPECT_EQ(Get(guard, iv::StarboardSpeed), 0);
    EXPECT_EQ(Get(wrench, iv::Owner), oNoone);
    EXPECT_EQ(BlackBox().back(), "Guard threw Wrench");
  }
  EXPECT_FALSE(AnyReport());
}

// Recoil = throw speed x item weight / thrower weight x 3, away from the target; the item keeps
// the thrower's drift, and the thrower turns to face the throw.
TEST_F(ThrowingTest, InSpaceTheThrowerDriftsOnAndIsPushedBack) {
  struct Case {
    double weight, recoil;
  } cases[] = {{3, 1200 * 3.0 / 70 * 3}, {20, 1200 * 20.0 / 70 * 3}, {0.01, 1200 * 0.01 / 70 * 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight);
    CInstance* floater = PersonAt(oEnemy, nullptr, 5000, 6000, "Drifter");
    On(floater->id, iv::xSpeed) = 10;
    On(floater->id, iv::ySpeed) = -4;
    CInstance* item = Held(oWrench, floater, "Thing");
    On(item->id, iv::Weight) = c.weight;
    Throw(floater, item, 5000, 5700, true);  // straight up the screen; the stop flag means nothing here
    EXPECT_NEAR(Get(item, iv::xSpeed), 10, 1e-3);
    EXPECT_NEAR(Get(item, iv::ySpeed), -1200 - 4, 1e-3);
    EXPECT_NEAR(Get(floater, iv::xSpeed), 10, 1e-3);
    EXPECT_NEAR(Get(floater, iv::ySpeed), -4 + c.recoil, 1e-3);
    EXPECT_EQ(Get(floater, iv::MyImageAngle), 90);
    EXPECT_EQ(Get(floater, bv::image_angle), 90);
    EXPECT_EQ(Get(item, bv::x), 5000);
    EXPECT_EQ(Get(item, bv::y), 6000);
  }
}

// A thrown gun takes one round from its thrower's supply of its kind, if there is one.
TEST_F(ThrowingTest, AThrownGunCarriesOneRoundWhenTheThrowerHasAny) {
  CInstance* player = PersonAt(oPlayer, ship_, 100, 40, "Ada");
  Global(gv::Player) = player->id;
  struct Case {
    double supply, gunAfter, supplyAfter;
  } cases[] = {{0, 7, 0}, {1, 1, 0}, {5, 1, 4}};
  for (const Case& c : cases) {
    CInstance* gun = Held(oGun, player, "Pistol");
    On(gun->id, iv::Type) = "Gun";
    On(gun->id, iv::AmmoType) = 1;
    On(gun->id, iv::Ammo) = 7;
    On(player->id, iv::Ammo)[1] = c.supply;
    On(player->id, iv::Ammo)[0] = 9;
    Throw(player, gun, 900, 900, false);
    EXPECT_EQ(Get(gun, iv::Ammo), c.gunAfter) << c.supply;
    EXPECT_EQ(On(player->id, iv::Ammo)[1].Real(), c.supplyAfter) << c.supply;
    EXPECT_EQ(On(player->id, iv::Ammo)[0].Real(), 9);
  }
}

TEST_F(ThrowingTest, GrenadesAreArmedAndThePlayersThrowsCountAsUse) {
  CInstance* player = PersonAt(oPlayer, ship_, 100, 40, "Ada");
  CInstance* guard = PersonAt(oEnemy, ship_, 200, 40, "Guard");
  Global(gv::Player) = player->id;
  CInstance* grenade = Held(oGrenade, player, "Grenade");
  Throw(player, grenade, 1300, 1000, true);
  EXPECT_EQ(Get(grenade, iv::Armed), 1);
  EXPECT_EQ(Get(grenade, iv::StashOnExit), 1);
  EXPECT_EQ(Get(player, iv::UsedItemSignal), 1);
  CInstance* wrench = Held(oWrench, guard, "Wrench");
  Throw(guard, wrench, 1300, 1000, true);
  EXPECT_EQ(Get(wrench, iv::Armed), 0);
  EXPECT_EQ(Get(wrench, iv::StashOnExit), 0);
  EXPECT_EQ(Get(guard, iv::UsedItemSignal), 0);
  EXPECT_FALSE(Asleep(wrench));
  EXPECT_EQ(On(tips_->id, iv::TipProgress)[4].Real(), 200);  // the throwing tip, 100 a throw
  EXPECT_FALSE(AnyReport());
}

}  // namespace throwing_test_local
