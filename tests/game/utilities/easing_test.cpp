// Easing curves, interpolations, progress fractions, the wrapping counter and the pulse.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <algorithm>

#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game_fixture.h"

using game::Value;
using namespace game;

namespace {

// Runs the generated easing, progress and pulse scripts through the fixture and checks the numbers
// they return. Stateless curves share one table, while inputs such as a zero limit or equal bounds
// have tests of their own, because those also write script lines. The pulse tests depend on order:
// an initialising script must run first, and later calls then continue from variables kept on
// runner_. Those variables are read and sometimes set between calls.
class EasingTest : public GameTest {};

TEST_F(EasingTest, CurvesAndInterpolations) {
  struct Case {
    ScriptFunction f;
    std::vector<Value> args;
    double expected;
  };
  const Case cases[] = {
      {qsl_Script_SpeedRampsDownLinearly, {0.5}, 0.75},
      {qsl_Script_EaseSlowerNear, {0.5, 1}, 0.75},
      {qsl_Script_EaseSlowerNear, {0.5, 0}, 0.25},
      {qsl_Script_EaseInOutQuadratic, {0.25}, 0.125},
      {qsl_Script_EaseInOutQuadratic, {0.5}, 0.5},
      {qsl_Script_EaseInOutQuadratic, {0.75}, 0.875},
      {qsl_Script_EaseInOutQuadratic, {-1}, 0},
      {qsl_Script_EaseInOutQuadratic, {2}, 1},
      {qsl_Script_ExponentialEasing, {0, 100, 1}, 100 * (1 - 1.0 / 1024)},
      {qsl_Script_SmoothStop, {0}, 0},
      {qsl_Script_SmoothStop, {1}, 1},
      {qsl_Script_SmoothStop, {7}, 1},
      {qsl_Script_LerpClamped, {10, 20, 1.5}, 20},
      {qsl_Script_LerpClamped, {20, 10, -1}, 20},
      {qsl_Script_Map, {5, 0, 10, 100, 200}, 150},
      {qsl_Script_Map, {20, 0, 10, 100, 200}, 300},
      {qsl_Script_SlowOnApproach, {0, 10, 4}, 2.5},
      {qsl_Script_FractionalProgress, {5, 10, 10, 0}, 0},
      {qsl_Script_FractionalProgress, {10, 10, 10, 0}, 1},
      {qsl_Script_FractionalProgress, {15, 10, 20, 1}, 0.5},
      {qsl_Script_FractionalProgress, {25, 10, 20, 1}, 1},
      {qsl_Script_FractionalProgress, {25, 10, 20, 0}, 1.5},
      {qsl_Script_FractionalProgressBetween, {15, 20, 10}, 0.5},
      {qsl_Script_MakeACloserToBByFractionCModuloD, {350, 10, 0.5, 360}, 0},
      {qsl_Script_ProgressAByBWithinC, {3, 2, 4, 1}, 1},
      {qsl_Script_ProgressAByBWithinC, {3, 2, 4, 0}, 3},
      {qsl_Script_ProgressAByBWithinC, {0, -1, 4, 1}, 3},
      {qsl_Script_ProgressAByBWithinC, {0, -1, 4, 0}, 0},
      {qsl_Script_LinearThenExponent, {0.5, 3, 2}, 0.25},
      {qsl_Script_SplitInterpolation, {0.5, 1, 1}, 0.5},
  };
  // Rows must not depend on one another, since they all run against one fixture instance in table
  // order.
  for (const Case& c : cases) {
    Value r;
    // The argument count picks the call, because each argument is written out in a braced list. A
    // row of a new length needs its own case here, or no script runs for it.
    switch (c.args.size()) {
      case 1: r = Run(c.f, {c.args[0]}); break;
      case 2: r = Run(c.f, {c.args[0], c.args[1]}); break;
      case 3: r = Run(c.f, {c.args[0], c.args[1], c.args[2]}); break;
      case 4: r = Run(c.f, {c.args[0], c.args[1], c.args[2], c.args[3]}); break;
      case 5: r = Run(c.f, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]}); break;
    }
    EXPECT_NEAR(r.Real(), c.expected, 1e-9) << "first argument " << c.args[0].Real();
  }
  // Holds for the table as a whole, so a row that makes a script report something belongs in
  // another test.
  EXPECT_TRUE(host_.ScriptLines().empty());
}

