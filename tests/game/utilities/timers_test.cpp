// Real and game seconds, countdowns, time-scale requests and the periodic tests.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/startup/crash.h"
#include "game_fixture.h"

using game::Value;
using namespace game;

namespace {

class TimersTest : public GameTest {
 protected:
  TimersTest() {
    time_ = Make(oTime);
    On(time_->id, iv::CurrentTimeScalePriority) = -1;
    On(time_->id, iv::Step) = 0;
  }
  CInstance* time_;
};

TEST_F(TimersTest, SecondsAtTheRoomSpeedAndTheTimeScale) {
  EXPECT_NEAR(Run(qsl_Script_RealSecondsPassed).Real(), 1.0 / 60, 1e-15);
  EXPECT_NEAR(Run(qsl_Script_GameSecondsPassed).Real(), 1.0 / 60, 1e-15);
  Global(gv::TimeScale) = 0.25;
  EXPECT_NEAR(Run(qsl_Script_GameSecondsPassed).Real(), 1.0 / 240, 1e-15);
  EXPECT_NEAR(Run(qsl_Script_PerSecond, {120}).Real(), 0.5, 1e-12);
  Global(gv::TimeScale) = 1;
  EXPECT_NEAR(Run(qsl_Script_IncreaseTimer, {1}).Real(), 1 + 1.0 / 60, 1e-12);
  EXPECT_NEAR(Run(qsl_Script_DecreaseTimer, {1}).Real(), 1 - 1.0 / 60, 1e-12);
  EXPECT_EQ(Run(qsl_Script_CountdownWillPass, {0.01, 0}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_CountdownWillPass, {-0.5, 0}).Real(), 0);
  // Standing exactly on the threshold now, it crosses it during this step.
  EXPECT_EQ(Run(qsl_Script_CountdownWillPass, {0.25, 0.25}).Real(), 1);
  Global(gv::TimeScale) = 0;
  EXPECT_EQ(Run(qsl_Script_CountdownWillPass, {0.01, 0}).Real(), 0);
}

// The quick entries of the seconds answer, to the bit, what the scripts' arithmetic gives while
// every value is a real, and leave anything else (a time scale or an amount that is not a real) to
// the scripts, having changed nothing.
TEST_F(TimersTest, TheQuickSecondsAnswerAsTheArithmeticOrNotAtAll) {
  struct Case {
    Value scale, amount;
    bool quick;
  };
  const Case kCases[] = {{Value(1), Value(120), true},   {Value(0.25), Value(-7.5), true},
                         {Value(0), Value(3), true},     {Value(), Value(120), false},
                         {Value(1), Value(), false},     {Value(1), Value("3"), false},
                         {Value("2"), Value(120), false}};
  auto bits = [](const Value& v) { return std::bit_cast<uint64_t>(v.Real()); };
  Frame frame("test", runner_, runner_, 0, nullptr, 0);
  const Value real = 1 / Value(Self(bv::room_speed));
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  EXPECT_TRUE(qsl_Quick_RealSecondsPassed(0, nullptr, &result));
  EXPECT_EQ(bits(Value::Adopt(&result)), bits(real));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.scale.Text() + " " + c.amount.Text());
    Global(gv::TimeScale) = c.scale;
    ScriptValue* args[] = {const_cast<ScriptValue*>(c.amount.Raw())};
    ScriptValue game, perSecond;
    ScriptValue_InitUndefined(&game);
    ScriptValue_InitUndefined(&perSecond);
    const bool gameQuick = qsl_Quick_GameSecondsPassed(0, nullptr, &game);
    const bool perSecondQuick = qsl_Quick_PerSecond(1, args, &perSecond);
    EXPECT_EQ(perSecondQuick, c.quick);
    EXPECT_EQ(gameQuick, c.scale.IsReal());
    const Value gameValue = Value::Adopt(&game), perSecondValue = Value::Adopt(&perSecond);
    // The same records as the values' operators make: the real, the kind word and the flags.
    auto same = [&](const Value& quick, const Value& general) {
      EXPECT_EQ(bits(quick), bits(general));
      EXPECT_EQ(quick.Raw()->kind, general.Raw()->kind);
      EXPECT_EQ(quick.Raw()->flags, general.Raw()->flags);
    };
    // The time scale as the script reads it: the global's own record, attributes and all.
    const Value scale = Global(gv::TimeScale);
    if (gameQuick)
      same(gameValue, scale * real);
    else
      EXPECT_TRUE(gameValue.IsUndefined());
    if (perSecondQuick)
      same(perSecondValue, c.amount * (scale * real));
    else
      EXPECT_TRUE(perSecondValue.IsUndefined());
    // And the scripts asked through the runtime give the same.
    if (c.quick) { EXPECT_EQ(bits(Run(qsl_Script_PerSecond, {c.amount})), bits(perSecondValue)); }
  }
  EXPECT_TRUE(host_.ScriptLines().empty());
}

