/*
 * Checks the random, rounding, trigonometric, comparison and geometry builtins by calling them by
 * name on script values. Most results pass through Number, which checks that a real came back
 * before handing on the figure. The generator and the epsilon outlive a call, so the tests that
 * need known draws set the seed first and the one that changes the epsilon puts it back. Exact
 * comparisons are used where the rounding itself is part of what is tested, tolerances where it is
 * not.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>
#include <initializer_list>

#include "support/run_error_capture.h"
#include "support/builtin_harness.h"
#include "value/builtins_math_group.h"
#include "value/value_compare.h"

namespace {

class MathBuiltins : public ::testing::Test {
 protected:
  void SetUp() override { EnsureRegistered("is_bool", InitMathFunctions); }
  RunErrorCapture errors_;
};

// A result of another kind fails the test without ending it, and the name tells which call it was.
// Only the figure leaves the function; the value itself is released on return.
double Number(const char* name, std::initializer_list<TestValue> args) {
  TestValue r = CallBuiltin(name, args);
  EXPECT_EQ(KIND_REAL, r.v.kind) << name;
  return r.Real();
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(MathBuiltins, KindTestsCompareTheWholeKindWord) {
  TestValue marked(1.0);
  // An extra bit beside the real kind is enough to make is_real give 0: the tests do not mask the
  // kind before comparing. In the same way an unset value is not undefined and a vec4 is not a
  // vec3.
  marked.v.kind = KIND_REAL | KIND_MARK_LIST;
  struct Case {
    const char* name;
    TestValue value;
    double expected;
  } cases[] = {{"is_real", TestValue::Int64(3), 0},          {"is_real", 2.0, 1},
               {"is_real", marked, 0},                       {"is_bool", 1.0, 0},
               {"is_bool", TestValue::Bool(true), 1},        {"is_undefined", TestValue::OfKind(KIND_UNSET), 0},
               {"is_undefined", TestValue(), 1},             {"is_string", "x", 1},
               {"is_int32", TestValue::Int32(1), 1},         {"is_int64", TestValue::Int64(1), 1},
               {"is_ptr", TestValue::OfKind(KIND_PTR), 1},   {"is_vec3", TestValue::OfKind(KIND_VEC4), 0},
               {"is_vec4", TestValue::OfKind(KIND_VEC4), 1}, {"is_matrix", TestValue::OfKind(KIND_MATRIX), 1},
               {"is_array", 0.0, 0}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, Number(c.name, {c.value})) << c.name;
}

TEST_F(MathBuiltins, RandomSeedReadsBackUnsigned) {
  // The seed is held in 32 bits and read back unsigned, so -1 returns as 2^32 - 1 = 4294967295.
  CallBuiltin("random_set_seed", {-1.0});
  EXPECT_EQ(4294967295.0, Number("random_get_seed", {}));
  CallBuiltin("random_set_seed", {0.0});
  EXPECT_EQ(0.0, Number("random_get_seed", {}));
  // Seed 0 makes the first draw 3451936207; divided by 2^32 that is about 0.8037, and times 10
  // about 8.037. A change to the generator or to its scaling shows here.
  EXPECT_DOUBLE_EQ(3451936207.0 / 4294967296.0 * 10.0, Number("random", {10.0}));
}

TEST_F(MathBuiltins, WholeRandomNumbersIncludeTheirBounds) {
  // A fixed seed keeps the 300 rounds the same on each run.
  CallBuiltin("random_set_seed", {42.0});
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(0.0, Number("irandom", {0.0}));
    // A negative bound turns the range round: irandom(-3) gives whole numbers from -3 to 0, and
    // irandom_range(5, 2) below gives 2 to 5.
    double n = Number("irandom", {-3.0});
    EXPECT_TRUE(n >= -3 && n <= 0 && n == std::floor(n)) << n;
    double r = Number("irandom_range", {5.0, 2.0});
    EXPECT_TRUE(r >= 2 && r <= 5 && r == std::floor(r)) << r;
    // For reals the bounds may also come in either order, but the upper one is left out, hence x <
    // 3.
    double x = Number("random_range", {3.0, -1.0});
    EXPECT_TRUE(x >= -1 && x < 3) << x;
  }
  // Called after the loop, so that the draws above stay those of seed 42.
  EXPECT_GE(Number("randomize", {}), 0.0);
}

TEST_F(MathBuiltins, RoundingAndSigns) {
  // Halves round to the even neighbour (2.5 to 2, 3.5 to 4), and 1e10, too large for 32 bits,
  // gives the smallest 32-bit integer. The sign of NaN is -1, and frac keeps the sign of its
  // argument. The figure for 180 degrees is pi as a float, not as a double.
  struct Case {
    const char* name;
    double x, expected;
  } cases[] = {{"round", 2.5, 2},   {"round", 3.5, 4},     {"round", -0.5, 0},   {"round", 1e10, -2147483648.0},
               {"sign", kNaN, -1},  {"sign", -0.0, 0},     {"sign", 5, 1},       {"frac", -2.25, -0.25},
               {"floor", -1.5, -2}, {"ceil", -1.5, -1},    {"abs", -3, 3},       {"sqr", -3, 9},
               {"log2", 8, 3},      {"log10", 1000, 3},    {"exp", 0, 1},        {"ln", 1, 0},
               {"degtorad", 180, 3.1415927410125732},      {"radtodeg", 3.1415927410125732, 180}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.expected, Number(c.name, {c.x})) << c.name << " " << c.x;
  EXPECT_TRUE(errors_.Empty());
}

TEST_F(MathBuiltins, DomainErrorsReportAndGiveZero) {
  // NaN counts as negative for sqrt. The degree forms darccos and darcsin report under the names
  // arccos and arcsin, so the message alone does not tell which of the two was called.
  struct Case {
    const char* name;
    double x;
    const char* message;
  } cases[] = {
      {"sqrt", -1, "Cannot apply sqrt to negative number."}, {"sqrt", kNaN, "Cannot apply sqrt to negative number."},
      {"arccos", 1.5, "Error in function arccos()."},        {"arcsin", -2, "Error in function arcsin()."},
      {"darccos", 1.5, "Error in function arccos()."},       {"darcsin", 2, "Error in function arcsin()."}};
  for (const Case& c : cases) {
    errors_.Clear();
    EXPECT_EQ(0.0, Number(c.name, {c.x}));
    ASSERT_EQ(1u, errors_.Messages().size()) << c.name;
    EXPECT_EQ(c.message, errors_.Last());
    // Unlike a wrong kind of argument, a figure outside the domain is reported as not fatal.
    EXPECT_FALSE(errors_.Fatal()[0]);
  }
  EXPECT_EQ(3.0, Number("sqrt", {9.0}));
}

TEST_F(MathBuiltins, TrigonometryIsSnappedSinglePrecision) {
  // Results very close to 0 are snapped to it: the sine of 0.000001 is exactly 0 here. M_PI is not
  // quite pi, and 90 degrees is not quite half of it in radians, so the zeros below depend on the
  // same snapping.
  EXPECT_EQ(0.0, Number("sin", {0.000001}));
  EXPECT_EQ(0.5, Number("dsin", {30.0}));
  EXPECT_EQ(0.0, Number("dcos", {90.0}));
  EXPECT_EQ(0.0, Number("sin", {M_PI}));
  EXPECT_EQ(90.0, Number("darctan2", {1.0, 0.0}));
  // The expected figure is narrowed to float and widened again, since a full double result would
  // differ in its last digits and fail the exact comparison.
  EXPECT_EQ(static_cast<double>(static_cast<float>(std::atan2(1.0, 2.0))), Number("arctan2", {1.0, 2.0}));
}

// Each trigonometric builtin gives its own function of its argument, at single precision, in
// radians or, for the d forms, degrees: no two rows give the same figure.
TEST_F(MathBuiltins, EachTrigonometricBuiltinGivesItsOwnFunction) {
  // Rounds a double result to the precision the builtins give.
  auto single = [](double x) { return static_cast<double>(static_cast<float>(x)); };
  const struct {
    const char* name;
    double x, expected;
  } cases[] = {{"sin", 0.5, single(std::sin(0.5))},    {"cos", 0.5, single(std::cos(0.5))},
               {"tan", 0.5, single(std::tan(0.5))},    {"arcsin", 0.5, single(std::asin(0.5))},
               {"arccos", 0.5, single(std::acos(0.5))}, {"arctan", 0.5, single(std::atan(0.5))},
               {"dsin", 30, 0.5},                      {"dcos", 30, single(std::sqrt(3.0) / 2)},
               {"dtan", 30, single(1 / std::sqrt(3.0))}, {"darcsin", 0.5, 30},
               {"darccos", 0.5, 60},                   {"darctan", 0.5, single(std::atan(0.5)) * 180 / M_PI}};
  // The tolerance covers single-precision rounding yet cannot confuse two rows: the closest
  // figures, cos at 0.8776 and dcos at 0.8660, lie more than 0.01 apart.
  for (const auto& c : cases) EXPECT_NEAR(c.expected, Number(c.name, {c.x}), 2e-6) << c.name << " " << c.x;
  // A negative first argument with a positive second gives about -0.32; with the two swapped it
  // would be about 1.89, so the order of the arguments is tested too.
  EXPECT_NEAR(single(std::atan2(-1.0, 3.0)), Number("arctan2", {-1.0, 3.0}), 2e-7);
  EXPECT_NEAR(single(std::atan2(-1.0, 3.0)) * 180 / M_PI, Number("darctan2", {-1.0, 3.0}), 2e-5);
  EXPECT_TRUE(errors_.Empty());
}

TEST_F(MathBuiltins, PowersAndLogarithms) {
  // The base comes first: the logarithm of 8 to base 2 is 3. Base 1 has logarithm 0, so the
  // division gives infinity, and neither that nor the NaN of a negative number raised to 1/3 is
  // reported.
  EXPECT_DOUBLE_EQ(3.0, Number("logn", {2.0, 8.0}));
  EXPECT_TRUE(std::isinf(Number("logn", {1.0, 8.0})));
  EXPECT_EQ(1024.0, Number("power", {2.0, 10.0}));
  EXPECT_TRUE(std::isnan(Number("power", {-8.0, 1.0 / 3.0})));
  EXPECT_TRUE(std::isinf(Number("ln", {0.0})));
  EXPECT_TRUE(errors_.Empty());
}

TEST_F(MathBuiltins, MinAndMaxReturnTheWinningArgument) {
  // The text "7" is compared as the number 7 and wins over 2, yet comes back as the text it was,
  // not as a real.
  TestValue m = CallBuiltin("max", {"7", 2.0});
  EXPECT_EQ(KIND_STRING, m.Kind());
  EXPECT_EQ("7", m.Text());
  // On a tie the earlier argument is kept: the real 2 is returned and not the int64.
  TestValue first = CallBuiltin("max", {2.0, TestValue::Int64(2)});
  EXPECT_EQ(KIND_REAL, first.Kind());
  TestValue low = CallBuiltin("min3", {3.0, -1.0, -1.0});
  EXPECT_EQ(-1.0, low.Real());
  EXPECT_EQ(0.0, Number("min", {}));
  EXPECT_EQ(5.0, Number("max3", {1.0, 5.0, 2.0}));
}

TEST_F(MathBuiltins, MeanAndMedian) {
  EXPECT_EQ(0.0, Number("mean", {}));
  EXPECT_EQ(2.5, Number("mean", {1.0, 2.0, 3.0, 4.0}));
  // With an even count the upper of the two middle numbers is taken, not their mean: index 4 / 2 =
  // 2 of the sorted 1, 2, 3, 4 is 3.
  EXPECT_EQ(3.0, Number("median", {1.0, 2.0, 3.0, 4.0}));
  EXPECT_EQ(3.0, Number("median", {4.0, 3.0, 1.0, 2.0}));
  EXPECT_EQ(2.0, Number("median", {3.0, 1.0, 2.0}));
  EXPECT_EQ(0.0, Number("median", {}));
  EXPECT_EQ(2.0, Number("median", {kNaN, 2.0, 1.0}));  // NaN sorts last
}

// Counts about the 64 numbers the scratch room holds without a larger array, and well past them.
TEST_F(MathBuiltins, MedianOfManyArguments) {
  for (int count : {63, 64, 65, 100}) {
    std::vector<TestValue> values;
    // Values run down from count to 1, so they must be sorted first; index count / 2 then holds
    // count / 2 + 1, which is 32 for 63 and 33 for 64.
    for (int i = count; i > 0; --i) values.emplace_back(static_cast<double>(i));
    // Pointers are gathered only once the vector is full, as adding a value may move the ones
    // before it.
    std::vector<ScriptValue*> pointers;
    for (TestValue& v : values) pointers.push_back(&v.v);
    EXPECT_EQ(count / 2 + 1.0, CallBuiltinOn("median", pointers).Real()) << count << " arguments";
  }
}

TEST_F(MathBuiltins, ChooseFollowsTheGenerator) {
  EXPECT_EQ(0.0, Number("choose", {}));
  CallBuiltin("random_set_seed", {0.0});
  TestValue picked = CallBuiltin("choose", {"a", "b", "c"});
  // The pick is the draw modulo the number of arguments: 3451936207 % 3 is 1, so "b" is chosen.
  EXPECT_EQ(std::string(1, static_cast<char>('a' + 3451936207u % 3u)), picked.Text());
}

TEST_F(MathBuiltins, ClampAndLerp) {
  // With the bounds the wrong way round the upper one has the last word: 5 is raised to 10 and
  // then lowered to 0.
  EXPECT_EQ(0.0, Number("clamp", {5.0, 10.0, 0.0}));
  EXPECT_EQ(5.0, Number("clamp", {5.0, 0.0, 10.0}));
  EXPECT_EQ(10.0, Number("clamp", {15.0, 0.0, 10.0}));
  // The amount is not held to 0..1: 1.5 goes past the end, to 15.
  EXPECT_EQ(15.0, Number("lerp", {0.0, 10.0, 1.5}));
}

TEST_F(MathBuiltins, GeometryAndEpsilon) {
  EXPECT_EQ(270.0, Number("point_direction", {0.0, 0.0, 0.0, 10.0}));
  EXPECT_EQ(5.0, Number("point_distance", {0.0, 0.0, 3.0, 4.0}));
  // Just short of 5 and left so; only a result slightly past a whole number is snapped.
  EXPECT_EQ(static_cast<double>(4.9999995f), Number("lengthdir_x", {10.0, 60.0}));
  EXPECT_EQ(-10.0, Number("lengthdir_y", {10.0, 90.0}));
  EXPECT_EQ(11.0, Number("dot_product", {1.0, 2.0, 3.0, 4.0}));
  EXPECT_EQ(32.0, Number("dot_product_3d", {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}));
  // Each axis counts: differences 2, 3 and 6 make 7; lengths 3 and 5 make (0 + 6 + 8) / 15.
  EXPECT_EQ(7.0, Number("point_distance_3d", {1.0, 2.0, 3.0, 3.0, 5.0, 9.0}));
  EXPECT_EQ(14.0 / 15.0, Number("dot_product_3d_normalised", {1.0, 2.0, 2.0, 0.0, 3.0, 4.0}));
  EXPECT_EQ(-14.0 / 15.0, Number("dot_product_3d_normalised", {1.0, 2.0, 2.0, 0.0, -3.0, -4.0}));
  // The lengths are float square roots, so parallel vectors give 1 only to single precision.
  double lengths = static_cast<double>(std::sqrt(2.0f)) * static_cast<double>(std::sqrt(8.0f));
  EXPECT_EQ(4.0 / lengths, Number("dot_product_normalised", {1.0, 1.0, 2.0, 2.0}));
  EXPECT_EQ(20.0, Number("angle_difference", {10.0, 350.0}));
  // The epsilon is a global that other comparisons read, so it is put back at the end. Only EXPECT
  // checks stand between, and a failed one still reaches that line.
  double saved = g_MathEpsilon;
  TestValue none = CallBuiltin("math_set_epsilon", {0.0});
  EXPECT_EQ(KIND_UNDEFINED, none.Kind());
  // Setting 0 leaves 1e-11, the smallest value kept; setting 1 afterwards changes nothing.
  EXPECT_EQ(1e-11, Number("math_get_epsilon", {}));
  CallBuiltin("math_set_epsilon", {1.0});
  EXPECT_EQ(1e-11, Number("math_get_epsilon", {}));
  g_MathEpsilon = saved;
}

TEST_F(MathBuiltins, WrongArgumentKindsAreFatalWithTheBuiltinName) {
  // Number also checks that a real comes back although the error is fatal. The message counts
  // arguments from 1.
  Number("abs", {TestValue()});
  ASSERT_FALSE(errors_.Empty());
  EXPECT_NE(std::string::npos, errors_.Last().find("abs argument 1"));
  EXPECT_TRUE(errors_.Fatal().back());
}

}  // namespace
