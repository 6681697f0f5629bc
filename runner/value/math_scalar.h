// Scalar maths with the runner's exact rounding: rounding to whole numbers, and the
// trigonometry that works in 32-bit floats and snaps tiny results to 0.
#pragma once
#include <cstdint>

// π rounded to a 32-bit float, widened: every degree/radian conversion uses it.
constexpr double MATH_PI_FLOAT = 3.1415927410125732;
// Trigonometric results whose magnitude is below this float become exactly 0.
constexpr float MATH_TRIG_SNAP = 0.00001f;

double Math_Abs(double x);
// 1 when x > 0, 0 when x = 0 (either sign), −1 when x < 0 or NaN.
double Math_Sign(double x);
// Nearest whole number with ties to even, through a signed 32-bit integer;
// NaN and values outside that range give −2147483648.
int32_t Math_Round(double x);
// x minus x truncated toward zero.
double Math_Frac(double x);
// floor(x) as a 32-bit float; the wide form carries the same value in extended precision.
float Math_FloorFloat(float x);
long double Math_FloorFloatWide(float x);

// Radian functions of a float: evaluated, rounded to float, snapped.
double Math_Sin(float x);
double Math_Cos(float x);
double Math_Tan(float x);
double Math_ArcTan(float x);
// atan2 of (vertical y, horizontal x).
double Math_ArcTan2(float y, float x);
// False (and *out untouched) when x is outside −1..1 or NaN.
bool Math_ArcSin(float x, double* out);
bool Math_ArcCos(float x, double* out);

// Degree forms: the argument x × π / 180 is rounded to float first.
double Math_DSin(float x);
double Math_DCos(float x);
double Math_DTan(float x);
// Inverse degree forms: the float radian result × 180 / π rounded to float, then snapped.
double Math_DArcTan(float x);
double Math_DArcTan2(float y, float x);
bool Math_DArcSin(float x, double* out);
bool Math_DArcCos(float x, double* out);

// 64-bit conversions by the float π, not snapped.
double Math_DegToRad(double x);
double Math_RadToDeg(double x);

// Logarithms as the builtins define them: ln(x) / ln(2) and ln(y) / ln(base).
double Math_Log2(double x);
double Math_LogN(double base, double y);

// Sets the comparison epsilon when 0 ≤ e < 1 (0 stores 1e-11); anything else is ignored.
void Math_SetEpsilon(double e);
