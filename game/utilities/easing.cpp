// Easing curves, interpolations, progress fractions, the wrapping counter, and the two pulses
// (a value that now and then swells to 1 and back, and a value that drifts between bounds).
#include "game/utilities/utilities.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/startup_scripts.h"

namespace game {

// Shapes fractions and moves values over time. The curves keep nothing between calls; several
// build on the first one, 2t - t * t, which takes 0.5 to 0.75. The two pulses keep their timers on
// the calling instance, so each needs its own Initialise script run first. Their calls advance
// those timers by GameSecondsPassed, so calling twice in a step runs them faster.
GAME_SCRIPT(SpeedRampsDownLinearly) {
  Value t = Arg(0);
  return 2 * (t - t * t * 0.5);
}

GAME_SCRIPT(EaseSlowerNear) {
  Value t = Arg(0), end = Arg(1);
  if (end == 1) return SpeedRampsDownLinearly(t);
  return 1 - SpeedRampsDownLinearly(1 - t);
}

GAME_SCRIPT(RampSpeedDownRepeatedly) {
  Value t = Arg(0), n = Arg(1);
  for (Value count = 0; count < n; count += 1) {
    DebugLog(t * 100000, "RampSpeedDownRepeatedly");
    t = SpeedRampsDownLinearly(t);
  }
  return t;
}

GAME_SCRIPT(EaseInOutQuadratic) {
  Value u = clamp(Arg(0), 0, 1) / 0.5;
  if (u < 1) return 0.5 * sqr(u);
  // The second half mirrors the first: 0.75 makes u 1.5, then 0.5, and gives 0.875.
  u = u - 1;
  return -0.5 * (u * (u - 2) - 1);
}

GAME_SCRIPT(ExponentialEasing) {
  Value a = Arg(0), b = Arg(1), t = Arg(2);
  return a + (b - a) * (1 - power(2, -10 * t));
}

GAME_SCRIPT(SplitInterpolation) {
  Value t = Arg(0), p = Arg(1), q = Arg(2);
  return (1 - t) * power(t, p) + t * power(t, q);
}

GAME_SCRIPT(SmoothStop) { return SplitInterpolation(clamp(Arg(0), 0, 1), 1, 0.1); }

GAME_SCRIPT(LinearThenExponent) {
  Value t = Arg(0), k = Arg(1), e = Arg(2);
  return min(t * k, power(t, e));
}

GAME_SCRIPT(LerpClamped) {
  Value a = Arg(0), b = Arg(1), t = Arg(2);
  Value v = lerp(a, b, t);
  // lerp runs past its ends for t outside 0 to 1; taking min and max of the ends lets a exceed b.
  v = max(v, min(a, b));
  return min(v, max(a, b));
}

// Equal source bounds would divide by zero: it is reported and the low target returned.
GAME_SCRIPT(Map) {
  Value v = Arg(0), fromLow = Arg(1), fromHigh = Arg(2), toLow = Arg(3), toHigh = Arg(4);
  if (fromHigh - fromLow == 0) {
    Crash("Map called with equal source bounds:", fromLow);
    return toLow;
  }
  return toLow + (v - fromLow) / (fromHigh - fromLow) * (toHigh - toLow);
}

// A count of 0 would divide by zero: it is reported and the start value returned.
GAME_SCRIPT(SlowOnApproach) {
  Value a = Arg(0), b = Arg(1), n = Arg(2);
  if (n == 0) {
    Crash("SlowOnApproach called with a count of 0");
    return a;
  }
  return (a * (n - 1) + b) / n;
}

GAME_SCRIPT(FractionalProgress) {
  Value v = Arg(0), from = Arg(1), to = Arg(2);
  Value result;
  if (from != to) result = (v - from) / (to - from);
  else result = v < to ? 0 : 1;
  if (Arg(3) > 0.5) result = clamp(result, 0, 1);
  return result;
}

GAME_SCRIPT(FractionalProgressBetween) {
  Value v = Arg(0);
  Value low = min(Arg(1), Arg(2)), high = max(Arg(1), Arg(2));
  if (high != low) return clamp((v - low) / (high - low), 0, 1);
  return v < high ? 0 : 1;
}

GAME_SCRIPT(MakeACloserToBByFractionCModuloD) {
  Value a = Arg(0), b = Arg(1), c = Arg(2), d = Arg(3);
  Value diff = b - a;
  // Takes the shorter way round: from 350 to 10 modulo 360, diff is -340 and becomes 20, so half
  // way is 0. Only one turn is corrected, so a and b should lie within one cycle.
  if (diff > d / 2) diff = diff - d;
  else if (diff < d / -2) diff = diff + d;
  return Mod(a + diff * c, d);
}

// A limit of 0 or less is reported; with it the wrapping loops would never end, so the counter
// then stops at 0 instead of cycling.
GAME_SCRIPT(ProgressAByBWithinC) {
  Value a = Arg(0) + Arg(1), c = Arg(2), wrap = Arg(3);
  if (!(c > 0)) {
    Crash("Trying to progress within a 0 limit");
    return 0;
  }
  // With c = 5 whole results run 0 to 4. When wrapping, 4.5 drops to -0.5 here and the next loop
  // brings it back; without wrapping it stops at 4.
  while (a > c - 1) {
    if (wrap > 0.5) a = a - c;
    else a = c - 1;
  }
  while (a < 0) {
    if (wrap > 0.5) a = a + c;
    else a = 0;
  }
  return a;
}

GAME_SCRIPT(InitialisePulseFraction) {
  Self(iv::SecondsUntilPulse) = -1;
  Self(iv::SecondsSpentPulsing) = 0;
  return {};
}

GAME_SCRIPT(PulseFraction) {
  Value leastGap = Arg(0), greatestGap = Arg(1), rise = Arg(2), fall = Arg(3);
  Value result = 0;
  // -1 marks a wait not yet drawn; the first one starts from 0, not leastGap, which spreads out
  // instances initialised together.
  if (Self(iv::SecondsUntilPulse) == -1) Self(iv::SecondsUntilPulse) = random(greatestGap);
  if (Self(iv::SecondsUntilPulse) > 0) {
    Self(iv::SecondsUntilPulse) -= GameSecondsPassed();
  } else {
    if (Self(iv::SecondsSpentPulsing) < rise) result = SpeedRampsDownLinearly(Self(iv::SecondsSpentPulsing) / rise);
    else result = 1 - SpeedRampsDownLinearly((Self(iv::SecondsSpentPulsing) - rise) / fall);
    Self(iv::SecondsSpentPulsing) += GameSecondsPassed();
    if (Self(iv::SecondsSpentPulsing) > rise + fall) {
      Self(iv::SecondsUntilPulse) = random_range(leastGap, greatestGap);
      Self(iv::SecondsSpentPulsing) = 0;
    }
  }
  return result;
}

GAME_SCRIPT(InitialisePulsingChange) {
  Self(iv::SecondsToNextChange) = -1;
  Self(iv::ChangePerSecond) = 0;
  return {};
}

// Returns the change for this step, not the new value. Each new target lies across the middle: 8
// within 0 to 10 aims between 0 and 5, and a target of 3 over 2 seconds gives -2.5 a second.
GAME_SCRIPT(SetPulsingChangeAmount) {
  Value current = Arg(0), low = Arg(1), high = Arg(2), leastSeconds = Arg(3), greatestSeconds = Arg(4);
  Value least = max(GameSecondsPassed(), leastSeconds);
  if (!(Self(iv::SecondsToNextChange) > 0)) {
    Value middle = (low + high) / 2;
    // The nudge sends a value exactly in the middle up or down at random.
    if (current == middle) middle = middle + choose(0.01, -0.01);
    if (!(current > middle)) Self(iv::NewTarget) = random_range(middle, high);
    else Self(iv::NewTarget) = random_range(low, middle);
    Value total = Self(iv::NewTarget) - current;
    if (Self(iv::SecondsToNextChange) == -1) Self(iv::SecondsToNextChange) = random(greatestSeconds);
    else Self(iv::SecondsToNextChange) = random_range(least, greatestSeconds);
    Self(iv::ChangePerSecond) = total / Self(iv::SecondsToNextChange);
  } else {
    Self(iv::SecondsToNextChange) -= GameSecondsPassed();
  }
  return Self(iv::ChangePerSecond) * GameSecondsPassed();
}

}  // namespace game
