// Arithmetic operators of compiled code.
#include "value/value_ops.h"

#include <cstring>

#include "core/run_error.h"
#include "value/value_convert.h"

namespace {

// The values index kOpText, so the order of both must match. kDiv is the default branch of
// ApplyReal and ApplyInt, so a new operator needs its own case there or it would divide.
enum Op { kAdd, kSub, kMul, kDiv };
const char* const kOpText[] = {"+=", "-=", "*=", "/="};

double ApplyReal(Op op, double l, double r) {
  switch (op) {
    case kAdd: return l + r;
    case kSub: return l - r;
    case kMul: return l * r;
    default: return l / r;  // IEEE: a zero divisor gives an infinity or NaN
  }
}

// Integer arithmetic wraps; a zero divisor is reported and gives 0, and the most negative
// value divided by -1 wraps to itself instead of trapping.
template <typename Int, typename UInt>
Int ApplyInt(Op op, Int l, Int r) {
  switch (op) {
    // Signed overflow is undefined in C++, so the sum is formed unsigned and cast back: INT32_MAX
    // + 1 gives INT32_MIN.
    case kAdd: return static_cast<Int>(static_cast<UInt>(l) + static_cast<UInt>(r));
    case kSub: return static_cast<Int>(static_cast<UInt>(l) - static_cast<UInt>(r));
    case kMul: return static_cast<Int>(static_cast<UInt>(l) * static_cast<UInt>(r));
    default:
      if (r == 0) {
        RunError_Fatal("divide by zero");
        return 0;
      }
      if (r == -1) return static_cast<Int>(UInt(0) - static_cast<UInt>(l));
      // The quotient is cut toward zero: -7 / 2 gives -3.
      return l / r;
  }
}

// tmp (op)= right by tmp's kind; false when that kind does not compute.
bool Compute(ScriptValue* tmp, Op op, ScriptValue* right) {
  // The left kind decides both the arithmetic and the conversion of the right side. An int32 7
  // divided by a real 2.5 first turns 2.5 into 2 and gives 3, while a real 7 divided by an int32 2
  // gives 3.5.
  switch (tmp->Kind()) {
    case KIND_REAL:
    case KIND_BOOL:
      tmp->real = ApplyReal(op, tmp->real, ScriptValue_ToReal(right));
      return true;
    case KIND_INT32:
      tmp->i32 = ApplyInt<int32_t, uint32_t>(op, tmp->i32, ScriptValue_ToInt32(right));
      return true;
    case KIND_INT64:
      tmp->i64 = ApplyInt<int64_t, uint64_t>(op, tmp->i64, ScriptValue_ToInt64(right));
      return true;
    default:
      return false;
  }
}

// value op value: the result keeps the left operand's kind word and flags.
ScriptValue* ValueOpValue(ScriptValue* result, Op op, ScriptValue* left, ScriptValue* right) {
  // Two reals need no temporary copy. The number is computed before result is written, so result
  // may be one of the operands; its previous payload is overwritten, not released, so it must not
  // hold a reference.
  if (left->Kind() == KIND_REAL && right->Kind() == KIND_REAL) {
    double d = ApplyReal(op, left->real, right->real);
    result->i64 = 0;
    result->real = d;
    result->flags = left->flags;
    result->kind = left->kind;
    return result;
  }
  // The work is done on a copy, so left keeps its value, and result is written only after right
  // has been converted.
  ScriptValue tmp;
  ScriptValue_CopyFresh(&tmp, left);
  // A left kind that does not compute leaves tmp as it was copied, so after the report result
  // receives left's value unchanged.
  if (!Compute(&tmp, op, right)) ScriptValue_ReportTypeError(kOpText[op], left, right);
  ScriptValue_CopyFresh(result, &tmp);
  ScriptValue_Release(&tmp);
  return result;
}

// value op constant: the constant is widened to a real value first.
ScriptValue* ValueOpReal(ScriptValue* result, Op op, ScriptValue* left, double right) {
  // The constant then follows the same rules as a real right operand, so an integer left truncates
  // it again: an int32 7 minus 2.5 gives an int32 5.
  ScriptValue r;
  ScriptValue_InitReal(&r, right);
  return ValueOpValue(result, op, left, &r);
}

// constant op value: computed in reals, a real result.
ScriptValue* RealOpValue(ScriptValue* result, Op op, double left, ScriptValue* right) {
  // Here the right operand's kind does not shape the result: 10 minus an int32 3 gives the real 7,
  // without integer wrapping, and dividing by an int32 0 follows IEEE rules instead of raising the
  // integer error.
  double d = ApplyReal(op, left, ScriptValue_ToReal(right));
  ScriptValue_InitReal(result, d);
  return result;
}

// value + constant: integer kinds add the constant as an integer (truncated when it is not one).
template <typename Constant>
ScriptValue* AddConstant(ScriptValue* result, ScriptValue* left, Constant right) {
  ScriptValue tmp;
  ScriptValue_CopyFresh(&tmp, left);
  switch (tmp.Kind()) {
    case KIND_REAL:
    case KIND_BOOL:
      tmp.real += static_cast<double>(right);
      break;
    case KIND_INT32:
      // The constant is cut toward zero before the wrapping addition: 2.9 adds 2 and -2.9 adds -2.
      tmp.i32 = ApplyInt<int32_t, uint32_t>(kAdd, tmp.i32, Real_TruncInt32(static_cast<double>(right)));
      break;
    case KIND_INT64:
      tmp.i64 = ApplyInt<int64_t, uint64_t>(kAdd, tmp.i64, Real_TruncInt64(static_cast<double>(right)));
      break;
    case KIND_STRING:
      RunError_Fatal("unable to add a number to string");
      break;
    default:
      break;  // other kinds pass through unchanged
  }
  ScriptValue_CopyFresh(result, &tmp);
  ScriptValue_Release(&tmp);
  return result;
}

bool IsNumberKind(uint32_t kind) {
  return kind == KIND_REAL || kind == KIND_BOOL || kind == KIND_INT32 || kind == KIND_INT64;
}

// Appends right's text to left in place. One missing text counts as empty; when both are missing,
// left becomes a string without text.
void JoinStrings(ScriptValue* left, ScriptValue* right) {
  const char* a = ScriptValue_GetText(left);
  const char* b = ScriptValue_GetText(right);
  if (a == nullptr && b == nullptr) {
    ScriptValue_SetString(left, nullptr);
    return;
  }
  std::size_t la = a != nullptr ? strlen(a) : 0;
  std::size_t lb = b != nullptr ? strlen(b) : 0;
  // The limit leaves room for the NUL within an int32_t: at most INT32_MAX - 1 characters plus
  // one. A longer join gives a string without text.
  if (la + lb > INT32_MAX - 1) {
    ScriptValue_SetString(left, nullptr);
    return;
  }
  // The joined text goes straight into its new holder; both texts are read before
  // the old holder is released (left and right may share it).
  RefString* holder = new RefString(static_cast<int32_t>(la + lb));
  if (holder != nullptr && holder->text != nullptr) {
    if (la != 0) memcpy(holder->text, a, la);
    if (lb != 0) memcpy(holder->text + la, b, lb);
    holder->text[la + lb] = '\0';
  }
  ScriptValue_Release(left);
  left->str = holder;
  left->kind = KIND_STRING;
}

}  // namespace

