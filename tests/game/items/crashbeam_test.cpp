// The crashbeam aboard a generated ship: what its 3-pixel strip reaches (through walls, up to its
// range, nothing 2 pixels beside the aim), one charge and one sound for a whole beam, which guards
// it passes over, the achievement for a shield taken, and the requests it drops.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/guards/guards.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "gadget_fixture.h"

using namespace game;

namespace {


class CrashbeamTest : public GadgetTest {
 protected:
  Value Beam(double charges = 1) {
    const Value beam = Gadget(oFrazzler);
    On(beam, iv::Capacity) = charges;
    On(beam, iv::Uses) = charges;
    return beam;
  }
};

TEST_F(CrashbeamTest, ItsCreationSetsAShortNarrowBeamWithOneCharge) {
  Board(81);
  const Value beam = Gadget(oFrazzler, false);
  EXPECT_EQ(Text(beam, iv::BaseName), "Crashbeam");
  EXPECT_EQ(Real(beam, iv::Range), 300);
  EXPECT_EQ(Real(beam, iv::BeamWidth), 3);
  EXPECT_EQ(Real(beam, iv::AimMode), 1);
  EXPECT_EQ(Real(beam, iv::Capacity), 1);
  EXPECT_EQ(Text(beam, iv::TorsoAimAnim), "Remote");
  StepItem(beam);
  EXPECT_EQ(Real(beam, iv::Generated), 1);
  // The first step always adds "Medium Capacity", whose name the charge prefixes show.
  EXPECT_EQ(Run(qsl_Script_ItemHasTrait, {beam, "Medium Capacity"}).Real(), 1);
  EXPECT_GE(Real(beam, iv::Uses), 2);
  // A common one draws no capacity trait by its rarity: its charges are the added trait's alone.
  const Value common = Gadget(oFrazzler, false);
  On(common, iv::Rarity) = 0;
  StepItem(common);
  EXPECT_EQ(Run(qsl_Script_ItemHasTrait, {common, "Medium Capacity"}).Real(), 1);
  EXPECT_EQ(Real(common, iv::Uses), 3);
}

// Range 300, a strip 3 wide: through a wall at 250, not at 301, not 2 pixels beside the aim.
TEST_F(CrashbeamTest, TheStripReachesThroughWallsUpToItsRangeAndNoWider) {
  struct Case {
    const char* what;
    double distance, beside;
    bool wall, reached;
  };
  const Case cases[] = {{"250 ahead through a wall", 250, 0, true, true},
                        {"299 ahead", 299, 0, false, true},
                        {"301 ahead", 301, 0, false, false},
                        {"1 beside at 250", 250, 1, false, true},
                        {"2 beside at 250", 250, 2, false, false},
                        {"1 behind", -1, 0, false, false}};
  Board(82);
  const Value sentry = ArmedSentry();
  const Value guard = GuardWithKit({kKitShield});
  for (const Value& target : {sentry, guard}) {
    Isolate({target});
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (target == sentry ? ", sentry" : ", guard"));
      const Value beam = Beam(2);
      ASSERT_TRUE(Aim(player_, target, c.distance, c.beside, c.wall));
      On(target, iv::DamageSignal) = 0;
      sounds_.clear();
      Use(beam);
      EXPECT_EQ(Real(target, iv::DamageSignal), c.reached ? 1 : 0);
      EXPECT_EQ(Real(beam, iv::Uses), c.reached ? 1 : 2);
      EXPECT_EQ(Sounds(aCrashbeam), c.reached ? 1 : 0);
      EXPECT_EQ(Real(beam, iv::Activate), 0);
      if (c.reached) {
        EXPECT_EQ(Run(qsl_Script_GetDamageFlag, {On(target, iv::DamageMask), 4}).Real(), 1);
        EXPECT_EQ(Run(qsl_Script_GetDamageFlag, {On(target, iv::DamageMask), 0}).Real(), 0);
      }
    }
  }
}

