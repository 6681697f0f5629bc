// Real and game seconds, per-second amounts and countdowns, time-scale requests to oTime, and
// the tests that pick the steps a periodic job runs on.
#include "game/utilities/utilities.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"

namespace game {

namespace timers_local {

// The seconds a step stands for and the game seconds, worked out where every value is a real (the
// operators then report nothing and call nothing): the same sums as the scripts' on the same
// values, so the same results. False otherwise, and the scripts work them through their calls.
// Asked several times in every step of nearly everything that moves, so each has a quick entry.
bool RealSeconds(Value& seconds) {
  const Value speed = Self(bv::room_speed);
  if (!speed.IsReal()) return false;
  seconds = 1 / speed;
  return true;
}

bool GameSeconds(Value& seconds) {
  const ScriptValue* scale = PeekGlobal(gv::TimeScale);
  Value real;
  if (!scale || scale->Kind() != KIND_REAL || !RealSeconds(real)) return false;
  seconds = Value(*scale) * real;
  return true;
}

bool PerSecondOf(const ScriptValue* amount, Value& perStep) {
  Value seconds;
  if (!amount || amount->Kind() != KIND_REAL || !GameSeconds(seconds)) return false;
  perStep = Value(*amount) * seconds;
  return true;
}

// A quick entry's answer, given back in the result cell.
bool Answer(bool answered, Value&& value, ScriptValue* result) {
  if (answered) Finish(result, std::move(value));
  return answered;
}

}  // namespace timers_local

bool qsl_Quick_RealSecondsPassed(int, ScriptValue* const*, ScriptValue* result) {
  Value seconds;
  return timers_local::Answer(timers_local::RealSeconds(seconds), std::move(seconds), result);
}

bool qsl_Quick_GameSecondsPassed(int, ScriptValue* const*, ScriptValue* result) {
  Value seconds;
  return timers_local::Answer(timers_local::GameSeconds(seconds), std::move(seconds), result);
}

bool qsl_Quick_PerSecond(int argc, ScriptValue* const* args, ScriptValue* result) {
  Value perStep;
  return timers_local::Answer(argc >= 1 && timers_local::PerSecondOf(args[0], perStep), std::move(perStep), result);
}

GAME_SCRIPT(RealSecondsPassed) {
  if (Value seconds; timers_local::RealSeconds(seconds)) return seconds;
  return 1 / Value(Self(bv::room_speed));
}

GAME_SCRIPT(GameSecondsPassed) {
  if (Value seconds; timers_local::GameSeconds(seconds)) return seconds;
  return Global(gv::TimeScale) * RealSecondsPassed();
}

GAME_SCRIPT(PerSecond) {
  if (Value perStep; timers_local::PerSecondOf(ArgRecord(0), perStep)) return perStep;
  return Arg(0) * GameSecondsPassed();
}

GAME_SCRIPT(IncreaseTimer) { return Arg(0) + GameSecondsPassed(); }

GAME_SCRIPT(DecreaseTimer) { return Arg(0) - GameSecondsPassed(); }

GAME_SCRIPT(CountdownWillPass) {
  Value countdown = Arg(0), threshold = Arg(1);
  return countdown >= threshold && countdown - GameSecondsPassed() < threshold;
}

GAME_SCRIPT(SetTimeScale) {
  Value scale = Arg(0), priority = Arg(1);
  Value returnTime = 0.01;
  if (ArgCount() > 2) returnTime = max(0.01, Arg(2));
  for (With w(oTime); w.Next();) {
    if (priority <= Self(iv::CurrentTimeScalePriority)) continue;
    DebugLog("Timescale changed, priority:", priority, "TimeScalePriorities");
    Self(iv::TargetTimeScale) = scale;
    Self(iv::CurrentTimeScalePriority) = priority;
    Self(iv::TimeScaleChangePerSecond) = abs((1 - scale) / returnTime);
  }
  return {};
}

GAME_SCRIPT(PauseFor) {
  On(oTime, iv::PauseSecondsLeft) = Arg(0);
  return {};
}

// The step test every periodic script shares. A period of 0 steps has no remainder: it is
// reported and the test is false.
static Value StepIsMultipleOf(const Value& step, const Value& period) {
  if (period == 0) {
    Crash("A periodic test was given a period of 0 steps");
    return 0;
  }
  return Mod(step, period) == 0;
}

GAME_SCRIPT(FramesHavePassed) { return StepIsMultipleOf(On(oTime, iv::Step), Arg(0)); }

// Zero times a second never comes round: it is reported and the test is false.
GAME_SCRIPT(TimesPerSecond) {
  Value times = Arg(0);
  if (times == 0) {
    Crash("TimesPerSecond called with 0 times a second");
    return 0;
  }
  Value ratio = On(oTime, iv::Step) / (Self(bv::room_speed) / times);
  return ratio == floor(ratio);
}

GAME_SCRIPT(RealSecondsHavePassed) {
  Crash("RealSecondsHavePassed is expected to be unused");
  return StepIsMultipleOf(On(oTime, iv::Step), floor(Self(bv::room_speed) * Arg(0)));
}

GAME_SCRIPT(RealSecondsHavePassedWithOffset) {
  return StepIsMultipleOf(On(oTime, iv::Step) + HashObjectId(Arg(1)), floor(Self(bv::room_speed) * Arg(0)));
}

GAME_SCRIPT(ResetFPSCounter) {
  Self(iv::FPSCount) = 0;
  Self(iv::FPSTotal) = 0;
  Self(iv::UnacceptableFrames) = 0;
  return {};
}

GAME_SCRIPT(InitializeStepCounter) {
  Self(iv::StepCounter) = irandom_range(0, 359);
  return {};
}

GAME_SCRIPT(UpdateStepCounter) {
  Self(iv::StepCounter) = Mod(Self(iv::StepCounter) + 1, 360);
  return {};
}

GAME_SCRIPT(IsNthStep) {
  Value period = Arg(0);
  if (!(Mod(360, period) == 0)) Crash("FrameOffset needs to be a factor of 360: " + string(Mod(period, 360)));
  return StepIsMultipleOf(Self(iv::StepCounter), period);
}

}  // namespace game
