// A flying item against one person: the momentum thresholds (a glance at 600 and below, a push and
// a stagger above, a knock-out above 10000), shields and hacked guards, the player, the reach and
// an item that starts inside the person, thrown blades, sticky grenades and the wrench that comes
// back; and a throw flown through the item's real events into a guard.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flight_fixture.h"
#include "bursts_seen.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"

using namespace game;

namespace impacts_test_local {

class ImpactsTest : public ItemFlightTest {
 protected:
  ImpactsTest() { LogChannels({"Stagger"}); }
  // The item 30 behind the person's centre (or at the gap given), flying at the speed toward them,
  // as the item step leaves it before it tries each person.
  CInstance* Flying(int32_t object, double weight, double speed, double gap = 30) {
    CInstance* item = LooseItem(object, ship_, 100, 0, "Thing");
    On(item->id, iv::Weight) = weight;
    On(item->id, iv::Horizontal) = 130 - gap;
    On(item->id, iv::Vertical) = 0;
    On(item->id, iv::HorizontalSpeed) = speed;
    On(item->id, iv::VerticalSpeed) = 0;
    On(item->id, iv::Speed) = speed;
    On(item->id, iv::Direction) = 0;
    return item;
  }
  CInstance* Target(int32_t object, const char* name = "Guard") { return PersonAt(object, ship_, 130, 0, name); }
  void Impact(CInstance* item, CInstance* person) {
    Run(qsl_Script_InventoryItemImpactsObject, {item->id, person->id}, person);
  }
  BurstWatch watch_;
  std::vector<double> Bursts() const {
    std::vector<double> effects;
    for (int e : watch_.Effects()) effects.push_back(e);
    return effects;
  }
};

TEST_F(ImpactsTest, TheMomentumDecidesBetweenAGlanceAPushAndAKnockOut) {
  struct Case {
    const char* what;
    int32_t object;
    double weight, speed;
    bool shield, hacked, pushed, staggered, panicked, damaged;
    double burst;
  } cases[] = {
      {"exactly the stun momentum glances", oEnemy, 1, 600, false, false, false, false, true, false, 6},
      {"just above it pushes and staggers", oEnemy, 1, 601, false, false, true, true, false, false, 7},
      {"exactly the knock-out momentum staggers", oEnemy, 10, 1000, false, false, true, true, false, false, 7},
      {"above it knocks out", oEnemy, 10, 1000.5, false, false, true, false, false, true, 11},  // a gun is lethal
      {"a shield turns it", oEnemy, 10, 1200, true, false, false, false, true, false, 6},
      {"a hacked shield does not", oEnemy, 1, 900, true, true, true, true, false, false, 7},
      {"a guard of objectives is a guard", oObjectiveEnemy, 1, 900, false, false, true, true, false, false, 7},
      {"the player is only pushed", oPlayer, 1, 900, false, false, true, false, false, false, 7},
      {"a glance off the player panics nobody", oPlayer, 1, 600, false, false, false, false, false, false, 6},
      {"the player is knocked out", oPlayer, 20, 600, false, false, true, false, false, true, 11},
      {"a shield means nothing on the player", oPlayer, 1, 900, true, false, true, false, false, false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorded.clear();
    watch_.Mark();
    CInstance* person = Target(c.object);
    // The guard's own kit answers the shield question.
    for (int k = 0; k < 14; ++k) On(person->id, iv::Kit)[k] = 0;
    On(person->id, iv::Kit)[4] = c.shield ? 1 : 0;
    On(person->id, iv::Hacked) = c.hacked;
    CInstance* item = Flying(oGun, c.weight, c.speed);
    Impact(item, person);
    const double momentum = c.weight * c.speed;
    EXPECT_NEAR(Get(item, iv::ImpactMomentumSignal), momentum, 1e-9);
    EXPECT_EQ(Get(item, iv::Horizontal), 104);  // the last free point of its path
    EXPECT_NEAR(Get(item, iv::HorizontalSpeed), c.speed * -0.065, 1e-3);  // back off the person
    EXPECT_NEAR(Get(person, iv::ForeSpeed), c.pushed ? momentum / 70 : 0, 1e-3);
    EXPECT_EQ(Get(person, iv::MyImageAngle), c.pushed ? 180 : 0);
    EXPECT_EQ(Get(person, iv::StaggerSignal), c.staggered);
    EXPECT_EQ(Get(person, iv::PanicSignal), c.panicked);
    EXPECT_EQ(Get(person, iv::DamageSignal), c.damaged);
    EXPECT_EQ(Bursts(), std::vector<double>{c.burst});
  }
}

// No hit: out of reach this step, already inside the person at the start, not moving, a person
// lying down, a person in another frame.
TEST_F(ImpactsTest, WhatAnItemNeverHits) {
  struct Case {
    const char* what;
    double gap, speed;
    const char* state;
    bool inSpace;
  } cases[] = {
      {"beyond this step's reach", 60, 900, "Free", false},
      {"already inside", 10, 100000, "Free", false},
      {"not moving", 30, 0, "Free", false},
      {"lying down", 30, 900, "Down", false},
      {"carried off", 30, 900, "Carried", false},
      {"in space while the item is aboard", 30, 900, "Free", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorded.clear();
    watch_.Mark();
    CInstance* person = c.inSpace ? PersonAt(oEnemy, nullptr, 1130, 1000, "Guard") : Target(oEnemy);
    On(person->id, iv::State) = c.state;
    CInstance* item = Flying(oGun, 100, c.speed, c.gap);
    Impact(item, person);
    EXPECT_EQ(Get(item, iv::HorizontalSpeed), c.speed);
    EXPECT_EQ(Get(item, iv::Horizontal), 130 - c.gap);
    EXPECT_EQ(Get(person, iv::StaggerSignal), 0);
    EXPECT_EQ(Get(person, iv::PanicSignal), 0);
    EXPECT_TRUE(Bursts().empty());
  }
  EXPECT_FALSE(AnyReport());
}

// A thrown blade cuts a guard it pushes, and one that sticks stays in them; the player's character
// is never cut by one below the knock-out.
TEST_F(ImpactsTest, AThrownBladeCutsAndSticksInGuardsOnly) {
  for (int32_t object : {oEnemy, oPlayer}) {
    recorded.clear();
    watch_.Mark();
    CInstance* person = Target(object);
    CInstance* dagger = Flying(oDagger, 1.5, 600);
    On(dagger->id, iv::WeaponDamageMask) = 4;
    On(dagger->id, iv::SticksInPeople) = 1;
    Impact(dagger, person);
    const bool guard = object == oEnemy;
    EXPECT_EQ(Get(person, iv::DamageSignal), guard);
    EXPECT_EQ(Get(person, iv::DamageMask), guard ? 4 : 0);
    EXPECT_EQ(Get(dagger, iv::PersonImStuckIn), guard ? person->id : oNoone);
    EXPECT_EQ(Get(person, iv::StaggerSignal), guard);
    EXPECT_EQ(Bursts(), std::vector<double>{7});
  }
  // A lethal blade that knocks out shows the lethal burst.
  recorded.clear();
    watch_.Mark();
  CInstance* guard = Target(oEnemy);
  CInstance* sword = Flying(oSword, 20, 600);
  On(sword->id, iv::WeaponDamageMask) = 1;
  Impact(sword, guard);
  EXPECT_EQ(Bursts(), std::vector<double>{11});
  EXPECT_EQ(BlackBox().back(), "Thing knocked out Guard");
}

TEST_F(ImpactsTest, AWrenchThatComesBackToItsThrowerEarnsTheAchievement) {
  WatchAchievements();
  CInstance* player = Target(oPlayer, "Ada");
  Global(gv::Player) = player->id;
  CInstance* guard = PersonAt(oEnemy, ship_, 500, 500, "Guard");
  struct Case {
    int32_t object;
    CInstance* thrower;
    double weight;
    size_t achievements;
  } cases[] = {{oWrench, player, 20, 1}, {oWrench, guard, 20, 0}, {oGun, player, 20, 0}, {oWrench, player, 5, 0}};
  for (const Case& c : cases) {
    recorded.clear();
    AchievementWatch()->Forget();
    watch_.Mark();
    On(player->id, iv::DamageSignal) = 0;
    CInstance* item = Flying(c.object, c.weight, 600);
    On(item->id, iv::ThrownBy) = c.thrower->id;
    Impact(item, player);
    const auto unlocked = Answered("UnlockAchievement");
    ASSERT_EQ(unlocked.size(), c.achievements);
    if (c.achievements) {
      EXPECT_EQ(unlocked[0].args[0].Text(), "ACH_WELL_DONE");
    }
  }
}

TEST_F(ImpactsTest, AStickyGrenadeSticksToGuardsOnly) {
  struct Case {
    int32_t object;
    const char* type;
    bool signalled, stuck;
  } cases[] = {{oEnemy, "Grenade", true, true}, {oPlayer, "Grenade", true, false}, {oEnemy, "Gadget", false, false}};
  for (const Case& c : cases) {
    CInstance* person = Target(c.object);
    CInstance* grenade = Flying(oGrenade, 1, 500);
    On(grenade->id, iv::Type) = c.type;
    On(grenade->id, iv::ImpactSignal) = 0;
    On(grenade->id, iv::Traits)[0] = "Sticky";
    On(grenade->id, iv::TraitCount) = 1;
    Impact(grenade, person);
    EXPECT_EQ(Get(grenade, iv::ImpactSignal), c.signalled);
    EXPECT_EQ(Get(grenade, iv::StuckTo), c.stuck ? person->id : oNoone);
  }
}

}  // namespace impacts_test_local
