// Recognising the player at 60 steps a second: the countdown runs down in game time while the guard
// sees him, creeps back at a fifth of that while it does not, is capped lower once the guard has
// been alert, and makes the guard a witness once.
#include <gtest/gtest.h>

#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/guards/guards.h"
#include "guard_fixture.h"

using namespace game;

namespace {

class GuardRecognitionTest : public GuardTest {
 protected:
  void SetUp() override {
    guard_ = Guard(open_, 100, 112);
    // The one it recognises: a witness is counted on him.
    Player(open_, 400, 112);
  }
  // Updates the countdown for `steps` steps with the guard seeing or not; returns the first step
  // (from 1) after which it has recognised the player, or 0.
  int Watch(int steps, bool seeing) {
    int first = 0;
    for (int n = 1; n <= steps; ++n) {
      On(guard_->id, iv::SeeingPlayerThisStep) = seeing ? 1 : 0;
      Run(qsl_Script_UpdateRecognizingPlayer, {}, guard_);
      if (first == 0 && Run(qsl_Script_EnemyRecognizedPlayer, {}, guard_).Real() > 0.5) first = n;
    }
    return first;
  }
  double Countdown() const { return On(guard_->id, iv::SecondsUntilReaction).Real(); }
  CInstance* guard_ = nullptr;
};

TEST_F(GuardRecognitionTest, ThirtyStepsToRecogniseThenFifteenOnceAlert) {
  EXPECT_EQ(Watch(29, true), 0);
  EXPECT_EQ(Watch(1, true), 1);  // the 30th step
  // However long it then loses him, it recovers no further than the alert margin.
  Watch(600, false);
  EXPECT_NEAR(Countdown(), 0.25, 1e-9);
  EXPECT_EQ(Watch(30, true), 15);
}

TEST_F(GuardRecognitionTest, SlowMotionSlowsTheCountdown) {
  Global(gv::TimeScale) = 0.5;
  EXPECT_EQ(Watch(80, true), 60);
}

TEST_F(GuardRecognitionTest, SeeLoseAndSeeAgain) {
  Watch(18, true);  // 0.3 s
  EXPECT_NEAR(Countdown(), 0.2, 1e-9);
  Watch(60, false);  // 1 s would give back 0.2, but the cap is now 0.25
  EXPECT_NEAR(Countdown(), 0.25, 1e-9);
  EXPECT_EQ(Watch(30, true), 15);
}

TEST_F(GuardRecognitionTest, AShortGlimpseRecoversToTheFullCountdown) {
  Watch(12, true);  // 0.2 s
  EXPECT_NEAR(Countdown(), 0.3, 1e-9);
  Watch(60, false);
  EXPECT_NEAR(Countdown(), 0.5, 1e-9);
  Run(qsl_Script_ResetRecognizingPlayer, {}, guard_);
  EXPECT_NEAR(Countdown(), 0.5, 1e-9);
}

// The player's own tally of living witnesses counts every witness, mission or not.
TEST_F(GuardRecognitionTest, AWitnessIsCountedOnce) {
  Player(open_, 300, 112);
  On(Global(gv::Player), iv::LivingWitnesses) = 0;
  const double before = Value(On(Global(gv::Player), iv::LivingWitnesses)).Real();
  Watch(30, true);
  Watch(120, false);
  Watch(30, true);
  EXPECT_EQ(On(guard_->id, iv::Witness).Real(), 1);
  EXPECT_EQ(Value(On(Global(gv::Player), iv::LivingWitnesses)).Real() - before, 1);
}

TEST_F(GuardRecognitionTest, TheMissionsOwnObjectiveIsNoWitnessCount) {
  Global(gv::Objective) = guard_->id;
  Player(open_, 300, 112);
  On(Global(gv::Player), iv::LivingWitnesses) = 0;
  const double before = Value(On(Global(gv::Player), iv::LivingWitnesses)).Real();
  Watch(30, true);
  EXPECT_EQ(On(guard_->id, iv::Witness).Real(), 1);
  EXPECT_EQ(Value(On(Global(gv::Player), iv::LivingWitnesses)).Real() - before, 0);
  Global(gv::Objective) = oNoone;
}

TEST_F(GuardRecognitionTest, TheEmergencyShieldStaysUpAfterAGlimpse) {
  On(guard_->id, iv::Kit)[kKitEmergencyShield] = 1;
  Watch(1, true);
  Watch(12, false);  // 0.2 s later the shield is up
  EXPECT_EQ(Value(On(guard_->id, iv::Kit)[kKitShield]).Real(), 1);
  Watch(170, false);
  EXPECT_EQ(Value(On(guard_->id, iv::Kit)[kKitShield]).Real(), 1);
  Watch(20, false);  // about 3 s after it came up it is down
  EXPECT_EQ(Value(On(guard_->id, iv::Kit)[kKitShield]).Real(), 0);
}

}  // namespace
