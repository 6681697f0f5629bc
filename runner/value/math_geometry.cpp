/*
 * Computes directions, distances, vector components and angle differences by working in double and
 * rounding to float at chosen steps. Those roundings decide the last digits of a result, so
 * merging or dropping a cast can change what callers get. The small helpers hold the shared steps:
 * difference, root of a sum, snapping and the sine or cosine of degrees.
 */
#include "value/math_geometry.h"

#include <cmath>

#include "value/math_scalar.h"

namespace {

constexpr float kLengthdirSnap = 0.0001f;

float Diff(float a, float b) { return static_cast<float>(static_cast<double>(a) - static_cast<double>(b)); }

// The sum is rounded to float before the root is taken, so a sum beyond float range gives infinity
// even though it fitted in double.
float FloatSqrtOfSum(double sumOfSquares) {
  float sum = static_cast<float>(sumOfSquares);
  return static_cast<float>(std::sqrt(static_cast<double>(sum)));
}

// Keeps the whole part when the fraction is below the threshold: values just past a whole
// number (away from zero) snap back to it, values just short of one stay.
float SnapToWhole(float v) {
  float whole = std::trunc(v);
  float fraction = v - whole;
  // For length 100 and direction 90 the cosine is about -0.00000004, the product about -0.000004,
  // and the result becomes zero.
  return std::fabs(fraction) < kLengthdirSnap ? whole : v;
}

float DirectionCosine(float direction, bool sine) {
  float r = static_cast<float>(static_cast<double>(direction) * MATH_PI_FLOAT / 180.0);
  return static_cast<float>(sine ? std::sin(static_cast<double>(r)) : std::cos(static_cast<double>(r)));
}

}  // namespace

float Math_PointDirection(float x1, float y1, float x2, float y2) {
  float dx = Diff(x2, x1);
  float dy = Diff(y2, y1);
  // Vertical directions are answered exactly, without a trip through atan2, and two equal points
  // give 0.
  if (dx == 0.0f) {
    if (dy > 0.0f) return 270.0f;
    if (dy < 0.0f) return 90.0f;
    return 0.0f;
  }
  float a = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
  float d = static_cast<float>(static_cast<double>(a) * 180.0 / MATH_PI_FLOAT);
  // With y growing downward atan2 turns clockwise, so the sign is flipped. From (0, 0) to (1, -1)
  // d is -45 and the result 45; to (1, 1) d is 45 and the result 315.
  if (d <= 0.0f) return -d;
  return static_cast<float>(360.0 - static_cast<double>(d));
}

float Math_LengthdirX(float length, float direction) {
  float c = DirectionCosine(direction, false);
  return SnapToWhole(static_cast<float>(static_cast<double>(c) * static_cast<double>(length)));
}

float Math_LengthdirY(float length, float direction) {
  float c = DirectionCosine(direction, true);
  // Negated because y grows downward: length 10 at direction 90 gives -10.
  return SnapToWhole(static_cast<float>(-(static_cast<double>(c) * static_cast<double>(length))));
}

float Math_PointDistance(float x1, float y1, float x2, float y2) {
  double dx = Diff(x2, x1);
  double dy = Diff(y2, y1);
  return FloatSqrtOfSum(dx * dx + dy * dy);
}

float Math_PointDistance3D(float x1, float y1, float z1, float x2, float y2, float z2) {
  double dx = Diff(x2, x1);
  double dy = Diff(y2, y1);
  double dz = Diff(z2, z1);
  return FloatSqrtOfSum(dx * dx + dy * dy + dz * dz);
}

double Math_DotProductNormalised(float x1, float y1, float x2, float y2) {
  double ax = x1, ay = y1, bx = x2, by = y2;
  float la = FloatSqrtOfSum(ax * ax + ay * ay);
  float lb = FloatSqrtOfSum(bx * bx + by * by);
  // The lengths are rounded to float but the products are not, so (1, 1) with itself gives about
  // 1.00000003.
  return (ax * bx + ay * by) / (static_cast<double>(la) * static_cast<double>(lb));
}

double Math_DotProductNormalised3D(float x1, float y1, float z1, float x2, float y2, float z2) {
  double ax = x1, ay = y1, az = z1, bx = x2, by = y2, bz = z2;
  float la = FloatSqrtOfSum(ax * ax + ay * ay + az * az);
  float lb = FloatSqrtOfSum(bx * bx + by * by + bz * bz);
  return (ax * bx + ay * by + az * bz) / (static_cast<double>(la) * static_cast<double>(lb));
}

float Math_AngleDifference(float a, float b) {
  float d = Diff(a, b);
  d = static_cast<float>(std::fmod(static_cast<double>(d), 360.0));
  // The first fmod leaves d between -360 and 360, so adding 540 makes it positive before the
  // second. For a = 10 and b = 350: -340, then 200, then 200 again, and finally 20.
  d = static_cast<float>(static_cast<double>(d) + 540.0);
  d = static_cast<float>(std::fmod(static_cast<double>(d), 360.0));
  return static_cast<float>(static_cast<double>(d) - 180.0);
}