// Changes left itself and returns it. As in Compute, left's kind decides and right is converted to
// it, but here two strings are joined as well.
ScriptValue* ScriptValue_AddAssign(ScriptValue* left, ScriptValue* right) {
  switch (left->Kind()) {
    case KIND_REAL:
    case KIND_BOOL:
      left->real += ScriptValue_ToReal(right);
      break;
    case KIND_STRING:
      // Numbers are not turned into text: a string takes only another string, and number kinds get
      // a message of their own.
      if (right->Kind() == KIND_STRING)
        JoinStrings(left, right);
      else if (IsNumberKind(right->Kind()))
        RunError_Fatal("unable to add a number to string");
      else
        ScriptValue_ReportTypeError("+=", left, right);
      break;
    case KIND_INT32:
      // A real 2.9 on the right adds 2, and an int64 on the right contributes only its low 32
      // bits.
      left->i32 = ApplyInt<int32_t, uint32_t>(kAdd, left->i32, ScriptValue_ToInt32(right));
      break;
    case KIND_INT64:
      left->i64 = ApplyInt<int64_t, uint64_t>(kAdd, left->i64, ScriptValue_ToInt64(right));
      break;
    default:
      ScriptValue_ReportTypeError("+=", left, right);
      break;
  }
  return left;
}

