/*
 * Evaluates scalar functions in double, rounds the trigonometric ones to float and turns tiny
 * results into exact zeros. The degree forms of sine, cosine and tangent convert the argument and
 * reuse the radian forms, while the inverse degree forms convert the result themselves. Apart from
 * the epsilon setter, which writes a shared global, the functions keep no state.
 */
#include "value/math_scalar.h"

#include <cmath>

#include "value/value_compare.h"

namespace {

// The float result widened, or exactly 0 when it is within the snap threshold.
double Snap(float f) { return std::fabs(f) < MATH_TRIG_SNAP ? 0.0 : static_cast<double>(f); }

float DegreesToRadiansFloat(float x) { return static_cast<float>(static_cast<double>(x) * MATH_PI_FLOAT / 180.0); }

// The snap is applied to the degrees, not the radians. An arctangent of 0.000001 radians is about
// 0.000057 degrees and survives here, while Math_ArcTan turns it into 0; that is why the inverse
// degree forms do not call the radian ones.
double RadiansToDegreesSnapped(float radians) {
  return Snap(static_cast<float>(static_cast<double>(radians) * 180.0 / MATH_PI_FLOAT));
}

// NaN fails both comparisons, so it counts as outside the range.
bool InUnitRange(float x) { return x >= -1.0f && x <= 1.0f; }

}  // namespace

double Math_Abs(double x) { return std::fabs(x); }

double Math_Sign(double x) {
  if (x > 0.0) return 1.0;
  if (x == 0.0) return 0.0;
  return -1.0;
}

int32_t Math_Round(double x) {
  // rint follows the default rounding mode, round to nearest with ties to even.
  double r = std::rint(x);
  // The range is tested after rounding and in negated form, so NaN is caught as well: 2147483647.5
  // rounds up to 2147483648 and gives INT32_MIN. Ties go to even, so 2.5 gives 2 and 3.5 gives 4.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return INT32_MIN;
  return static_cast<int32_t>(r);
}

// The sign of x is kept: -1.25 gives -0.25. An infinite x gives NaN.
double Math_Frac(double x) { return x - std::trunc(x); }

float Math_FloorFloat(float x) { return std::floor(x); }
long double Math_FloorFloatWide(float x) { return static_cast<long double>(std::floor(x)); }

// The sine of the float nearest to π is about -0.00000009, which the snap turns into 0.
double Math_Sin(float x) { return Snap(static_cast<float>(std::sin(static_cast<double>(x)))); }
double Math_Cos(float x) { return Snap(static_cast<float>(std::cos(static_cast<double>(x)))); }
double Math_Tan(float x) { return Snap(static_cast<float>(std::tan(static_cast<double>(x)))); }
double Math_ArcTan(float x) { return Snap(static_cast<float>(std::atan(static_cast<double>(x)))); }

double Math_ArcTan2(float y, float x) {
  return Snap(static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))));
}

bool Math_ArcSin(float x, double* out) {
  if (!InUnitRange(x)) return false;
  *out = Snap(static_cast<float>(std::asin(static_cast<double>(x))));
  return true;
}

bool Math_ArcCos(float x, double* out) {
  if (!InUnitRange(x)) return false;
  *out = Snap(static_cast<float>(std::acos(static_cast<double>(x))));
  return true;
}

double Math_DSin(float x) { return Math_Sin(DegreesToRadiansFloat(x)); }
double Math_DCos(float x) { return Math_Cos(DegreesToRadiansFloat(x)); }
double Math_DTan(float x) { return Math_Tan(DegreesToRadiansFloat(x)); }

double Math_DArcTan(float x) { return RadiansToDegreesSnapped(static_cast<float>(std::atan(static_cast<double>(x)))); }

double Math_DArcTan2(float y, float x) {
  return RadiansToDegreesSnapped(static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))));
}

bool Math_DArcSin(float x, double* out) {
  if (!InUnitRange(x)) return false;
  *out = RadiansToDegreesSnapped(static_cast<float>(std::asin(static_cast<double>(x))));
  return true;
}

bool Math_DArcCos(float x, double* out) {
  if (!InUnitRange(x)) return false;
  *out = RadiansToDegreesSnapped(static_cast<float>(std::acos(static_cast<double>(x))));
  return true;
}

double Math_DegToRad(double x) { return x * MATH_PI_FLOAT / 180.0; }
double Math_RadToDeg(double x) { return x * 180.0 / MATH_PI_FLOAT; }

double Math_Log2(double x) { return std::log(x) / std::log(2.0); }
// A base of 1 divides by zero, as ln(1) is 0, and gives an infinity or NaN.
double Math_LogN(double base, double y) { return std::log(y) / std::log(base); }

void Math_SetEpsilon(double e) {
  // NaN fails the range test and leaves the epsilon alone. Because 0 is replaced, this setter
  // never stores a zero epsilon.
  if (e >= 0.0 && e < 1.0) g_MathEpsilon = e == 0.0 ? 1e-11 : e;
}
