// Three-way comparison of values.
#include "value/value_compare.h"

#include <cmath>
#include <cstring>

#include "value/value_convert.h"

double g_MathEpsilon = 1e-10;

namespace {

template <typename T>
int Sign(T l, T r) {
  return l < r ? -1 : (l == r ? 0 : 1);
}

int WithTolerance(double d, double epsilon) {
  // The bound is inclusive, and equality does not carry over: with epsilon 1, 0 equals 1 and 1
  // equals 2, but 0 is below 2. Such results do not form a strict sort order.
  if (epsilon >= std::fabs(d)) return 0;
  return d < 0 ? -1 : 1;  // a NaN difference gives 1
}

bool IsRealOrBool(uint32_t kind) { return kind == KIND_REAL || kind == KIND_BOOL; }

}  // namespace

int ScriptValue_Compare(const ScriptValue* left, const ScriptValue* right, double epsilon) {
  uint32_t lk = left->Kind();
  uint32_t rk = right->Kind();
  // Both kinds keep their number in the real field, so one subtraction serves all four pairs. The
  // switch below sees the remaining pairs; one without a rule breaks out to the last return.
  if (IsRealOrBool(lk) && IsRealOrBool(rk)) return WithTolerance(left->real - right->real, epsilon);
  switch (lk) {
    case KIND_REAL:
      if (rk == KIND_INT32) {
        // Both sides are narrowed to float before subtracting, so the real 16777216 equals the
        // int32 16777217, which float cannot hold.
        float d = Real_ToFloat(left->real) - static_cast<float>(right->i32);
        return WithTolerance(d, epsilon);
      }
      // A 64-bit integer is compared with the truncated real and without epsilon: 2.9 equals an
      // int64 2, while against an int32 2 it gives 1.
      if (rk == KIND_INT64) return Sign(Real_TruncInt64(left->real), right->i64);
      break;
    case KIND_BOOL:
      if (rk == KIND_INT32) return Sign(Real_TruncInt32(left->real), right->i32);
      if (rk == KIND_INT64) return Sign(Real_TruncInt64(left->real), right->i64);
      break;
    case KIND_INT32:
      if (rk == KIND_REAL) {
        float d = static_cast<float>(left->i32) - Real_ToFloat(right->real);
        return WithTolerance(d, epsilon);
      }
      if (rk == KIND_BOOL) return Sign(left->i32, Real_TruncInt32(right->real));
      if (rk == KIND_INT32) return Sign(left->i32, right->i32);
      if (rk == KIND_INT64) return Sign(static_cast<int64_t>(left->i32), right->i64);
      break;
    case KIND_INT64:
      if (rk == KIND_REAL || rk == KIND_BOOL) return Sign(left->i64, Real_TruncInt64(right->real));
      if (rk == KIND_INT32) return Sign(left->i64, static_cast<int64_t>(right->i32));
      if (rk == KIND_INT64) return Sign(left->i64, right->i64);
      break;
    case KIND_STRING:
      if (rk == KIND_STRING) {
        const char* a = ScriptValue_GetText(left);
        const char* b = ScriptValue_GetText(right);
        // strcmp needs two texts, so a missing one on either side is settled here.
        if (a == nullptr || b == nullptr) return 1;
        int c = strcmp(a, b);  // compares as unsigned bytes
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
      }
      break;
    case KIND_PTR:
      if (rk == KIND_PTR) {
        // Opposite to the numeric rules: a lower left address gives 1.
        uintptr_t a = reinterpret_cast<uintptr_t>(left->ptr);
        uintptr_t b = reinterpret_cast<uintptr_t>(right->ptr);
        return a == b ? 0 : (a < b ? 1 : -1);
      }
      break;
    case KIND_UNDEFINED:
      if (rk == KIND_UNDEFINED) return 0;
      break;
    default:
      break;
  }
  // Pairs without a rule are never equal: a real against a string gives -1, a string against a
  // real 1.
  return lk == KIND_REAL ? -1 : 1;
}
