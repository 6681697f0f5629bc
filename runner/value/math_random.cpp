#include "value/math_random.h"

#include "value/random.h"

double Math_Random(double x) { return Random_Real(1.0) * x; }

double Math_RandomRange(double a, double b) {
  double lo = a < b ? a : b;
  double hi = a < b ? b : a;
  return lo + Random_Real(1.0) * (hi - lo);
}

namespace {

// A non-negative 63-bit number from two generator steps: low word first, then the high 31 bits.
uint64_t Draw63() {
  // Two separate statements: the draw order is part of the game's behaviour.
  uint64_t low = Random_Next();
  uint64_t high = Random_Next() & 0x7FFFFFFFu;
  return (high << 32) | low;
}

}  // namespace

int64_t Math_RandomInt64(int64_t n) {
  uint64_t r = Draw63();
  if (n == 0) return 0;
  // |n| as unsigned: INT64_MIN has no positive twin, and every 63-bit draw lies below it.
  uint64_t modulus = n < 0 ? 0u - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  int64_t m = static_cast<int64_t>(r % modulus);
  return n < 0 ? -m : m;
}

int64_t Math_IRandom64(int64_t n) {
  if (n >= 0) return n == INT64_MAX ? Math_RandomInt64(n) : Math_RandomInt64(n + 1);
  return n == INT64_MIN ? Math_RandomInt64(n) : Math_RandomInt64(n - 1);
}

int64_t Math_IRandom(int32_t n) { return Math_IRandom64(n); }

int32_t Math_IRandomRange(int32_t a, int32_t b) {
  int32_t lo = a < b ? a : b;
  int32_t hi = a < b ? b : a;
  // The range size is taken unsigned, so ranges wider than 2^31 still stay between lo and hi.
  int64_t span = static_cast<int64_t>(hi) - static_cast<int64_t>(lo) + 1;
  return static_cast<int32_t>(lo + Math_RandomInt64(span));
}

int64_t Math_IRandomRange64(int64_t a, int64_t b) {
  int64_t lo = a < b ? a : b;
  int64_t hi = a < b ? b : a;
  uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) + 1u;
  uint64_t r = Draw63();
  // All 2^64 values wrap the size to 0; the 63-bit draw then stands as it is.
  uint64_t offset = span == 0 ? r : r % span;
  return static_cast<int64_t>(static_cast<uint64_t>(lo) + offset);
}
