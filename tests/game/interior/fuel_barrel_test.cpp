// The fuel barrel aboard a generated ship: what lights its fuse, the tutorial holding a hit back,
// and the burnt-out fuse taking the barrel's module with it, in game seconds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/interior_scripts.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/script/script.h"
#include "interior_fixture.h"

using namespace game;

namespace {

class FuelBarrelTest : public InteriorTest {
 protected:
  // A barrel at the middle of the ship's first module.
  Value Barrel(CInstance* ship) {
    const Value module = On(ship->id, iv::ModuleList)[0];
    module_ = module;
    return PutAboard(ship, oFuelBarrel, On(module, iv::Fore).Real(), On(module, iv::Starboard).Real());
  }
  void Hit(const Value& barrel, std::initializer_list<int> flags) {
    Run(qsl_Script_SetDamageSignal, {barrel, Mask(flags)});
  }
  void StepBarrel(const Value& barrel) { RunOn(qsl_Object_oFuelBarrel_Step_0, barrel); }
  Value module_;
};

TEST_F(FuelBarrelTest, OnlyALethalHitLightsTheFuseAndASecondDoesNotRestartIt) {
  CInstance* ship = Ship(21);
  const Value barrel = Barrel(ship);
  EXPECT_EQ(On(barrel, iv::SecondsUntilExplosion).Real(), -1);
  Hit(barrel, {1});
  StepBarrel(barrel);
  EXPECT_EQ(On(barrel, iv::SecondsUntilExplosion).Real(), -1);
  EXPECT_EQ(On(barrel, iv::DamageSignal).Real(), 1);  // left pending
  Hit(barrel, {0});
  StepBarrel(barrel);
  EXPECT_NEAR(On(barrel, iv::SecondsUntilExplosion).Real(), 1 - 1.0 / 60, 1e-9);
  for (int i = 0; i < 10; ++i) StepBarrel(barrel);
  Hit(barrel, {0});
  StepBarrel(barrel);
  EXPECT_NEAR(On(barrel, iv::SecondsUntilExplosion).Real(), 1 - 12.0 / 60, 1e-9);
}

// The lethal hit that lights the fuse also completes the fuel barrel's tip; a harmless one does not.
TEST_F(FuelBarrelTest, TheLethalHitCompletesTheBarrelsTip) {
  CInstance* ship = Ship(21);
  const Value barrel = Barrel(ship);
  const Value tip = On(oTips, iv::FuelBarrelTipIndex);
  On(oTips, iv::TipProgress)[tip] = 0;
  Hit(barrel, {1});
  StepBarrel(barrel);
  EXPECT_EQ(Value(On(oTips, iv::TipProgress)[tip]).Real(), 0);
  Hit(barrel, {0});
  StepBarrel(barrel);
  EXPECT_EQ(Value(On(oTips, iv::TipProgress)[tip]).Real(), 100);
}

TEST_F(FuelBarrelTest, TheTutorialHoldsAHitBackUntilItEnds) {
  CInstance* ship = Ship(22);
  const Value barrel = Barrel(ship);
  SetTutorialStep(host_, kTutorialAboardStep);
  Hit(barrel, {0});
  StepBarrel(barrel);
  EXPECT_EQ(On(barrel, iv::SecondsUntilExplosion).Real(), -1);
  EXPECT_EQ(On(On(barrel, iv::UseHandle), iv::InteriorTip), On(barrel, iv::TutorialInteriorTip));
  SetTutorialStep(host_, 0);
  StepBarrel(barrel);
  EXPECT_GT(On(barrel, iv::SecondsUntilExplosion).Real(), 0);
  EXPECT_EQ(On(On(barrel, iv::UseHandle), iv::InteriorTip), On(barrel, iv::NormalInteriorTip));
}

// The fuse counts game seconds: at half speed it lasts twice the steps.
TEST_F(FuelBarrelTest, ABurntOutFuseTakesTheModuleAndTheBarrel) {
  for (double scale : {1.0, 0.5}) {
    SCOPED_TRACE(scale);
    CInstance* ship = Ship(23);
    Global(gv::TimeScale) = scale;
    const Value barrel = Barrel(ship);
    Hit(barrel, {0});
    int steps = 0;
    while (Stands(barrel) && steps < 400) {
      StepBarrel(barrel);
      steps += 1;
    }
    EXPECT_NEAR(steps, 60 / scale + 1, 1);
    EXPECT_FALSE(Stands(module_));
    for (const Value& b : ContentsOf(ship, oFuelBarrel)) EXPECT_FALSE(b == barrel);
    Global(gv::TimeScale) = 1;
    for (CInstance* s : ShipgenTest::LiveOf(oShip)) DiscardShip(s);
  }
}

}  // namespace