TEST_F(TimersTest, TheHighestPriorityOfTheStepWinsAndFirstOfEqualsStays) {
  Run(qsl_Script_SetTimeScale, {0.25, 3});
  Run(qsl_Script_SetTimeScale, {0.5, 3});
  EXPECT_EQ(On(time_->id, iv::TargetTimeScale).Real(), 0.25);
  Run(qsl_Script_SetTimeScale, {0.5, 4});
  EXPECT_EQ(On(time_->id, iv::TargetTimeScale).Real(), 0.5);
  EXPECT_EQ(On(time_->id, iv::CurrentTimeScalePriority).Real(), 4);
  EXPECT_NEAR(On(time_->id, iv::TimeScaleChangePerSecond).Real(), 50, 1e-9);
  Run(qsl_Script_SetTimeScale, {0.2, 5, 2});
  EXPECT_NEAR(On(time_->id, iv::TimeScaleChangePerSecond).Real(), 0.4, 1e-12);
}

TEST_F(TimersTest, APriorityOfMinusOneNeverWins) {
  Run(qsl_Script_SetTimeScale, {0.5, -1});
  EXPECT_EQ(On(time_->id, iv::CurrentTimeScalePriority).Real(), -1);
  Run(qsl_Script_SetTimeScale, {0.5, 0});
  EXPECT_EQ(On(time_->id, iv::CurrentTimeScalePriority).Real(), 0);
}

TEST_F(TimersTest, PeriodicTests) {
  const struct {
    double step;
    ScriptFunction f;
    double arg;
    double expected;
  } cases[] = {
      {0, qsl_Script_FramesHavePassed, 30, 1},  {60, qsl_Script_FramesHavePassed, 30, 1},
      {31, qsl_Script_FramesHavePassed, 30, 0}, {15, qsl_Script_TimesPerSecond, 4, 1},
      {16, qsl_Script_TimesPerSecond, 4, 0},    {60, qsl_Script_TimesPerSecond, 7, 1},
      {8, qsl_Script_TimesPerSecond, 7, 0},     {9, qsl_Script_TimesPerSecond, 7, 0},
  };
  for (const auto& c : cases) {
    On(time_->id, iv::Step) = c.step;
    EXPECT_EQ(Run(c.f, {c.arg}).Real(), c.expected) << "step " << c.step << " period " << c.arg;
  }
  EXPECT_TRUE(host_.ScriptLines().empty());
}

