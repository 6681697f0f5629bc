// Pulling the trigger: never before recognition (the countdown waits too), at once when the
// countdown is 0, and FireRate after each shot the gun reports; the slow-motion request unless in
// god mode; nothing further when the selected item is gone; and the laser sight put to rest.
#include <gtest/gtest.h>

#include "engaged_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

using namespace game;

namespace {

class ShootingTest : public EngagedTest {
 protected:
  void SetUp() override {
    guard_ = Guard(open_, 200, 112);
    gun_ = Arm(guard_);
    Player(open_, 400, 112);
  }
  void Recognised(bool yes) { On(guard_->id, iv::SecondsUntilReaction) = yes ? 0 : 0.3; }
  double Get(InstanceSlot s) const { return On(guard_->id, s).Real(); }
  bool Pulled() const { return On(gun_->id, iv::Activate).Real() > 0.5; }
  void Shoot() { Run(qsl_Script_ShootAtPlayer, {}, guard_); }
  CInstance* guard_ = nullptr;
  CInstance* gun_ = nullptr;
};

TEST_F(ShootingTest, BeforeRecognitionTheTriggerIsNotPulledAndTheCountdownWaits) {
  Recognised(false);
  for (double countdown : {0.0, 0.4}) {
    On(guard_->id, iv::SecondsUntilFire) = countdown;
    Shoot();
    EXPECT_FALSE(Pulled());
    EXPECT_EQ(Get(iv::SecondsUntilFire), countdown);
  }
}

TEST_F(ShootingTest, ACountdownOfZeroPullsAndAPositiveOneRunsDown) {
  Recognised(true);
  On(guard_->id, iv::SecondsUntilFire) = 0.1;
  Shoot();
  EXPECT_FALSE(Pulled());
  EXPECT_NEAR(Get(iv::SecondsUntilFire), 0.1 - 1.0 / 60, 1e-12);
  On(guard_->id, iv::SecondsUntilFire) = 0;
  Shoot();
  EXPECT_TRUE(Pulled());
  // Pulled on every call until the gun reports a shot.
  On(gun_->id, iv::Activate) = 0;
  Shoot();
  EXPECT_TRUE(Pulled());
}

TEST_F(ShootingTest, AReportedShotResetsTheCountdownToTheFireRateAndRunsItTheSameCall) {
  Recognised(true);
  On(guard_->id, iv::FireRate) = 0.5;
  On(guard_->id, iv::FiredGun) = 1;
  Shoot();
  EXPECT_EQ(Get(iv::FiredGun), 0);
  EXPECT_NEAR(Get(iv::SecondsUntilFire), 0.5 - 1.0 / 60, 1e-12);
  EXPECT_FALSE(Pulled());
  // Not recognised: the reset happens, the countdown does not run.
  Recognised(false);
  On(guard_->id, iv::FiredGun) = 1;
  Shoot();
  EXPECT_EQ(Get(iv::SecondsUntilFire), 0.5);
}

TEST_F(ShootingTest, ShootingAsksForSlowMotionUnlessInGodMode) {
  Recognised(true);
  Shoot();
  EXPECT_EQ(On(oTime, iv::TargetTimeScale).Real(), 0.3);
  EXPECT_EQ(On(oTime, iv::CurrentTimeScalePriority).Real(), 0);
  On(oTime, iv::TargetTimeScale) = 1;
  On(oTime, iv::CurrentTimeScalePriority) = -1;
  On(gun_->id, iv::Activate) = 0;
  Global(gv::GodMode) = 1;
  Shoot();
  EXPECT_EQ(On(oTime, iv::TargetTimeScale).Real(), 1);
  EXPECT_EQ(On(oTime, iv::CurrentTimeScalePriority).Real(), -1);
  EXPECT_TRUE(Pulled());
}

TEST_F(ShootingTest, AGuardWhoseSelectedItemIsGoneDoesNothingFurther) {
  Recognised(true);
  On(guard_->id, iv::InventoryCount) = 0;
  Shoot();
  EXPECT_FALSE(Pulled());
  EXPECT_EQ(Get(iv::SecondsUntilFire), 0);
}

TEST_F(ShootingTest, TheLaserSightRestsAtTheGuard) {
  On(guard_->id, iv::Laser) = 1;
  On(guard_->id, iv::LaserX) = 5;
  On(guard_->id, iv::LaserY) = 6;
  Run(qsl_Script_UpdateLaserSight, {}, guard_);
  EXPECT_EQ(Get(iv::Laser), 0);
  EXPECT_EQ(Get(iv::LaserX), On(guard_->id, bv::x).Real());
  EXPECT_EQ(Get(iv::LaserY), On(guard_->id, bv::y).Real());
}

}  // namespace