// Two sentries and a shielded guard in line: one charge, one sound; then the sentries switch off
// and the guard loses his shield in their own steps.
TEST_F(CrashbeamTest, SeveralTargetsInOneBeamCostOneChargeAndOneSound) {
  Board(83);
  const Value a = ArmedSentry(), b = ArmedSentry();
  const Value guard = GuardWithKit({kKitShield, kKitHeatSensor});
  Isolate({a, b, guard});
  const Value beam = Beam(3);
  ASSERT_TRUE(Aim(player_, guard, 200, 0, false));
  const double angle = Real(player_, bv::image_angle);
  const double x = Real(player_, bv::x), y = Real(player_, bv::y);
  for (const auto& [sentry, d] : {std::pair{a, 100.0}, std::pair{b, 150.0}}) {
    On(sentry, bv::x) = x + d * std::cos(angle * M_PI / 180);
    On(sentry, bv::y) = y - d * std::sin(angle * M_PI / 180);
  }
  Use(beam);
  EXPECT_EQ(Real(beam, iv::Uses), 2);
  EXPECT_EQ(Real(beam, iv::TimesUsed), 1);
  EXPECT_EQ(Sounds(aCrashbeam), 1);
  EXPECT_EQ(Achievements(), std::vector<std::string>{"ACH_DEFENCELESS"});
  for (const Value& s : {a, b}) {
    StepSentry(s);
    StepSentry(s);
    EXPECT_EQ(Text(s, iv::State), "Off");
  }
  RunOn(qsl_Script_EnemyHandleDamageSignal, guard);
  EXPECT_EQ(Value(On(guard, iv::Kit)[kKitShield]).Real(), 0);
  EXPECT_EQ(Value(On(guard, iv::Kit)[kKitHeatSensor]).Real(), 0);
}

// Which guards the beam takes, and which of them count for the achievement.
TEST_F(CrashbeamTest, OnlyGuardsWithElectronicKitNotHackedAreReached) {
  struct Case {
    const char* what;
    std::vector<int> kit;
    double hacked;
    bool reached, achievement;
  };
  const Case cases[] = {{"heat sensor only", {kKitHeatSensor}, 0, true, false},
                        {"armour only", {kKitArmour}, 0, false, false},
                        {"emergency shield", {kKitEmergencyShield}, 0, true, true},
                        {"soft shield", {kKitSoftShield}, 0, true, true},
                        {"hacked, shielded", {kKitShield}, 1, false, false},
                        {"no kit", {}, 0, false, false}};
  Board(84);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Value guard = GuardWithKit({});
    for (int k : c.kit) On(guard, iv::Kit)[k] = 1;
    On(guard, iv::Hacked) = c.hacked;
    Isolate({guard});
    const Value beam = Beam(2);
    ASSERT_TRUE(Aim(player_, guard, 120, 0, false));
    AchievementWatch()->Forget();
    Use(beam);
    EXPECT_EQ(Real(guard, iv::DamageSignal), c.reached ? 1 : 0);
    EXPECT_EQ(Real(beam, iv::Uses), c.reached ? 1 : 2);
    EXPECT_EQ(Achievements().size(), c.achievement ? 1u : 0u);
  }
}

TEST_F(CrashbeamTest, RequestsItCannotServeAreDroppedWithoutEffect) {
  struct Case {
    const char* what;
    double signal;
    bool loose, offSentry;
    double uses;
  };
  const Case cases[] = {{"signal 2", 2, false, false, 1},
                        {"signal 0.9", 0.9, false, false, 1},
                        {"lying loose", 1, true, false, 1},
                        {"no charge left", 1, false, false, 0},
                        {"the sentry already off", 1, false, true, 1}};
  Board(85);
  const Value sentry = ArmedSentry();
  Isolate({sentry});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Value beam = Beam(1);
    On(beam, iv::Rechargeable) = 1;  // kept at no charge
    On(beam, iv::Uses) = c.uses;
    if (c.loose) {
      Run(qsl_Script_RemoveFromOwnersInventory, {beam});
      On(beam, iv::Owner) = oNoone;
    }
    On(sentry, iv::State) = c.offSentry ? "Off" : "Armed";
    ASSERT_TRUE(Aim(player_, sentry, 100, 0, false));
    On(sentry, iv::DamageSignal) = 0;
    sounds_.clear();
    Use(beam, c.signal);
    EXPECT_EQ(Real(sentry, iv::DamageSignal), 0);
    EXPECT_EQ(Real(beam, iv::Uses), c.uses);
    EXPECT_EQ(Real(beam, iv::Activate), 0);
    EXPECT_TRUE(sounds_.empty());
  }
}

// The last charge of a crashbeam that is neither rechargeable nor self-charging takes it away.
TEST_F(CrashbeamTest, TheLastChargeSpentTakesTheCrashbeamOutOfTheInventory) {
  Board(86);
  const Value sentry = ArmedSentry();
  Isolate({sentry});
  const Value beam = Beam(1);
  ASSERT_EQ(Real(player_, iv::InventoryCount), 1);
  ASSERT_TRUE(Aim(player_, sentry, 100, 0, false));
  Use(beam);
  EXPECT_EQ(Real(sentry, iv::DamageSignal), 1);
  EXPECT_FALSE(Stands(beam));
  EXPECT_EQ(Real(player_, iv::InventoryCount), 0);
}

}  // namespace
