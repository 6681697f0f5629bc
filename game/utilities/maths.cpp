// Angles, direction words, small arithmetic, range, rectangle and segment tests, and the two
// random scripts.
#include "game/utilities/utilities.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/startup_scripts.h"

namespace game {

GAME_SCRIPT(AsAngle) {
  Value a = Mod(Arg(0), 360);
  if (a < 0) a += 360;
  return a;
}

GAME_SCRIPT(AngleBetween) { return Mod(Mod(Arg(0) - Arg(1), 360) + 540, 360) - 180; }

GAME_SCRIPT(AngleFromAndTo) { return Mod(Mod(Arg(1) - Arg(0), 360) + 540, 360) - 180; }

GAME_SCRIPT(DirectionFromAndTo) {
  Value a = Arg(0).Int(), b = Arg(1).Int();
  return point_direction(On(a, bv::x), On(a, bv::y), On(b, bv::x), On(b, bv::y));
}

GAME_SCRIPT(OppositeDirection) {
  Value word = Arg(0);
  if (!word.IsString()) return "";
  if (word == "Fore") return "Aft";
  if (word == "Aft") return "Fore";
  if (word == "Port") return "Starboard";
  if (word == "Starboard") return "Port";
  return "";
}

// With no argument there is nothing to average: it is reported and 0 returned.
GAME_SCRIPT(Average) {
  if (ArgCount() == 0) {
    Crash("Average called without values");
    return 0;
  }
  Value sum = 0.0;
  for (int32_t i = 0; i < ArgCount(); ++i) sum = sum + Arg(i).Real();
  return sum / ArgCount();
}

GAME_SCRIPT(Difference) { return abs(Arg(0) - Arg(1)); }

// The remainder by repeated subtraction and addition. A modulus of zero or less would never
// finish: it is reported and the value comes back unchanged.
GAME_SCRIPT(Modulo) {
  Value value = Arg(0), modulus = Arg(1);
  if (!(modulus > 0)) {
    Crash("Modulo called with a modulus that is not positive:", modulus);
    return value;
  }
  while (value >= modulus) value -= modulus;
  while (value < 0) value += modulus;
  return value;
}

GAME_SCRIPT(IsEven) { return Arg(0) / 2 == round(Arg(0) / 2); }

GAME_SCRIPT(IsOdd) { return Arg(0) / 2 != round(Arg(0) / 2); }

// A step of 0 would round an infinity: it is reported and the value comes back unchanged.
GAME_SCRIPT(RoundTo) {
  Value value = Arg(0), step = Arg(1);
  if (step == 0) {
    Crash("RoundTo called with a step of 0");
    return value;
  }
  return round(value / step) * step;
}

// A grid whose whole part is 0 would divide by zero: it is reported and the value comes back.
GAME_SCRIPT(RoundToGrid) {
  Value value = Arg(0), grid = Arg(1);
  int64_t whole = grid.Int();
  if (whole == 0) {
    Crash("RoundToGrid called with a grid whose whole part is 0:", grid);
    return value;
  }
  return grid * Value(static_cast<double>(value.Int() / whole));
}

// A grid of 0 has no cells: it is reported and the value comes back unchanged.
GAME_SCRIPT(RoundToGridCenterpoints) {
  Value value = Arg(0), grid = Arg(1);
  if (grid == 0) {
    Crash("RoundToGridCenterpoints called with a grid of 0");
    return value;
  }
  return (floor(value / grid) + 0.5) * grid;
}

GAME_SCRIPT(Between) {
  double v = Arg(0).Real(), a = Arg(1).Real(), b = Arg(2).Real();
  if (Arg(3) > 0.5) return (a <= v && v <= b) || (b <= v && v <= a);
  Value value = Arg(0), low = Arg(1), high = Arg(2);
  return (low < value && value < high) || (high < value && value < low);
}

GAME_SCRIPT(RectanglesOverlap) {
  Value left1 = Arg(0), right1 = Arg(1), top1 = Arg(2), bottom1 = Arg(3);
  Value left2 = Arg(4), right2 = Arg(5), top2 = Arg(6), bottom2 = Arg(7);
  return left1 < right2 && left2 < right1 && top1 < bottom2 && top2 < bottom1;
}

// Where the two segments meet along each of them (ua, ub); false for parallel segments.
static bool CrossingFractions(Value* ua, Value* ub) {
  Value d1x = Arg(2) - Arg(0), d1y = Arg(3) - Arg(1);
  Value d2x = Arg(6) - Arg(4), d2y = Arg(7) - Arg(5);
  Value ox = Arg(0) - Arg(4), oy = Arg(1) - Arg(5);
  Value denominator = d2y * d1x - d2x * d1y;
  if (denominator == 0) return false;
  *ua = (d2x * oy - d2y * ox) / denominator;
  *ub = (d1x * oy - d1y * ox) / denominator;
  return true;
}

GAME_SCRIPT(LinesCross) {
  Value ua, ub;
  if (!CrossingFractions(&ua, &ub)) return 0;
  return !(ua < 0 || ua > 1 || ub < 0 || ub > 1);
}

GAME_SCRIPT(LinesCrossWithTolerance) {
  Value ua, ub, t = Arg(8);
  if (!CrossingFractions(&ua, &ub)) return 0;
  return !(ua < t || ua > 1 - t || ub < t || ub > 1 - t);
}

GAME_SCRIPT(RandomBoolean) {
  Value chance = Arg(0);
  if (chance <= 0) return 0;
  if (chance >= 1) return 1;
  return random(1) - chance <= 2 * math_get_epsilon();
}

GAME_SCRIPT(RandomIntRangeClamp) {
  Value low = Arg(0), high = Arg(1);
  return max(low, irandom_range(low.Int(), high.Int()));
}

}  // namespace game