ScriptValue* ScriptValue_Add(ScriptValue* result, ScriptValue* left, ScriptValue* right) {
  // Two reals take the direct path. Other pairs go through AddAssign on a temporary, because it
  // changes its left side and ValueOpValue cannot join strings.
  if (left->Kind() == KIND_REAL && right->Kind() == KIND_REAL) return ValueOpValue(result, kAdd, left, right);
  ScriptValue tmp;
  ScriptValue_CopyFresh(&tmp, left);
  ScriptValue_AddAssign(&tmp, right);
  ScriptValue_CopyFresh(result, &tmp);
  ScriptValue_Release(&tmp);
  return result;
}

// The constant passes through double, which holds each int32_t exactly, so no digits are lost on
// the way.
ScriptValue* ScriptValue_AddInt(ScriptValue* result, ScriptValue* left, int32_t right) {
  return AddConstant(result, left, right);
}
// The float is widened as it stands, so adding 0.1f to a real adds about 0.100000001490116.
ScriptValue* ScriptValue_AddFloat(ScriptValue* result, ScriptValue* left, float right) {
  return AddConstant(result, left, right);
}
ScriptValue* ScriptValue_AddReal(ScriptValue* result, ScriptValue* left, double right) {
  return AddConstant(result, left, right);
}
// The side the constant stands on matters: 1 plus the string "5" converts the text and gives the
// real 6, while the string "5" plus 1 is an error in AddConstant.
ScriptValue* ScriptValue_IntAdd(ScriptValue* result, int32_t left, ScriptValue* right) {
  return RealOpValue(result, kAdd, left, right);
}
ScriptValue* ScriptValue_FloatAdd(ScriptValue* result, float left, ScriptValue* right) {
  return RealOpValue(result, kAdd, left, right);
}
ScriptValue* ScriptValue_RealAdd(ScriptValue* result, double left, ScriptValue* right) {
  return RealOpValue(result, kAdd, left, right);
}

// Strings have no subtraction: a string on the left is reported, while one on the right is read as
// a number.
ScriptValue* ScriptValue_Sub(ScriptValue* result, ScriptValue* left, ScriptValue* right) {
  return ValueOpValue(result, kSub, left, right);
}
ScriptValue* ScriptValue_SubInt(ScriptValue* result, ScriptValue* left, int32_t right) {
  return ValueOpReal(result, kSub, left, right);
}
// A real left subtracts the full constant, an int32 left its whole part: 5 minus 2.9 gives 3.
ScriptValue* ScriptValue_SubFloat(ScriptValue* result, ScriptValue* left, float right) {
  return ValueOpReal(result, kSub, left, right);
}
ScriptValue* ScriptValue_SubReal(ScriptValue* result, ScriptValue* left, double right) {
  return ValueOpReal(result, kSub, left, right);
}
ScriptValue* ScriptValue_IntSub(ScriptValue* result, int32_t left, ScriptValue* right) {
  return RealOpValue(result, kSub, left, right);
}
ScriptValue* ScriptValue_FloatSub(ScriptValue* result, float left, ScriptValue* right) {
  return RealOpValue(result, kSub, left, right);
}
ScriptValue* ScriptValue_RealSub(ScriptValue* result, double left, ScriptValue* right) {
  return RealOpValue(result, kSub, left, right);
}

// Two int32 values wrap: 65536 * 65536 gives 0, where reals give 4294967296.
ScriptValue* ScriptValue_Mul(ScriptValue* result, ScriptValue* left, ScriptValue* right) {
  return ValueOpValue(result, kMul, left, right);
}
ScriptValue* ScriptValue_MulInt(ScriptValue* result, ScriptValue* left, int32_t right) {
  return ValueOpReal(result, kMul, left, right);
}
// With an int32 left the factor is truncated first, so 10 times 2.5 gives 20; with a real left it
// gives 25.
ScriptValue* ScriptValue_MulReal(ScriptValue* result, ScriptValue* left, double right) {
  return ValueOpReal(result, kMul, left, right);
}
ScriptValue* ScriptValue_IntMul(ScriptValue* result, int32_t left, ScriptValue* right) {
  return RealOpValue(result, kMul, left, right);
}
ScriptValue* ScriptValue_RealMul(ScriptValue* result, double left, ScriptValue* right) {
  return RealOpValue(result, kMul, left, right);
}

