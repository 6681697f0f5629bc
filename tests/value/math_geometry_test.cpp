/*
 * Calls the geometry functions directly, without the builtin layer, and mostly compares exact
 * floats, so that a change in rounding or snapping shows.
 */
#include "value/math_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PointDirection, CounterClockwiseWithYDown) {
  struct Case {
    // With y growing downwards, a point 10 below lies at 270 and one 10 above at 90. Two equal
    // points give 0.
    float x1, y1, x2, y2, expected;
  } cases[] = {{0, 0, 0, 10, 270}, {0, 0, 0, -10, 90}, {5, 5, 5, 5, 0},   {0, 0, -1, 0, 180},
               {0, 0, 1, 0, 0},    {0, 0, 1, 1, 315},  {0, 0, 1, -1, 45}, {0, 0, -1, 1, 225}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, Math_PointDirection(c.x1, c.y1, c.x2, c.y2)) << c.x2 << "," << c.y2;
  }
  float d = Math_PointDirection(0, 0, 3, -4);
  EXPECT_GE(d, 0.0f);
  EXPECT_LT(d, 360.0f);
}

TEST(Lengthdir, SnapsOnlyJustPastAWholeNumber) {
  // The float cosine of 90 degrees is slightly below 0; snapping takes the product to 0 but leaves
  // its sign.
  float x = Math_LengthdirX(10, 90);
  EXPECT_EQ(0.0f, x);
  EXPECT_TRUE(std::signbit(x));  // the product was a tiny negative number
  EXPECT_EQ(-10.0f, Math_LengthdirY(10, 90));
  EXPECT_EQ(4.9999995f, Math_LengthdirX(10, 60));
  EXPECT_EQ(10.0f, Math_LengthdirX(10, 0));
  EXPECT_EQ(-10.0f, Math_LengthdirX(10, 180));
  EXPECT_EQ(0.0f, Math_LengthdirY(10, 180));
}

TEST(PointDistance, RoundsEachStepToFloat) {
  EXPECT_EQ(5.0f, Math_PointDistance(0, 0, 3, 4));
  EXPECT_EQ(5.0f, Math_PointDistance(3, 4, 0, 0));
  EXPECT_EQ(std::sqrt(3.0f), Math_PointDistance3D(0, 0, 0, 1, 1, 1));
  EXPECT_EQ(0.0f, Math_PointDistance(2, 2, 2, 2));
}

TEST(DotProductNormalised, IsTheCosineOfTheAngle) {
  EXPECT_DOUBLE_EQ(1.0, Math_DotProductNormalised(2, 0, 5, 0));
  EXPECT_DOUBLE_EQ(0.0, Math_DotProductNormalised(0, 1, 1, 0));
  EXPECT_DOUBLE_EQ(-1.0, Math_DotProductNormalised3D(0, 0, 1, 0, 0, -3));
  // A vector without length makes this 0 / 0, so NaN comes back rather than 0.
  EXPECT_TRUE(std::isnan(Math_DotProductNormalised(0, 0, 1, 0)));
}

TEST(AngleDifference, WrapsIntoMinus180To180) {
  struct Case {
    // The range holds -180 but not 180: 180 - 0 wraps to -180, and 10 - 350 = -340 wraps to 20.
    float a, b, expected;
  } cases[] = {{10, 350, 20}, {350, 10, -20}, {0, 180, -180}, {180, 0, -180},
               {720, 0, 0},   {-90, 90, -180}, {45, 0, 45},   {0, 45, -45}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, Math_AngleDifference(c.a, c.b)) << c.a << " " << c.b;
}

}  // namespace