// The offset test answers what the hash script and the floor builtin give, at every step of a few
// periods, for ids that spread differently and ids held as a 64-bit integer, a text or nothing; a
// period of no steps is reported, and seconds held as a text go the scripts' way.
TEST_F(TimersTest, TheOffsetTestAnswersAsTheHashAndTheFloorDo) {
  struct Case {
    Value seconds, id;
  };
  const Case kCases[] = {{Value(0.1), Value(100001.0)},   {Value(1.0 / 6), Value(123456.0)},
                         {Value(1.0), Value(100999.75)},  {Value(0.25), Value::Int64(100321)},
                         {Value(0.5), Value("100777")},   {Value(0.5), Value()},
                         {Value(0.005), Value(100001.0)}, {Value("0.5"), Value(100001.0)}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.seconds.Real());
    for (int step = 0; step < 70; ++step) {
      On(time_->id, iv::Step) = step;
      host_.ClearScriptLines();
      Crash_ForgetReportedMessages();  // each step's report is made afresh
      const Value asked = Run(qsl_Script_RealSecondsHavePassedWithOffset, {c.seconds, c.id});
      const std::vector<std::string> askedLines = host_.ScriptLines();
      host_.ClearScriptLines();
      Frame frame("test", runner_, runner_, 0, nullptr, 0);
      const Value offset = On(time_->id, iv::Step) + Run(qsl_Script_HashObjectId, {c.id});
      const Value period = floor(Self(bv::room_speed) * c.seconds);
      const Value expected = period == 0 ? Value(0) : Value(Mod(offset, period) == 0);
      EXPECT_EQ(asked.Real(), expected.Real()) << step;
      EXPECT_EQ(askedLines.empty(), !(period == 0)) << step;
    }
  }
}

TEST_F(TimersTest, APeriodOfZeroIsReportedAndNeverFires) {
  EXPECT_EQ(Run(qsl_Script_FramesHavePassed, {0}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_TimesPerSecond, {0}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_RealSecondsHavePassedWithOffset, {0.01, 100000}).Real(), 0);
  // The same report twice is written once.
  ASSERT_EQ(host_.ScriptLines().size(), 2u);
  EXPECT_EQ(host_.ScriptLines()[0], "Crash: A periodic test was given a period of 0 steps \n");
  EXPECT_EQ(host_.ScriptLines()[1], "Crash: TimesPerSecond called with 0 times a second \n");
}

TEST_F(TimersTest, OffsetsSpreadOneFiringPerMinuteOfSteps) {
  int fired = 0;
  for (int step = 0; step < 60; ++step) {
    On(time_->id, iv::Step) = step;
    fired += Run(qsl_Script_RealSecondsHavePassedWithOffset, {1, 100123}).Real() == 1;
  }
  EXPECT_EQ(fired, 1);
}

TEST_F(TimersTest, StepCounterWrapsAndChecksItsPeriod) {
  On(runner_->id, iv::StepCounter) = 359;
  Run(qsl_Script_UpdateStepCounter);
  EXPECT_EQ(On(runner_->id, iv::StepCounter).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_IsNthStep, {7}).Real(), 1);
  EXPECT_EQ(LastScriptLine(), "Crash: FrameOffset needs to be a factor of 360: 7 \n");
  Run(qsl_Script_IsNthStep, {400});
  EXPECT_EQ(LastScriptLine(), "Crash: FrameOffset needs to be a factor of 360: 40 \n");
  Run(qsl_Script_InitializeStepCounter);
  double phase = On(runner_->id, iv::StepCounter).Real();
  EXPECT_TRUE(phase >= 0 && phase <= 359);
  Run(qsl_Script_RealSecondsHavePassed, {1});
  EXPECT_EQ(LastScriptLine(), "Crash: RealSecondsHavePassed is expected to be unused \n");
}

TEST_F(TimersTest, PauseForSetsTheTimeControllersSecondsLeft) {
  On(time_->id, iv::PauseSecondsLeft) = 0;
  EXPECT_TRUE(Run(qsl_Script_PauseFor, {2.5}).IsUndefined());
  EXPECT_EQ(On(time_->id, iv::PauseSecondsLeft).Real(), 2.5);
  Run(qsl_Script_PauseFor, {0});
  EXPECT_EQ(On(time_->id, iv::PauseSecondsLeft).Real(), 0);
}

}  // namespace
