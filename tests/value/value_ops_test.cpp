// Arithmetic operators of compiled code.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>
#include <cstdint>

#include "core/memory_manager.h"
#include "support/run_error_capture.h"
#include "value/value_ops.h"
#include "value_test_util.h"

namespace {

// For outputs that may end up holding a string or an array and so must give back a reference;
// plain numbers go into a bare ScriptValue.
struct Result : Held {};

TEST(ValueOps, NumericResultsByLeftKind) {
  RunErrorCapture errors;
  Held four, three;
  SetText(four, "4");
  SetText(three, "3");
  struct Case {
    const char* name;
    ScriptValue result;
    uint32_t kind;
    // Bool results are checked here as well because a bool keeps its value in the real field.
    double real;  // for real and bool results
    int64_t integer;  // for integer results
  };
  ScriptValue l, r, out;
  std::vector<Case> cases;
  // Each operator returns the address of its result. The value is copied at once, since the next
  // call writes to the same out.
  auto push = [&](const char* name, ScriptValue* res, uint32_t kind, double real, int64_t integer) {
    cases.push_back({name, *res, kind, real, integer});
  };
  l = Real(2);
  push("real + int constant", ScriptValue_AddInt(&out, &l, 3), KIND_REAL, 5, 0);
  l = Int32(7), r = Real(2);
  // Between two values the left kind decides the kind of the result, so int32 7 divided by real 2
  // is int32 3.
  push("int32 / value", ScriptValue_Div(&out, &l, &r), KIND_INT32, 0, 3);
  l = Int64(-7), r = Int32(2);
  // Integer division rounds toward zero: -7 / 2 gives -3, not -4.
  push("int64 / value", ScriptValue_Div(&out, &l, &r), KIND_INT64, 0, -3);
  push("constant - string", ScriptValue_IntSub(&out, 10, &four.v), KIND_REAL, 6, 0);
  l = Real(5);
  push("real + string", ScriptValue_Add(&out, &l, &three.v), KIND_REAL, 8, 0);
  l = Int32(6);
  push("int32 * string", ScriptValue_Mul(&out, &l, &three.v), KIND_INT32, 0, 18);
  l = Bool(true);
  // The product is not reduced to 0 or 1: the kind stays bool while the stored value becomes 3.
  push("bool * constant stays bool", ScriptValue_MulInt(&out, &l, 3), KIND_BOOL, 3, 0);
  l = Int32(INT32_MAX), r = Int32(1);
  push("int32 wraps", ScriptValue_Add(&out, &l, &r), KIND_INT32, 0, INT32_MIN);
  l = Int32(10);
  // The constant is truncated before the addition: 10 + -2 = 8, whereas truncating the sum 7.3
  // would give 7.
  push("int32 + float constant truncates", ScriptValue_AddFloat(&out, &l, -2.7f), KIND_INT32, 0, 8);
  l = Int64(10);
  push("int64 + real constant truncates", ScriptValue_AddReal(&out, &l, 2.9), KIND_INT64, 0, 12);
  l = Int32(5);
  push("int32 - int constant", ScriptValue_SubInt(&out, &l, 7), KIND_INT32, 0, -2);
  l = Int32(9);
  // Again the right side is truncated first: 9 * 2 = 18, not 22 from 22.5.
  push("int32 * real constant truncates right", ScriptValue_MulReal(&out, &l, 2.5), KIND_INT32, 0, 18);
  l = Real(1);
  // Dividing a real by zero gives infinity and no message; the integer kinds report it instead.
  push("real / real constant by zero", ScriptValue_DivReal(&out, &l, 0.0), KIND_REAL, INFINITY, 0);
  push("real constant / value", ScriptValue_RealDiv(&out, 9.0, &three.v), KIND_REAL, 3, 0);
  push("float constant + value", ScriptValue_FloatAdd(&out, 0.5f, &four.v), KIND_REAL, 4.5, 0);
  push("real constant * value", ScriptValue_RealMul(&out, 0.5, &four.v), KIND_REAL, 2, 0);
  l = Int32(3);
  // A constant on the left makes the result real, even when both sides are integers.
  push("int constant * value is real", ScriptValue_IntMul(&out, 2, &l), KIND_REAL, 6, 0);
  l = Real(1.5);
  push("value - float constant", ScriptValue_SubFloat(&out, &l, 0.5f), KIND_REAL, 1, 0);
  l = Real(1.5);
  push("value - real constant", ScriptValue_SubReal(&out, &l, 0.25), KIND_REAL, 1.25, 0);
  l = Int64(1);
  push("real constant - value", ScriptValue_RealSub(&out, 0.5, &l), KIND_REAL, -0.5, 0);
  push("float constant - value", ScriptValue_FloatSub(&out, 1.5f, &l), KIND_REAL, 0.5, 0);
  push("real constant + value", ScriptValue_RealAdd(&out, 1.5, &l), KIND_REAL, 2.5, 0);
  push("int constant + value", ScriptValue_IntAdd(&out, 2, &l), KIND_REAL, 3, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.kind, c.result.kind);
    if (c.kind == KIND_REAL || c.kind == KIND_BOOL)
      EXPECT_EQ(c.real, c.result.real);
    else if (c.kind == KIND_INT32)
      EXPECT_EQ(c.integer, c.result.i32);
    else
      EXPECT_EQ(c.integer, c.result.i64);
  }
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

TEST(ValueOps, ResultKeepsTheLeftFlagsAndKindWord) {
  ScriptValue l = Real(1);
  l.flags = 7;
  // A mark is an extra bit in the kind word. It must not keep the value from being treated as a
  // real, and it must reach the result together with the flags.
  l.kind |= KIND_MARK_LIST;
  ScriptValue r = Real(2), out;
  ScriptValue_Add(&out, &l, &r);
  EXPECT_EQ(7u, out.flags);
  EXPECT_EQ(l.kind, out.kind);
  EXPECT_EQ(3.0, out.real);
  ScriptValue_Sub(&out, &l, &r);
  EXPECT_EQ(l.kind, out.kind);
}

TEST(ValueOps, StringMinusConstantIsATypeError) {
  RunErrorCapture errors;
  Held four;
  SetText(four, "4");
  Result out;
  // The refused operation still sets out: it becomes a second reference to the left string. The
  // message gives the constant type 0 because it is printed as a real.
  ScriptValue_SubInt(&out.v, &four.v, 1);
  EXPECT_EQ(std::vector<std::string>{"invalid type for -= lhs=4 (type=1), rhs=1 (type=0)"}, errors.Messages());
  EXPECT_STREQ("4", ScriptValue_GetText(&out.v));
  EXPECT_EQ(2, four->str->refCount);  // four and out: the temporary gave its reference back
}

TEST(ValueOps, TypeErrorPrintsAnArrayOperand) {
  RunErrorCapture errors;
  Held a;
  Put(a, 0, 0, 1);
  Put(a, 0, 1, 2);
  Result out;
  ScriptValue r = Real(0.5);
  ScriptValue_Mul(&out.v, &a.v, &r);
  // The message prints an array row by row in braces, and a real with a fraction gets two
  // decimals.
  EXPECT_EQ(std::vector<std::string>{"invalid type for *= lhs={ { 1,2 },  } (type=2), rhs=0.50 (type=0)"},
            errors.Messages());
  // The result shares the left array; nothing was copied or multiplied.
  EXPECT_EQ(a->arr, out->arr);
}

TEST(ValueOps, StringJoin) {
  RunErrorCapture errors;
  Held ab, cd, other;
  SetText(ab, "ab");
  SetText(cd, "cd");
  // other now shares the holder of ab, so appending to ab has to build a new holder or other would
  // change too.
  ScriptValue_Assign(&other.v, &ab.v);
  // Kept just to compare addresses. other keeps this holder alive, so the joined string cannot be
  // given the same address.
  RefString* old = ab->str;
  ScriptValue_AddAssign(&ab.v, &cd.v);
  EXPECT_STREQ("abcd", ScriptValue_GetText(&ab.v));
  EXPECT_NE(old, ab->str);
  EXPECT_EQ(4, ab->str->length);
  EXPECT_STREQ("ab", ScriptValue_GetText(&other.v));
  EXPECT_EQ(1, other->str->refCount);

  Result joined;
  ScriptValue_Add(&joined.v, &other.v, &cd.v);
  EXPECT_STREQ("abcd", ScriptValue_GetText(&joined.v));
  EXPECT_STREQ("ab", ScriptValue_GetText(&other.v));

  // The old text is needed for both halves of the result, so it must not be released before the
  // join is complete.
  ScriptValue_AddAssign(&cd.v, &cd.v);  // both sides one holder
  EXPECT_STREQ("cdcd", ScriptValue_GetText(&cd.v));

  Held empty;
  SetText(empty, nullptr);
  // A missing text counts as empty when the other side has one; two missing texts leave the text
  // missing, not empty.
  ScriptValue_AddAssign(&empty.v, &cd.v);
  EXPECT_STREQ("cdcd", ScriptValue_GetText(&empty.v));
  Held none1, none2;
  SetText(none1, nullptr);
  SetText(none2, nullptr);
  ScriptValue_AddAssign(&none1.v, &none2.v);
  EXPECT_EQ(KIND_STRING, none1->kind);
  EXPECT_EQ(nullptr, ScriptValue_GetText(&none1.v));
  EXPECT_TRUE(errors.Empty());
}

TEST(ValueOps, StringWithNumbersAndOtherKinds) {
  RunErrorCapture errors;
  Held ab;
  SetText(ab, "ab");
  Result out;
  ScriptValue_AddInt(&out.v, &ab.v, 1);
  // Adding a number to a string has its own message, and the result is the string unchanged.
  EXPECT_EQ(std::vector<std::string>{"unable to add a number to string"}, errors.Messages());
  EXPECT_STREQ("ab", ScriptValue_GetText(&out.v));

  // The in-place form refuses each number kind, bool included, and leaves the string alone.
  for (ScriptValue number : {Real(1), Bool(false), Int32(2), Int64(3)}) {
    errors.Clear();
    ScriptValue_AddAssign(&ab.v, &number);
    EXPECT_EQ(std::vector<std::string>{"unable to add a number to string"}, errors.Messages());
    EXPECT_STREQ("ab", ScriptValue_GetText(&ab.v));
  }
  errors.Clear();
  ScriptValue undefined = Undefined();
  // Undefined is not one of the number kinds, so this gives the general message that prints both
  // operands.
  ScriptValue_AddAssign(&ab.v, &undefined);
  EXPECT_EQ(std::vector<std::string>{"invalid type for += lhs=ab (type=1), rhs=undefined (type=5)"},
            errors.Messages());
}

// The message of an invalid operation prints both values through scratch blocks of the runner's
// memory: every one is given back, however often the message is made.
TEST(ValueOps, TheMessageOfAnInvalidOperationGivesItsScratchMemoryBack) {
  RunErrorCapture errors;
  Held ab;
  SetText(ab, "ab");
  ScriptValue undefined = Undefined();
  // One message is made before counting, so memory set up once and kept for later does not look
  // like a leak.
  ScriptValue_AddAssign(&ab.v, &undefined);
  ASSERT_FALSE(errors.Empty());
  int64_t before = 0, free = 0;
  // Pool 4 holds the 128-byte blocks; just the first count is compared, and free is there because
  // the call needs a place for it.
  MemoryManager_PoolCounts(4, &before, &free);
  for (int i = 0; i < 10; ++i) ScriptValue_AddAssign(&ab.v, &undefined);
  int64_t after = 0;
  MemoryManager_PoolCounts(4, &after, &free);
  EXPECT_EQ(before, after) << "blocks of 128 bytes still held after ten messages";
  EXPECT_STREQ("ab", ScriptValue_GetText(&ab.v));
  // One message from before the count and ten from the loop.
  EXPECT_EQ(11u, errors.Messages().size());
}

TEST(ValueOps, UndefinedPassesAdditionOfAConstantOnly) {
  RunErrorCapture errors;
  ScriptValue u = Undefined(), out;
  // Adding a constant to undefined gives undefined without a message. Multiplying by a constant,
  // or adding the same 1 as a value, reports an invalid type.
  ScriptValue_AddInt(&out, &u, 1);
  EXPECT_EQ(KIND_UNDEFINED, out.kind);
  EXPECT_TRUE(errors.Empty());
  ScriptValue_MulInt(&out, &u, 1);
  EXPECT_EQ(KIND_UNDEFINED, out.kind);
  EXPECT_EQ(std::vector<std::string>{"invalid type for *= lhs=undefined (type=5), rhs=1 (type=0)"}, errors.Messages());
  errors.Clear();
  ScriptValue one = Real(1);
  ScriptValue_Add(&out, &u, &one);
  EXPECT_EQ(std::vector<std::string>{"invalid type for += lhs=undefined (type=5), rhs=1 (type=0)"}, errors.Messages());
}

TEST(ValueOps, ConstantOnTheLeftConvertsTheRight) {
  RunErrorCapture errors;
  ScriptValue unset = Unset(), out;
  // The right side is converted to a real first: an unset value is reported and counts as 0, so
  // the result is 10 - 0.
  ScriptValue_IntSub(&out, 10, &unset);
  EXPECT_EQ(KIND_REAL, out.kind);
  EXPECT_EQ(10.0, out.real);
  EXPECT_EQ(std::vector<std::string>{"REAL argument is unset"}, errors.Messages());
  Held a;
  Put(a, 0, 0, 4);
  // An array stands for its first element, so this is 2 * 4.
  ScriptValue_RealMul(&out, 2.0, &a.v);
  EXPECT_EQ(8.0, out.real);
}

TEST(ValueOps, IntegerDivisionByZeroReportsAndGivesZero) {
  RunErrorCapture errors;
  struct Case {
    ScriptValue left, right;
  };
  // The divisor is converted to the left integer kind before the test for zero. The real 0.5
  // therefore becomes 0, and 7 / 0.5 is reported instead of giving 14.
  const Case cases[] = {
      {Int32(7), Int32(0)}, {Int32(7), Real(0.5)}, {Int64(7), Int64(0)}, {Int64(INT64_MIN), Real(0)}};
  for (Case c : cases) {
    errors.Clear();
    ScriptValue out;
    ScriptValue_Div(&out, &c.left, &c.right);
    // A failed division still writes its result: 0 in the kind of the left side.
    EXPECT_EQ(c.left.kind, out.kind);
    EXPECT_EQ(0, out.Kind() == KIND_INT32 ? out.i32 : out.i64);
    EXPECT_EQ(std::vector<std::string>{"divide by zero"}, errors.Messages());
  }
}

TEST(ValueOps, MostNegativeDividedByMinusOneWraps) {
  RunErrorCapture errors;
  ScriptValue l32 = Int32(INT32_MIN), l64 = Int64(INT64_MIN), m1 = Int32(-1), out;
  // The true quotient, 2147483648, is one more than an int32 can hold, and dividing directly is
  // undefined in C++. The operator must therefore handle -1 itself; it gives INT32_MIN again,
  // without a message.
  ScriptValue_Div(&out, &l32, &m1);
  EXPECT_EQ(INT32_MIN, out.i32);
  ScriptValue_Div(&out, &l64, &m1);
  EXPECT_EQ(INT64_MIN, out.i64);
  // The real constant -1.0 becomes the integer -1 and needs the same care.
  ScriptValue_DivReal(&out, &l32, -1.0);
  EXPECT_EQ(INT32_MIN, out.i32);
  EXPECT_TRUE(errors.Empty());
}

TEST(ValueOps, PostIncrementAndDecrement) {
  RunErrorCapture errors;
  ScriptValue v = Int32(INT32_MAX), out;
  // out receives the value from before the step and v the new one, which wraps from INT32_MAX to
  // INT32_MIN; the decrement below wraps back.
  ScriptValue_PostIncrement(&out, &v);
  EXPECT_EQ(INT32_MAX, out.i32);
  EXPECT_EQ(INT32_MIN, v.i32);
  ScriptValue_PostDecrement(&out, &v);
  EXPECT_EQ(INT32_MIN, out.i32);
  EXPECT_EQ(INT32_MAX, v.i32);

  ScriptValue r = Real(1.5);
  ScriptValue_PostDecrement(&out, &r);
  EXPECT_EQ(1.5, out.real);
  EXPECT_EQ(0.5, r.real);
  ScriptValue b = Bool(true);
  // A bool counts up like a real, so true becomes 2.0 and keeps its kind.
  ScriptValue_PostIncrement(&out, &b);
  EXPECT_EQ(KIND_BOOL, b.kind);
  EXPECT_EQ(2.0, b.real);
  ScriptValue l = Int64(-1);
  ScriptValue_PostIncrement(&out, &l);
  EXPECT_EQ(0, l.i64);
  EXPECT_TRUE(errors.Empty());

  Held s;
  SetText(s, "x");
  Result copy;
  // A string cannot be stepped. The message shows the same value on both sides, and the copy is
  // still handed out.
  ScriptValue_PostDecrement(&copy.v, &s.v);
  EXPECT_EQ(std::vector<std::string>{"invalid type for -- lhs=x (type=1), rhs=x (type=1)"}, errors.Messages());
  EXPECT_STREQ("x", ScriptValue_GetText(&s.v));
  EXPECT_STREQ("x", ScriptValue_GetText(&copy.v));
  errors.Clear();
  ScriptValue u = Undefined();
  // Stepping undefined is reported, unlike adding the constant 1 to it.
  ScriptValue_PostIncrement(&out, &u);
  EXPECT_EQ(std::vector<std::string>{"invalid type for ++ lhs=undefined (type=5), rhs=undefined (type=5)"},
            errors.Messages());
}

}  // namespace
