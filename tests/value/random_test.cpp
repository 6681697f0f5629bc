/*
 * Pins the random generator to known outputs, then checks that the real, integer and 64-bit
 * helpers derive their results from that same output stream. The generator state, the version
 * switch and the clock are global, so a test that draws numbers seeds first, and one that changes
 * a switch or the clock resets it at the end. The first outputs for seed 0 serve as reference
 * numbers in several later tests.
 */
#include "value/random.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/timing.h"
#include "value/math_random.h"

namespace {

TEST(RandomGenerator, SeedZeroFillsTheStateAndGivesTheKnownOutputs) {
  Random_SetSeed(0);
  uint32_t words[16];
  int32_t index = -1;
  Random_GetState(words, &index);
  const uint32_t expected[16] = {38,   162,   567,        1890,       6210, 20317, 849, 2811,
                                 9218, 30140, 2147451039, 2147475503, 6208, 20311, 829, 2745};
  for (int k = 0; k < 16; ++k) EXPECT_EQ(expected[k], words[k]) << "word " << k;
  EXPECT_EQ(0, index);
  const uint32_t outputs[5] = {3451936207u, 4135062255u, 1095073265u, 2780593969u, 3765700327u};
  for (uint32_t out : outputs) EXPECT_EQ(out, Random_Next());
}

TEST(RandomGenerator, OldVersionGivesTheSameSequence) {
  Random_SetSeed(12345);
  uint32_t current[64];
  for (uint32_t& v : current) v = Random_Next();
  Random_UseOldVersion(true);
  // Seeding again is needed because the 64 draws above have moved the state on. The switch is set
  // back at the end so that later tests run with the default.
  Random_SetSeed(12345);
  for (uint32_t v : current) EXPECT_EQ(v, Random_Next());
  Random_UseOldVersion(false);
}

TEST(RandomGenerator, SeedIsKeptAsGiven) {
  Random_SetSeed(-1);
  EXPECT_EQ(-1, Random_GetSeed());
  EXPECT_EQ(4294967295u, static_cast<uint32_t>(Random_GetSeed()));
}

TEST(RandomGenerator, RealAndIntRanges) {
  Random_SetSeed(7);
  for (int i = 0; i < 2000; ++i) {
    double r = Random_Real(10.0);
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 10.0);
    // A negative limit mirrors the range: -3.0 gives results above -3 and up to 0, so the limit
    // itself stays out on both sides.
    double n = Random_Real(-3.0);
    EXPECT_LE(n, 0.0);
    EXPECT_GT(n, -3.0);
    EXPECT_LT(Random_Int(-5), 5u);
  }
  EXPECT_EQ(0.0, Random_Real(0.0));
}

TEST(RandomGenerator, RealIsTheOutputOverTwoToThe32) {
  Random_SetSeed(0);
  EXPECT_DOUBLE_EQ(3451936207.0 / 4294967296.0, Random_Real(1.0));
  // Each call uses up one output, so this one must see the second output for seed 0.
  EXPECT_DOUBLE_EQ(4135062255.0 / 4294967296.0 * 5.0, Random_Real(5.0));
}

TEST(RandomGenerator, IntIsTheOutputModuloN) {
  Random_SetSeed(0);
  EXPECT_EQ(3451936207u % 7u, Random_Int(7));
  // The sign of n is dropped: the two calls give 6 and 2, both taken modulo 7.
  EXPECT_EQ(4135062255u % 7u, Random_Int(-7));
}

int64_t FixedClock() { return 123456789; }

TEST(RandomGenerator, RandomizeMixesTheClockAndTheStartCounter) {
  // A fixed clock makes the seed predictable; only the start counter still has to be read.
  Timing_SetClock(FixedClock);
  uint64_t t = static_cast<uint64_t>(FixedClock()) + Timing_StartCopy();
  uint32_t lo = static_cast<uint32_t>(t), hi = static_cast<uint32_t>(t >> 32);
  // The 64-bit sum is folded to 32 bits: high plus low word, xored with the low word's upper half
  // moved down and its lower half moved up.
  uint32_t expected = (hi + lo) ^ ((lo >> 16) & 0xFFFFu) ^ (lo << 16);
  EXPECT_EQ(expected, Random_Randomize());
  EXPECT_EQ(expected, static_cast<uint32_t>(Random_GetSeed()));
  Timing_SetClock(nullptr);
}

TEST(MathRandom, RandomInt64TakesTwoStepsLowWordFirst) {
  Random_SetSeed(0);
  // The first output is the low word and the second the high word with its top bit cleared, so the
  // 63-bit number is never negative. The call with -1000 uses outputs three and four and negates
  // the remainder.
  uint64_t r = (static_cast<uint64_t>(4135062255u & 0x7FFFFFFFu) << 32) | 3451936207u;
  EXPECT_EQ(static_cast<int64_t>(r % 1000), Math_RandomInt64(1000));
  EXPECT_EQ(-static_cast<int64_t>((((static_cast<uint64_t>(2780593969u) & 0x7FFFFFFFu) << 32) | 1095073265u) % 1000),
            Math_RandomInt64(-1000));
}

TEST(MathRandom, WholeNumberRangesIncludeBothEnds) {
  struct Case {
    int32_t a, b, lo, hi;
  } cases[] = {{0, 0, 0, 0}, {-3, -3, -3, 0}, {5, 2, 2, 5}, {2, 5, 2, 5}, {-4, 4, -4, 4}};
  Random_SetSeed(99);
  for (const Case& c : cases) {
    bool seenLo = false, seenHi = false;
    for (int i = 0; i < 500; ++i) {
      // Rows with equal a and b use the one-argument form, whose other end is 0: -3 gives -3 to 0.
      // The row 5, 2 shows that swapped bounds are put in order.
      int64_t v = c.a == c.b || c.a == -3 ? Math_IRandom(c.a) : Math_IRandomRange(c.a, c.b);
      ASSERT_GE(v, c.lo);
      ASSERT_LE(v, c.hi);
      seenLo |= v == c.lo;
      seenHi |= v == c.hi;
    }
    EXPECT_TRUE(seenLo && seenHi) << c.a << " " << c.b;
  }
}

TEST(MathRandom, RangesWiderThanTheSignedSpanStayInside) {
  Random_SetSeed(3);
  bool negative = false, positive = false;
  for (int i = 0; i < 200; ++i) {
    // This range has 4294967296 values, a count that would wrap to 0 in 32 bits. The range from
    // -10 to INT64_MAX likewise exceeds the signed 64-bit span, and INT64_MIN cannot be negated in
    // 64 bits.
    int32_t v = Math_IRandomRange(INT32_MIN, INT32_MAX);
    negative |= v < 0;
    positive |= v > 0;
    EXPECT_GE(Math_IRandomRange64(-10, INT64_MAX), -10);
    EXPECT_LE(Math_IRandom64(INT64_MIN), 0);
    EXPECT_GE(Math_IRandom64(INT64_MAX), 0);
  }
  EXPECT_TRUE(negative && positive);
}

TEST(MathRandom, RealRangesOrderTheirBounds) {
  Random_SetSeed(5);
  for (int i = 0; i < 500; ++i) {
    double v = Math_RandomRange(10.0, 2.0);
    EXPECT_GE(v, 2.0);
    EXPECT_LT(v, 10.0);
    double w = Math_Random(4.0);
    EXPECT_GE(w, 0.0);
    EXPECT_LT(w, 4.0);
  }
}

}  // namespace
