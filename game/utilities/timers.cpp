// Real and game seconds, per-second amounts and countdowns, time-scale requests to oTime, and
// the tests that pick the steps a periodic job runs on.
#include "game/utilities/utilities.h"

#include <cmath>
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"

namespace game {

namespace timers_local {

// The seconds a step stands for, the game seconds and an amount per step, worked out where every
// value is a real (the operators then report nothing and call nothing): the same products and
// quotients as the scripts' on the same values, each result made as the values' operator on two
// reals makes it (the real worked out, keeping the left operand's kind word and flags), so the
// same records. False otherwise, and the scripts work them through their calls. Asked several
// times in every step of nearly everything that moves, so each has a quick entry.
void KeepingLeft(ScriptValue* out, const ScriptValue& left, double value) {
  ScriptValue_InitReal(out, value);
  out->flags = left.flags;
  out->kind = left.kind;
}

// 1 / room_speed: the left operand is a plain real 1.
bool RealSeconds(ScriptValue* seconds) {
  const Value speed = Self(bv::room_speed);
  if (!speed.IsReal()) return false;
  ScriptValue_InitReal(seconds, 1 / speed.Real());
  return true;
}

// TimeScale * RealSecondsPassed().
bool GameSeconds(ScriptValue* seconds) {
  const ScriptValue* scale = PeekGlobal(gv::TimeScale);
  ScriptValue real;
  if (!scale || scale->Kind() != KIND_REAL || !RealSeconds(&real)) return false;
  KeepingLeft(seconds, *scale, scale->real * real.real);
  return true;
}

// amount * GameSecondsPassed().
bool PerSecondOf(const ScriptValue* amount, ScriptValue* perStep) {
  ScriptValue seconds;
  if (!amount || amount->Kind() != KIND_REAL || !GameSeconds(&seconds)) return false;
  KeepingLeft(perStep, *amount, amount->real * seconds.real);
  return true;
}

// The answer as a value, for the scripts themselves.
template <class Work, class... A>
bool AsValue(Value& value, Work work, const A&... a) {
  ScriptValue record;
  if (!work(a..., &record)) return false;
  value = Value(record);
  return true;
}

}  // namespace timers_local

// The quick entries find the result cell holding nothing, and a real needs nothing given back.
bool qsl_Quick_RealSecondsPassed(int, ScriptValue* const*, ScriptValue* result) {
  return timers_local::RealSeconds(result);
}

bool qsl_Quick_GameSecondsPassed(int, ScriptValue* const*, ScriptValue* result) {
  return timers_local::GameSeconds(result);
}

bool qsl_Quick_PerSecond(int argc, ScriptValue* const* args, ScriptValue* result) {
  return argc >= 1 && timers_local::PerSecondOf(args[0], result);
}

GAME_SCRIPT(RealSecondsPassed) {
  if (Value seconds; timers_local::AsValue(seconds, timers_local::RealSeconds)) return seconds;
  return 1 / Value(Self(bv::room_speed));
}

GAME_SCRIPT(GameSecondsPassed) {
  if (Value seconds; timers_local::AsValue(seconds, timers_local::GameSeconds)) return seconds;
  return Global(gv::TimeScale) * RealSecondsPassed();
}

GAME_SCRIPT(PerSecond) {
  if (Value perStep; timers_local::AsValue(perStep, timers_local::PerSecondOf, ArgRecord(0))) return perStep;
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

// The pod's scans ask every step. With a real period, the id's hash (whatever the id holds: its
// whole number is read without a report) and the floor of a real are worked here as HashObjectId
// and the builtin work them, with no call: neither could report anything, and nothing after them
// reads the line the calls would note.
GAME_SCRIPT(RealSecondsHavePassedWithOffset) {
  const ScriptValue* seconds = ArgRecord(0);
  if (seconds && seconds->Kind() == KIND_REAL) {
    const Value steps = Self(bv::room_speed) * Value(*seconds);
    if (steps.IsReal()) {
      const Value hash = Value::Int64(HashOfObjectId(Arg(1).Int()));
      return StepIsMultipleOf(On(oTime, iv::Step) + hash, Value(std::floor(steps.Real())));
    }
  }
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
  if (Mod(360, period) != 0) Crash("FrameOffset needs to be a factor of 360: " + string(Mod(period, 360)));
  return StepIsMultipleOf(Self(iv::StepCounter), period);
}

}  // namespace game