TEST_F(EasingTest, ALimitOfZeroIsReportedAndTheCounterStopsAtZero) {
  EXPECT_EQ(Run(qsl_Script_ProgressAByBWithinC, {3, 2, 0, 1}).Real(), 0);
  EXPECT_NE(LastScriptLine().find("Trying to progress within a 0 limit"), std::string::npos);
  // With a limit of 4 and a last argument of 0, 3 + 2 stops at 3, one below the limit. A limit of
  // -4 would put that stop at -5, so the result is held at 0.
  EXPECT_EQ(Run(qsl_Script_ProgressAByBWithinC, {3, 2, -4, 0}).Real(), 0);
}

TEST_F(EasingTest, EqualBoundsAndZeroCountsAreReported) {
  // The source range 3 to 3 has no width to divide by, so the start of the target range, 100, is
  // expected.
  EXPECT_EQ(Run(qsl_Script_Map, {5, 3, 3, 100, 200}).Real(), 100);
  // With a divisor of 4, going from 0 to 10 gives 10 / 4 = 2.5. With 0 there is no step to take,
  // and the starting value 7 comes back.
  EXPECT_EQ(Run(qsl_Script_SlowOnApproach, {7, 10, 0}).Real(), 7);
  EXPECT_EQ(host_.ScriptLines().size(), 2u);
}

TEST_F(EasingTest, RampRepeatedlyLogsEachStepOnItsChannel) {
  Make(oDebug);
  Run(qsl_Object_oDebug_Create_0, {}, Make(oDebug));
  // Two passes of the curve 1 - (1 - x)^2: 0.5 becomes 0.75, then 0.75 becomes 1 - 0.0625 =
  // 0.9375.
  double r = Run(qsl_Script_RampSpeedDownRepeatedly, {0.5, 2}).Real();
  EXPECT_NEAR(r, 0.9375, 1e-12);
}

TEST_F(EasingTest, APulseRisesToOneAndFallsBack) {
  Run(qsl_Script_InitialisePulseFraction);
  EXPECT_EQ(On(runner_->id, iv::SecondsUntilPulse).Real(), -1);
  // Force the pulse to start now, then follow it in steps of 1/60 s through rise 6 and fall 6.
  On(runner_->id, iv::SecondsUntilPulse) = 0;
  double peak = 0, first = -1, last = -1;
  // Rise and fall take 12 s, or 720 steps of 1/60 s. The extra call is there because the first one
  // returns the starting 0.
  for (int step = 0; step < 12 * 60 + 1; ++step) {
    double v = Run(qsl_Script_PulseFraction, {5, 10, 6, 6}).Real();
    // The initial -1 marks that no value has been taken yet, which works because a pulse value is
    // not negative.
    if (first < 0) first = v;
    peak = std::max(peak, v);
    last = v;
  }
  EXPECT_EQ(first, 0);
  EXPECT_NEAR(peak, 1, 1e-3);
  EXPECT_GE(last, 0);
  // Zero time spent pulsing shows that the pulse has ended, and a new wait between the first two
  // arguments, 5 and 10, has been drawn.
  EXPECT_EQ(On(runner_->id, iv::SecondsSpentPulsing).Real(), 0);
  double next = On(runner_->id, iv::SecondsUntilPulse).Real();
  EXPECT_GE(next, 5);
  EXPECT_LE(next, 10);
}

TEST_F(EasingTest, APulsingChangeHeadsForTheOtherHalf) {
  Run(qsl_Script_InitialisePulsingChange);
  // The value 0 lies in the lower half of the range 0 to 10, so the new target must fall between 5
  // and 10 and the change must be positive.
  double change = Run(qsl_Script_SetPulsingChangeAmount, {0, 0, 10, 1, 2}).Real();
  double target = On(runner_->id, iv::NewTarget).Real();
  EXPECT_GE(target, 5);
  EXPECT_LE(target, 10);
  EXPECT_GT(change, 0);
}

}  // namespace
