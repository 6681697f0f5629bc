// Three-way comparison of values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "value/value_compare.h"
#include "value_test_util.h"

namespace {

TEST(ValueCompare, PairsOfKinds) {
  // The table below copies the values of these holders, which stay alive until the last row has
  // been compared.
  Held same1, same2, empty, a, b, high, nullText;
  SetText(same1, "text");
  SetText(same2, "text");
  SetText(empty, "");
  SetText(a, "a");
  SetText(b, "b");
  SetText(high, "\xC3\xA9");
  SetText(nullText, nullptr);
  // Two elements of one array give pointers with a known order.
  int cells[2];
  ScriptValue lowPtr = OfKind(KIND_PTR), highPtr = OfKind(KIND_PTR);
  lowPtr.ptr = &cells[0];
  highPtr.ptr = &cells[1];
  const double nan = std::nan("");
  struct Case {
    const char* name;
    ScriptValue left, right;
    // The result is -1, 0 or 1. Where nothing can be ordered it is 1 rather than 0, even for a
    // value against itself: NaN, a string without text and the unset pair all give 1.
    int expected;
  };
  // Against an int64 the real loses its fraction: 2.5 equals 2, and 1.9 becomes 1 and lies below
  // 2. Against an int32 the fraction counts, so 3 is above 2.5, but in single precision, where
  // 16777217 rounds to 16777216. The rows with extremes rule out comparing by subtraction:
  // INT32_MIN - 1 would wrap to INT32_MAX and give the wrong sign.
  const Case cases[] = {
      {"0.1 + 0.2 against 0.3", Real(0.1 + 0.2), Real(0.3), 0},
      {"real below", Real(1), Real(2), -1},
      {"real above", Real(2), Real(1), 1},
      {"bool and real", Bool(true), Real(1), 0},
      {"real 1 and int32 1", Real(1.0), Int32(1), 0},
      {"single precision makes 2^24 + 1 equal 2^24", Real(16777217.0), Int32(16777216), 0},
      {"int32 and real", Int32(3), Real(2.5), 1},
      {"real against int64 truncates", Real(2.5), Int64(2), 0},
      {"int64 against real truncates", Int64(-2), Real(-2.9), 0},
      {"real against int64 below", Real(1.9), Int64(2), -1},
      {"bool against int32", Bool(true), Int32(1), 0},
      {"int32 against bool", Int32(0), Bool(true), -1},
      {"bool against int64", Bool(false), Int64(5), -1},
      {"int64 against bool", Int64(5), Bool(true), 1},
      {"int32 extremes do not wrap", Int32(INT32_MIN), Int32(1), -1},
      {"int64 extremes do not wrap", Int64(INT64_MIN), Int64(1), -1},
      {"int32 against int64", Int32(-1), Int64(0x100000000LL), -1},
      {"int64 against int32", Int64(0x100000000LL), Int32(-1), 1},
      {"same text, two holders", same1.v, same2.v, 0},
      {"empty text below any text", empty.v, a.v, -1},
      {"text above", b.v, a.v, 1},
      {"bytes compare unsigned", high.v, a.v, 1},
      {"holder without text", nullText.v, nullText.v, 1},
      {"no holder", OfKind(KIND_STRING), a.v, 1},
      {"equal pointers", lowPtr, lowPtr, 0},
      {"lower left pointer gives 1", lowPtr, highPtr, 1},
      {"higher left pointer gives -1", highPtr, lowPtr, -1},
      {"undefined equals undefined", Undefined(), Undefined(), 0},
      {"undefined against real", Undefined(), Real(0), 1},
      {"real against undefined", Real(0), Undefined(), -1},
      {"NaN against a real", Real(nan), Real(1), 1},
      {"NaN against itself", Real(nan), Real(nan), 1},
      {"real against string", Real(1), a.v, -1},
      {"string against real", a.v, Real(1), 1},
      {"int32 against string", Int32(1), a.v, 1},
      {"unset pair", Unset(), Unset(), 1},
  };
  // The shared tolerance of 1e-10 makes 0.1 + 0.2 equal 0.3, as the two doubles are only about
  // 5.6e-17 apart.
  for (const Case& c : cases) EXPECT_EQ(c.expected, ScriptValue_Compare(&c.left, &c.right, g_MathEpsilon)) << c.name;
}

TEST(ValueCompare, ValuesSharingAnArrayAreUnequal) {
  Held x, y;
  Put(x, 0, 0, 1);
  // After this y refers to the same array as x, yet the result is 1, and so it is for x against
  // itself: a result of 1 for arrays says nothing about their contents.
  ScriptValue_Assign(&y.v, &x.v);
  EXPECT_EQ(1, ScriptValue_Compare(&x.v, &y.v, g_MathEpsilon));
  EXPECT_EQ(1, ScriptValue_Compare(&x.v, &x.v, g_MathEpsilon));
}

TEST(ValueCompare, TheCallerChoosesTheTolerance) {
  ScriptValue one = Real(1), near = Real(1.05), i = Int32(1);
  // The values are 0.05 apart, which is more than 1e-10 and 0.01 but less than 0.1. The pairs with
  // an int32 follow the passed tolerance in the same way.
  EXPECT_EQ(-1, ScriptValue_Compare(&one, &near, 1e-10));
  EXPECT_EQ(0, ScriptValue_Compare(&one, &near, 0.1));
  EXPECT_EQ(0, ScriptValue_Compare(&near, &i, 0.1));
  EXPECT_EQ(1, ScriptValue_Compare(&near, &i, 0.01));
  // Passing another tolerance must leave the shared one alone, since other comparisons read it.
  EXPECT_EQ(1e-10, g_MathEpsilon);
}

// A difference of exactly the tolerance counts as equal, in both the double and the single
// precision rule; the next representable difference above it does not.
TEST(ValueCompare, ADifferenceOfExactlyTheToleranceIsEqual) {
  // 1.5, 1.0 and 0.5 are exact in binary, so the difference is exactly 0.5 with no rounding. The
  // largest double below 0.5 would round back to 0.5 as a float; the rows that expect 1 and -1 for
  // it therefore also require that the tolerance is not narrowed to single precision.
  struct Case {
    const char* name;
    ScriptValue left, right;
    double epsilon;
    int expected;
  } cases[] = {
      {"reals 0.5 apart at 0.5", Real(1.5), Real(1.0), 0.5, 0},
      {"reals 0.5 apart the other way", Real(1.0), Real(1.5), 0.5, 0},
      {"reals 0.5 apart at just under 0.5", Real(1.5), Real(1.0), std::nextafter(0.5, 0.0), 1},
      {"reals just over 0.5 apart", Real(std::nextafter(1.5, 2.0)), Real(1.0), 0.5, 1},
      {"real and int32 0.5 apart at 0.5", Real(1.5), Int32(1), 0.5, 0},
      {"int32 and real 0.5 apart at 0.5", Int32(1), Real(1.5), 0.5, 0},
      {"real and int32 0.5 apart at just under 0.5", Real(1.5), Int32(1), std::nextafter(0.5, 0.0), 1},
      {"int32 and real 0.5 apart at just under 0.5", Int32(1), Real(1.5), std::nextafter(0.5, 0.0), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, ScriptValue_Compare(&c.left, &c.right, c.epsilon)) << c.name;
}

}  // namespace
