// Random characters: the starting kit (hands first, a weapon, one more item), the facing, the
// starting money and the special pods of the factions whose strongholds are gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/generated/builtin_variables.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "lives_fixture.h"
#include "value/random.h"

using namespace game;

namespace {

// Every enemy faction holds its stronghold unless a test beats it.
class RandomCharactersTest : public LivesTest {
 protected:
  RandomCharactersTest() { Beat({}); }
};

TEST_F(RandomCharactersTest, EveryCharacterHasHandsFirstAPrimaryItemAndMoneyInItsBounds) {
  const std::set<int32_t> melee = {oWrench, oDagger, oSword};
  int guns = 0, secondaries = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    Random_SetSeed(seed);
    const Value c = Run(qsl_Script_CreateRandomCharacter, {120, 80});
    ASSERT_GE(On(c, iv::InventoryCount).Real(), 2) << seed;
    EXPECT_EQ(ObjectOf(On(c, iv::Inventory)[0]), oHands) << seed;
    const Value first = On(c, iv::Inventory)[1];
    EXPECT_TRUE(melee.count(ObjectOf(first)) || ObjectOf(first) == oGun) << seed;
    EXPECT_EQ(On(c, iv::PrimaryItem).Real(), first.Real()) << seed;
    // The secondary item is the third entry, only when there is one.
    if (On(c, iv::InventoryCount).Real() > 2) {
      EXPECT_EQ(On(c, iv::SecondaryItem).Real(), On(c, iv::Inventory)[2].Real()) << seed;
      secondaries += 1;
      const Value second = On(c, iv::Inventory)[2];
      if (ObjectOf(second) != oGun) {
        const double r = On(second, iv::Rarity).Real();
        EXPECT_TRUE(r == 1 || r == 2) << seed << " rarity " << r;
      }
    }
    // Every gun handed out is carried, of rarity 0 to 2, with its 24 rounds.
    for (double i = 0; i < On(c, iv::InventoryCount).Real(); ++i) {
      const Value item = On(c, iv::Inventory)[i];
      if (ObjectOf(item) != oGun) continue;
      const double r = On(item, iv::Rarity).Real();
      EXPECT_TRUE(r >= 0 && r <= 2) << seed << " rarity " << r;
      EXPECT_EQ(On(item, iv::Ammo).Real(), 24) << seed;
      guns += 1;
    }
    const double money = On(c, iv::Money).Real();
    EXPECT_GE(money, 10 * (1 + 2)) << seed;  // CurrencyMultiplier x (1 + Economy)
    EXPECT_LE(money, 10 * (5 + 2)) << seed;
    EXPECT_EQ(On(c, iv::MoneyFromEconomy).Real(), 20);
    const double angle = On(c, iv::MyImageAngle).Real();
    EXPECT_TRUE(angle >= 0 && angle < 360) << angle;
    EXPECT_EQ(On(c, iv::Status).Text(), "Available");
    EXPECT_EQ(On(c, bv::x).Real(), 120);
    EXPECT_FALSE(Value(On(c, iv::SpecialPods)).IsArray()) << seed;  // no faction beaten: no pod listed
  }
  EXPECT_GT(guns, 0);         // the gun draws happen
  EXPECT_GT(secondaries, 30); // most characters carry a third item
}

TEST_F(RandomCharactersTest, BeatenFactionsUnlockTheirPodsInTheirOrder) {
  const struct {
    std::set<double> beaten;  // faction indexes: 0 Glitchers, 1 Foundry, 2 Offworld, 3 Sovereign
    std::vector<double> pods;
  } cases[] = {
      {{}, {}},
      {{0, 2}, {2, 3}},
      {{0, 1, 2, 3}, {4, 1, 2, 3}},
      {{3}, {1}},
  };
  for (const auto& c : cases) {
    Beat(c.beaten);
    int given = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      Random_SetSeed(seed);
      const Value p = Run(qsl_Script_CreateRandomCharacter, {0, 0});
      for (size_t i = 0; i < c.pods.size(); ++i) EXPECT_EQ(On(p, iv::SpecialPods)[double(i)].Real(), c.pods[i]);
      if (c.pods.empty()) {
        EXPECT_FALSE(Value(On(p, iv::SpecialPods)).IsArray());
      }
      const double type = On(p, iv::SpecialPodType).Real();
      const bool special = std::find(c.pods.begin(), c.pods.end(), type) != c.pods.end();
      // Untouched unless drawn: the creation's own value, which is none of the special pods.
      if (!special) {
        EXPECT_EQ(type, 0) << seed;
      }
      given += special;
    }
    if (c.pods.empty()) {
      EXPECT_EQ(given, 0);
    }
    if (c.pods.size() == 4) {
      EXPECT_EQ(given, 40);  // all beaten: always given
    }
    if (c.pods.size() == 2) {
      EXPECT_TRUE(given > 8 && given < 32) << given;  // one half
    }
    if (c.pods.size() == 1) {
      EXPECT_TRUE(given > 2 && given < 20) << given;  // one quarter
    }
  }
}

TEST_F(RandomCharactersTest, NearAStationTheCharacterStandsAFifthOfTheTrackingRangeAwayAndCallsItHome) {
  const Value c = Run(qsl_Script_CreateRandomCharacterNearStation, {home_->id, 90});
  EXPECT_NEAR(On(c, bv::x).Real(), 20000, 1e-6);
  EXPECT_NEAR(On(c, bv::y).Real(), 20000 - 1000, 1e-6);  // 5000 x 0.2, straight up the screen
  EXPECT_EQ(On(c, iv::MyStation).Real(), home_->id);
}

}  // namespace