// Two integers give an integer and report a zero divisor; a real left gives 3.5 for 7 / 2 and an
// infinity for 7 / 0.
ScriptValue* ScriptValue_Div(ScriptValue* result, ScriptValue* left, ScriptValue* right) {
  return ValueOpValue(result, kDiv, left, right);
}
// An integer left truncates the divisor before the zero test, so a divisor of 0.5 counts as 0 and
// is reported.
ScriptValue* ScriptValue_DivReal(ScriptValue* result, ScriptValue* left, double right) {
  return ValueOpReal(result, kDiv, left, right);
}
// Computed in reals whatever kind right has: 1 divided by an int32 4 gives 0.25.
ScriptValue* ScriptValue_RealDiv(ScriptValue* result, double left, ScriptValue* right) {
  return RealOpValue(result, kDiv, left, right);
}

static ScriptValue* Step(ScriptValue* result, ScriptValue* value, int delta, const char* op) {
  // The old value is saved before value changes, since a postfix step yields what was there
  // before. The two must be different records, or the step would change the saved copy too.
  ScriptValue_CopyFresh(result, value);
  switch (value->Kind()) {
    case KIND_REAL:
    case KIND_BOOL:
      value->real += delta;
      break;
    case KIND_INT32:
      // The step wraps at the ends of the range: INT32_MAX plus 1 becomes INT32_MIN.
      value->i32 = ApplyInt<int32_t, uint32_t>(kAdd, value->i32, delta);
      break;
    case KIND_INT64:
      value->i64 = ApplyInt<int64_t, uint64_t>(kAdd, value->i64, delta);
      break;
    default:
      // The report prints two operands, so the single one is passed for both sides; value itself
      // stays as it was.
      ScriptValue_ReportTypeError(op, value, value);
      break;
  }
  return result;
}

ScriptValue* ScriptValue_PostIncrement(ScriptValue* result, ScriptValue* value) { return Step(result, value, 1, "++"); }
ScriptValue* ScriptValue_PostDecrement(ScriptValue* result, ScriptValue* value) {
  return Step(result, value, -1, "--");
}

void ScriptValue_ReportTypeError(const char* op, ScriptValue* left, ScriptValue* right) {
  // The builders own the printed texts, so they must outlive the call that reads their c_str
  // pointers.
  TextBuilder lhs;
  TextBuilder rhs;
  lhs.AppendValue(left);
  rhs.AppendValue(right);
  RunError_Fatal("invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)", op, lhs.c_str(), left->Kind(), rhs.c_str(),
                 right->Kind());
}

TextBuilder::~TextBuilder() { Code_Free(text); }

TextBuilder& TextBuilder::AppendText(const char* s) {
  if (s == nullptr) return *this;
  // needed counts the NUL, while length does not.
  int64_t needed = static_cast<int64_t>(strlen(s)) + 1;
  // One byte more than strictly needed is kept spare: with capacity 10 and length 5, "abc" needs 4
  // and fits, but "abcd" needs 5 and makes the block grow.
  if (static_cast<int64_t>(capacity) - length - 1 < needed) {
    // An empty builder given "hello" needs 6 and gets 9 bytes. Ten more characters need 11: 9 * 3
    // / 2 = 13 is below 5 + 11, so the block becomes 16 * 3 / 2 = 24.
    int64_t grown = (capacity != 0 ? capacity : needed) * 3 / 2;
    if (grown < length + needed) grown = (length + needed) * 3 / 2;
    if (grown > INT32_MAX) return *this;  // a text this long is refused, not wrapped
    char* block = static_cast<char*>(Code_Alloc(static_cast<std::size_t>(grown)));
    // The old block is still in place here, so a failed allocation drops only the new piece.
    if (block == nullptr) return *this;
    if (text != nullptr) memcpy(block, text, static_cast<std::size_t>(capacity));
    Code_Free(text);
    text = block;
    capacity = static_cast<int32_t>(grown);
  }
  // The NUL is copied too but left out of length, so the next append starts on it and overwrites
  // it.
  memcpy(text + length, s, static_cast<std::size_t>(needed));
  length += static_cast<int32_t>(needed - 1);
  return *this;
}

TextBuilder& TextBuilder::AppendValue(ScriptValue* v) {
  PrintBuffer scratch;
  PrintBuffer_Init(&scratch, kShortPrintCapacity);
  ScriptValue_ToText(&scratch, v);
  // AppendText copies the printed form, so the scratch block can be freed right after.
  AppendText(scratch.start);
  PrintBuffer_FreeBlock(&scratch);
  return *this;
}
