/*
 * Checks the scalar math helpers against fixed expected values, exactly where the rounding itself
 * is under test and within a few units in the last place elsewhere. Helpers that can refuse an
 * argument return a bool and write through a pointer, while the others return their result
 * directly. The tests stand alone, except that the epsilon test changes a global and restores it.
 */
#include "value/math_scalar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <cstdint>

#include "value/value_compare.h"

namespace {

const double kQuietNaN = std::numeric_limits<double>::quiet_NaN();

TEST(MathRound, TiesGoToTheEvenNeighbour) {
  struct Case {
    double x;
    int32_t expected;
  } cases[] = {{2.5, 2},
               {3.5, 4},
               {-2.5, -2},
               {-0.5, 0},
               {0.5, 0},
               {1.5, 2},
               {2.4999, 2},
               {-3.7, -4},
               {1e10, INT32_MIN},
               {-1e10, INT32_MIN},
               {kQuietNaN, INT32_MIN},
               {2147483647.0, INT32_MAX},
               {-2147483648.0, INT32_MIN},
               {2147483647.6, INT32_MIN}};
  // NaN and results that do not fit give INT32_MIN: 2147483647.6 rounds to 2147483648, one past
  // INT32_MAX.
  for (const Case& c : cases) EXPECT_EQ(c.expected, Math_Round(c.x)) << c.x;
}

TEST(MathSign, NaNIsNegativeAndZeroOfEitherSignIsZero) {
  EXPECT_EQ(1.0, Math_Sign(0.1));
  EXPECT_EQ(-1.0, Math_Sign(-0.1));
  EXPECT_EQ(-1.0, Math_Sign(kQuietNaN));
  EXPECT_EQ(0.0, Math_Sign(-0.0));
  EXPECT_EQ(0.0, Math_Sign(0.0));
}

TEST(MathFrac, KeepsTheSignOfTheArgument) {
  EXPECT_DOUBLE_EQ(0.25, Math_Frac(3.25));
  EXPECT_DOUBLE_EQ(-0.25, Math_Frac(-3.25));
  // The floor goes down, so -2.5 gives -3, while the fraction above truncates and gives -0.25 for
  // -3.25.
  EXPECT_EQ(-3.0f, Math_FloorFloat(-2.5f));
  EXPECT_EQ(-3.0L, Math_FloorFloatWide(-2.5f));
}

TEST(MathTrig, ResultsAreSnappedFloats) {
  EXPECT_EQ(0.0, Math_Sin(0.000001f));
  // The float nearest to pi lies slightly above pi, so its plain sine is about -8.7e-8, which must
  // snap to 0.
  EXPECT_EQ(0.0, Math_Sin(static_cast<float>(M_PI)));
  EXPECT_EQ(0.5, Math_DSin(30.0f));
  EXPECT_EQ(0.0, Math_DCos(90.0f));
  EXPECT_EQ(1.0, Math_DCos(0.0f));
  // Single precision only: the result is a widened float.
  double s = Math_Sin(1.0f);
  EXPECT_EQ(static_cast<double>(static_cast<float>(s)), s);
  EXPECT_NE(std::sin(1.0), s);
  EXPECT_EQ(static_cast<double>(static_cast<float>(std::atan2(1.0, -1.0))), Math_ArcTan2(1.0f, -1.0f));
}

TEST(MathTrig, InverseFunctionsCheckTheirDomain) {
  double out = 123.0;
  EXPECT_FALSE(Math_ArcCos(1.5f, &out));
  EXPECT_FALSE(Math_ArcSin(-1.01f, &out));
  EXPECT_FALSE(Math_DArcSin(std::numeric_limits<float>::quiet_NaN(), &out));
  // A refused argument leaves the output untouched, so 123.0 survives all three calls.
  EXPECT_EQ(123.0, out);
  ASSERT_TRUE(Math_ArcCos(1.0f, &out));
  EXPECT_EQ(0.0, out);
  ASSERT_TRUE(Math_DArcSin(1.0f, &out));
  EXPECT_EQ(90.0, out);
  ASSERT_TRUE(Math_DArcCos(-1.0f, &out));
  EXPECT_EQ(180.0, out);
  EXPECT_EQ(45.0, Math_DArcTan(1.0f));
  EXPECT_EQ(-90.0, Math_DArcTan2(-1.0f, 0.0f));
}

TEST(MathConversions, UseTheFloatPi) {
  // The operations repeat in a fixed order because the comparison is exact.
  EXPECT_EQ(180.0 * 3.1415927410125732 / 180.0, Math_DegToRad(180.0));
  EXPECT_NE(M_PI, Math_DegToRad(180.0));
  EXPECT_EQ(3.1415927410125732 * 180.0 / 3.1415927410125732, Math_RadToDeg(3.1415927410125732));
}

TEST(MathLogs, DivideNaturalLogarithms) {
  EXPECT_DOUBLE_EQ(3.0, Math_LogN(2.0, 8.0));
  EXPECT_TRUE(std::isinf(Math_LogN(1.0, 8.0)));
  EXPECT_EQ(std::log(8.0) / std::log(2.0), Math_Log2(8.0));
}

TEST(MathEpsilon, AcceptsOnlyZeroToBelowOne) {
  double saved = g_MathEpsilon;
  struct Case {
    double e, expected;
  } cases[] = {{0.0, 1e-11}, {0.5, 0.5}, {1.0, 0.5}, {-0.1, 0.5}, {kQuietNaN, 0.5}, {0.001, 0.001}};
  for (const Case& c : cases) {
    Math_SetEpsilon(c.e);
    EXPECT_EQ(c.expected, g_MathEpsilon) << c.e;
  }
  g_MathEpsilon = saved;
}

}  // namespace
