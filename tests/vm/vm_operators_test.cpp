// The interpreter's operator instructions: results by operand types, the error texts, and the
// quotient and remainder of the most negative integers by -1.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "support/run_error_capture.h"
#include "vm_support.h"

namespace {

std::string TextOf(const ScriptValue& v) { return v.Kind() == KIND_STRING && v.str && v.str->text ? v.str->text : "?"; }

TEST(VmOperators, IntegerResultsByPair) {
  RunErrorCapture errors;
  const struct {
    const char* op;
    int32_t left, right, want;
  } rows[] = {
      {"div.i.i", -7, 2, -3},          {"rem.i.i", -7, 2, -3},        {"mod.i.i", -7, 2, -1},
      {"add.i.i", INT_MAX, 1, INT_MIN}, {"sub.i.i", INT_MIN, 1, INT_MAX}, {"mul.i.i", 65536, 65536, 0},
      {"and.i.i", 12, 10, 8},          {"or.i.i", 12, 10, 14},        {"xor.i.i", 12, 10, 6},
      {"shl.i.i", 1, 33, 2},           {"shr.i.i", -8, 1, -4},
      // The most negative int by -1 wraps, and its remainder is 0; nothing traps.
      {"div.i.i", INT_MIN, -1, INT_MIN}, {"rem.i.i", INT_MIN, -1, INT_MIN}, {"mod.i.i", INT_MIN, -1, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.op);
    HandlerStack s;
    s.PushI(r.left);
    s.PushI(r.right);
    s.Run(r.op);
    ASSERT_EQ(s.Depth(), 4u);
    EXPECT_EQ(s.Top<int32_t>(), r.want);
  }
  EXPECT_TRUE(errors.Empty());
}

TEST(VmOperators, LongResultsAndTheirWraps) {
  RunErrorCapture errors;
  const struct {
    const char* op;
    int64_t left, right, want;
  } rows[] = {
      {"div.l.l", LLONG_MIN, -1, LLONG_MIN}, {"rem.l.l", LLONG_MIN, -1, LLONG_MIN}, {"mod.l.l", LLONG_MIN, -1, 0},
      {"add.l.l", LLONG_MAX, 1, LLONG_MIN},  {"shl.l.l", 1, 64, 0},                 {"shr.l.l", -1, 70, -1},
      {"mul.l.l", 1LL << 40, 1 << 20, 1LL << 60},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.op);
    HandlerStack s;
    s.PushL(r.left);
    s.PushL(r.right);
    s.Run(r.op);
    ASSERT_EQ(s.Depth(), 8u);
    EXPECT_EQ(s.Top<int64_t>(), r.want);
  }
  EXPECT_TRUE(errors.Empty());
}

TEST(VmOperators, DoubleResults) {
  RunErrorCapture errors;
  const struct {
    const char* op;
    double left, right, want;
  } rows[] = {
      {"rem.d.d", 7.9, 2.5, 3.0},  {"mod.d.d", -7.0, 2.0, -1.0}, {"mod.d.d", 7.5, 2.0, 1.5},
      {"div.d.d", 1.0, 0.0, INFINITY}, {"sub.d.d", 1.0, 0.25, 0.75}, {"and.d.d", 7.9, 3.2, 3.0},
      {"shr.d.d", 64.0, 2.0, 16.0}, {"shr.d.d", -1.0, 60.0, 18446744073709551615.0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.op);
    HandlerStack s;
    s.PushD(r.left);
    s.PushD(r.right);
    s.Run(r.op);
    ASSERT_EQ(s.Depth(), 8u);
    EXPECT_EQ(s.Top<double>(), r.want);
  }
  EXPECT_TRUE(errors.Empty());
}

TEST(VmOperators, ValuesGiveValues) {
  RunErrorCapture errors;
  {
    // An int32 value 2 (left) and a real 0.5 give the real 2.5.
    HandlerStack s;
    ScriptValue two;
    ScriptValue_InitInt32(&two, 2);
    s.PushV(two);
    s.PushReal(0.5);
    s.Run("add.v.v");
    ASSERT_EQ(s.Depth(), 16u);
    EXPECT_EQ(s.TopValue().Kind(), KIND_REAL);
    EXPECT_EQ(s.TopValue().real, 2.5);
  }
  {
    // Two strings: a new string holding both; the inputs lose their references.
    HandlerStack s;
    s.PushStringValue("ab");
    s.PushStringValue("cd");
    s.Run("add.v.v");
    ASSERT_EQ(s.Depth(), 16u);
    EXPECT_EQ(TextOf(s.TopValue()), "abcd");
    EXPECT_EQ(s.TopValue().str->refCount, 1);
    s.DropValue();
  }
  {
    // A real 3 times a string repeats it; a count of -1 gives the empty string.
    for (double count : {3.0, -1.0}) {
      HandlerStack s;
      s.PushReal(count);
      s.PushStringValue("ab");
      s.Run("mul.v.v");
      EXPECT_EQ(TextOf(s.TopValue()), count > 0 ? "ababab" : "");
      s.DropValue();
    }
  }
  {
    // An int item with a value operand gives a value.
    HandlerStack s;
    s.PushI(5);
    s.PushReal(2.0);
    s.Run("mul.v.i");
    EXPECT_EQ(s.TopValue().Kind(), KIND_REAL);
    EXPECT_EQ(s.TopValue().real, 10.0);
  }
  EXPECT_TRUE(errors.Empty());
}

TEST(VmOperators, ErrorTexts) {
  const struct {
    const char* op;
    int leftKind, rightKind;  // -1 a double item, -2 a string item, otherwise a value of that kind
    const char* message;
  } rows[] = {
      {"add.s.d", -1, -2, "DoAdd :: Execution Error"},
      {"add.v.v", KIND_REAL, KIND_ARRAY, "DoAdd :1: illegal array use"},
      {"add.v.v", KIND_UNDEFINED, KIND_REAL, "DoAdd :2: undefined value"},
      {"add.v.v", KIND_REAL, KIND_NULL, "DoAdd :1: Malformed variable"},
      {"sub.s.d", -1, -2, "DoSub :: Execution Engine - Cannot operate on string type"},
      {"sub.v.v", KIND_REAL, KIND_STRING, "DoSub :: Execution Engine - Cannot operate on string type"},
      {"sub.d.d", KIND_REAL, KIND_REAL, nullptr},
      {"mul.v.v", KIND_ARRAY, KIND_REAL, "Variable is malformed"},
      {"mul.v.v", KIND_REAL, KIND_ARRAY, "illegal array use"},
      {"div.v.v", KIND_REAL, KIND_STRING, "DoDiv :1: Execution Engine - Cannot operate on string type"},
      {"div.v.v", KIND_STRING, KIND_REAL, "DoDiv :: Execution Engine - Cannot operate on string type"},
      {"div.v.v", KIND_REAL, KIND_PTR, "DoDiv :1: illegal pointer use"},
      {"and.v.v", KIND_STRING, KIND_REAL, "DoAnd :2: Execution Engine - Cannot operate on string type"},
      {"or.d.s", -2, -1, "DoOr :2: Execution Engine - Cannot operate on string type"},
      {"or.s.d", -1, -2, "DoOr :: Execution Engine - Cannot operate on string type"},
      {"xor.s.d", -1, -2, "DoXor :1: Execution Engine - Cannot operate on string type"},
      {"shl.s.d", -1, -2, "DoShl :: Execution Engine - Cannot operate on string type"},
      {"shl.v.v", KIND_ARRAY, KIND_REAL, "DoShl :2: illegal array use"},
      {"shr.v.v", KIND_REAL, KIND_UNDEFINED, "DoShr :1: undefined value"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.op);
    RunErrorCapture errors;
    HandlerStack s;
    RefArray* array = nullptr;
    for (int kind : {r.leftKind, r.rightKind}) {
      if (kind == -1) {
        s.PushD(1.0);
      } else if (kind == -2) {
        s.PushS("x");
      } else if (kind == KIND_STRING) {
        s.PushStringValue("x");
      } else {
        ScriptValue v;
        ScriptValue_InitReal(&v, 1.0);
        v.kind = static_cast<uint32_t>(kind);
        if (kind == KIND_ARRAY) v.arr = array = nullptr;
        if (kind == KIND_PTR) v.ptr = nullptr;
        s.PushV(v);
      }
    }
    s.Run(r.op);
    if (r.message) {
      ASSERT_FALSE(errors.Empty());
      EXPECT_EQ(errors.Messages().front(), r.message);
      EXPECT_TRUE(s.ctx.stopped);
    } else {
      EXPECT_TRUE(errors.Empty());
    }
  }
}

// The string forms: two strings added join, a number times a string repeats it, whether the
// strings come as string items or as values.
TEST(VmOperators, StringsJoinAndRepeatAsItemsAndAsValues) {
  const struct {
    const char* op;
    double count;       // the left operand when it is a number, else 0
    const char* left;   // the left string, or null when the left is the number
    const char* right;
    bool items;         // string items (else values); a number item is a double
    const char* result;
  } rows[] = {
      {"add.s.s", 0, "ab", "cd", true, "abcd"},  {"mul.s.d", 3, nullptr, "ab", true, "ababab"},
      {"add.v.v", 0, "ab", "cd", false, "abcd"}, {"mul.v.v", 2, nullptr, "q", false, "qq"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.op);
    RunErrorCapture errors;
    HandlerStack s;
    if (r.left && r.items) s.PushS(r.left);
    if (r.left && !r.items) s.PushStringValue(r.left);
    if (!r.left && r.items) s.PushD(r.count);
    if (!r.left && !r.items) s.PushReal(r.count);
    if (r.items) s.PushS(r.right);
    else s.PushStringValue(r.right);
    s.Run(r.op);
    ASSERT_TRUE(errors.Empty()) << errors.Last();
    if (r.items) {
      ASSERT_EQ(s.Depth(), sizeof(RefString*));
      ASSERT_NE(s.Top<RefString*>(), nullptr);
      EXPECT_STREQ(s.Top<RefString*>()->text, r.result);
      s.DropString();
    } else {
      ASSERT_EQ(s.Depth(), 16u);
      ASSERT_EQ(s.TopValue().Kind(), KIND_STRING);
      const ScriptValue v = s.TopValue();
      EXPECT_STREQ(ScriptValue_GetText(&v), r.result);
      s.DropValue();
    }
  }
}

TEST(VmOperators, DivisionByZeroTexts) {
  const struct {
    const char* op;
    double right;
    const char* message;
  } rows[] = {
      {"rem.d.d", 0.75, "DoRem :: Divide by zero"},
      {"rem.d.d", -0.99, "DoRem :: Divide by zero"},
      {"rem.d.d", 1.0, nullptr},
      {"mod.d.d", 1e-11, "DoMod :: Divide by zero"},
      {"mod.d.d", 1e-9, nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.op);
    RunErrorCapture errors;
    HandlerStack s;
    s.PushD(7.0);
    s.PushD(r.right);
    s.Run(r.op);
    if (r.message)
      EXPECT_EQ(errors.Last(), r.message);
    else
      EXPECT_TRUE(errors.Empty());
  }
  for (const char* op : {"div.i.i", "rem.i.i", "mod.i.i"}) {
    RunErrorCapture errors;
    HandlerStack s;
    s.PushI(7);
    s.PushI(0);
    s.Run(op);
    EXPECT_EQ(errors.Last(), std::string(op[0] == 'd' ? "DoDiv" : op[0] == 'r' ? "DoRem" : "DoMod") + " :: Divide by zero");
  }
}

TEST(VmOperators, Comparisons) {
  RunErrorCapture errors;
  const struct {
    int kind;
    double left, right;
    int32_t want;
  } rows[] = {
      {3, 0.1 + 0.2, 0.3, 1}, {6, 1.00000000001, 1.0, 0}, {1, 1.0, 2.0, 1}, {2, 2.0, 2.0, 1},
      {4, 2.0, 2.0, 0},       {5, 1.0, 2.0, 0},           {6, 3.0, 2.0, 1},
  };
  for (const auto& r : rows) {
    HandlerStack s;
    s.PushD(r.left);
    s.PushD(r.right);
    s.Run("set.d.d mode=" + std::to_string(r.kind));
    ASSERT_EQ(s.Depth(), 4u);
    EXPECT_EQ(s.Top<int32_t>(), r.want) << r.kind << " " << r.left << " " << r.right;
  }
  for (int kind : {3, 4}) {
    HandlerStack s;
    ScriptValue u;
    ScriptValue_InitUndefined(&u);
    s.PushV(u);
    s.PushV(u);
    s.Run("set.v.v mode=" + std::to_string(kind));
    EXPECT_EQ(s.Top<int32_t>(), kind == 4 ? 1 : 0);
  }
  {
    // Strings byte by byte; a string without text equals the empty string.
    HandlerStack s;
    s.PushS("abc");
    s.PushS("abd");
    s.Run("set.s.s mode=1");
    EXPECT_EQ(s.Top<int32_t>(), 1);
    HandlerStack t;
    t.PushS(nullptr);
    t.PushS("");
    t.Run("set.s.s mode=3");
    EXPECT_EQ(t.Top<int32_t>(), 1);
  }
  {
    // A string without text sorts before any with text, on either side, and equals another
    // without text.
    const struct {
      const char *left, *right;
      int kind;
      int32_t want;
    } rows[] = {{nullptr, "a", 1, 1}, {nullptr, "a", 6, 0}, {"a", nullptr, 1, 0}, {"a", nullptr, 6, 1},
                {nullptr, "a", 3, 0}, {nullptr, nullptr, 3, 1}, {"", nullptr, 4, 0},  {nullptr, "a", 4, 1}};
    for (const auto& r : rows) {
      HandlerStack s;
      s.PushS(r.left);
      s.PushS(r.right);
      s.Run("set.s.s mode=" + std::to_string(r.kind));
      EXPECT_EQ(s.Top<int32_t>(), r.want) << (r.left ? r.left : "(none)") << " " << r.kind << " "
                                          << (r.right ? r.right : "(none)");
    }
  }
  EXPECT_TRUE(errors.Empty());
}

TEST(VmOperators, Conversions) {
  RunErrorCapture errors;
  {
    for (const char* text : {"true", "TRUE"}) {
      HandlerStack s;
      s.PushS(text);
      s.Run("conv.s.b");
      EXPECT_EQ(s.Top<int32_t>(), std::string(text) == "true" ? 1 : 0);
    }
  }
  {
    HandlerStack s;
    s.PushD(-2.7);
    s.Run("conv.d.i");
    EXPECT_EQ(s.Top<int32_t>(), -2);
  }
  {
    HandlerStack s;
    s.PushI(1);
    s.Run("conv.b.s");
    EXPECT_STREQ(s.Top<RefString*>()->text, "true");
    s.DropString();
  }
  {
    // A string without text converts to 0.
    HandlerStack s;
    s.PushS(nullptr);
    s.Run("conv.s.d");
    EXPECT_EQ(s.Top<double>(), 0.0);
    HandlerStack t;
    t.PushS(" 12.5kg");
    t.Run("conv.s.d");
    EXPECT_EQ(t.Top<double>(), 12.5);
    HandlerStack u;
    u.PushS("-42x");
    u.Run("conv.s.i");
    EXPECT_EQ(u.Top<int32_t>(), -42);
  }
  {
    HandlerStack s;
    s.PushL(5000000000LL);
    s.Run("conv.l.v");
    EXPECT_EQ(s.TopValue().Kind(), KIND_INT64);
    HandlerStack t;
    t.PushI(7);
    t.Run("conv.i.v");  // the dedicated form's shape, through the table's handler
    EXPECT_EQ(t.TopValue().Kind(), KIND_REAL);
    EXPECT_EQ(t.TopValue().real, 7.0);
    HandlerStack u;
    u.PushI(9);
    u.sp = VM_ConvIntToVariable(0, u.sp, nullptr, &u.ctx);
    EXPECT_EQ(u.Depth(), 16u);
    EXPECT_EQ(u.TopValue().real, 9.0);
  }
  EXPECT_TRUE(errors.Empty());
}

TEST(VmOperators, UnaryAndDiscard) {
  {
    RunErrorCapture errors;
    HandlerStack s;
    s.PushD(0.0);
    s.Run("neg.d");
    EXPECT_TRUE(std::signbit(s.Top<double>()));
    HandlerStack t;
    t.PushI(INT_MIN);
    t.Run("neg.i");
    EXPECT_EQ(t.Top<int32_t>(), INT_MIN);
    HandlerStack u;
    u.PushI(0);
    u.Run("not.b");
    EXPECT_EQ(u.Top<int32_t>(), 1);
    HandlerStack v;
    v.PushD(5.7);
    v.Run("not.d");
    EXPECT_EQ(v.Top<double>(), -6.0);
    EXPECT_TRUE(errors.Empty());
  }
  {
    RunErrorCapture errors;
    HandlerStack s;
    ScriptValue unset;
    ScriptValue_InitUnset(&unset);
    s.PushV(unset);
    s.Run("popz.v");
    EXPECT_EQ(errors.Last(), "DoPopNull : Could not find variable");
  }
  {
    RunErrorCapture errors;
    HandlerStack s;
    s.PushS("x");
    s.Run("neg.s");
    EXPECT_EQ(errors.Last(), "DoNeg :: Execution Engine - Cannot operate on string type");
    s.DropString();
  }
}

// Negation and the bitwise not of each stack type, and of a value of each kind: numbers give the
// number of their own kind, the kinds that are no number give their own error and leave the value.
TEST(VmOperators, UnaryOfEachStackTypeAndEachKindOfValue) {
  {
    RunErrorCapture errors;
    HandlerStack f;
    f.PushF(2.5f);
    f.Run("neg.f");
    EXPECT_EQ(f.Top<float>(), -2.5f);
    HandlerStack z;
    z.PushF(0.0f);
    z.Run("neg.f");
    EXPECT_TRUE(std::signbit(z.Top<float>()));
    HandlerStack l;
    l.PushL(5000000000LL);
    l.Run("neg.l");
    EXPECT_EQ(l.Top<int64_t>(), -5000000000LL);
    HandlerStack nf;
    nf.PushF(5.7f);
    nf.Run("not.f");
    EXPECT_EQ(nf.Top<float>(), -6.0f);
    HandlerStack ni;
    ni.PushI(5);
    ni.Run("not.i");
    EXPECT_EQ(ni.Top<int32_t>(), -6);
    HandlerStack nl;
    nl.PushL(5000000000LL);
    nl.Run("not.l");
    EXPECT_EQ(nl.Top<int64_t>(), ~5000000000LL);
    EXPECT_TRUE(errors.Empty());
  }
  ScriptValue real, truth, small, wide;
  ScriptValue_InitReal(&real, 2.5);
  ScriptValue_InitBool(&truth, true);
  ScriptValue_InitInt32(&small, 7);
  ScriptValue_InitInt64(&wide, 5000000000LL);
  const struct {
    const ScriptValue* value;
    uint32_t kind;
    double neg, bitNot;  // as the value's own kind reads them
  } numbers[] = {
      {&real, KIND_REAL, -2.5, -3},
      {&truth, KIND_BOOL, -1, -2},
      {&small, KIND_INT32, -7, -8},
      {&wide, KIND_INT64, -5000000000.0, double(~5000000000LL)},
  };
  auto read = [](const ScriptValue& v) {
    switch (v.Kind()) {
      case KIND_INT32: return double(v.i32);
      case KIND_INT64: return double(v.i64);
      default: return v.real;
    }
  };
  for (const auto& n : numbers) {
    SCOPED_TRACE(n.kind);
    RunErrorCapture errors;
    HandlerStack s;
    s.PushV(*n.value);
    s.Run("neg.v");
    EXPECT_EQ(s.TopValue().Kind(), n.kind);
    EXPECT_EQ(read(s.TopValue()), n.neg);
    HandlerStack t;
    t.PushV(*n.value);
    t.Run("not.v");
    EXPECT_EQ(t.TopValue().Kind(), n.kind);
    EXPECT_EQ(read(t.TopValue()), n.bitNot);
    EXPECT_TRUE(errors.Empty());
  }
  {
    RunErrorCapture errors;
    HandlerStack s;
    s.PushStringValue("x");
    s.Run("neg.v");
    EXPECT_EQ(errors.Last(), "DoNeg :1: Execution Engine - Cannot operate on string type");
    EXPECT_EQ(s.TopValue().Kind(), KIND_STRING);
    s.DropValue();
    HandlerStack t;
    t.PushStringValue("x");
    t.Run("not.v");
    EXPECT_EQ(errors.Last(), "DoNot :: Execution Engine - Cannot operate on string type");
    t.DropValue();
    HandlerStack u;
    u.PushS("x");
    u.Run("not.s");
    EXPECT_EQ(errors.Last(), "DoNot :: Execution Engine - Cannot operate on string type");
    u.DropString();
  }
  {
    RunErrorCapture errors;
    ScriptValue undefined, none;
    ScriptValue_InitUndefined(&undefined);
    ScriptValue_InitUndefined(&none);
    none.kind = KIND_NULL;
    HandlerStack s;
    s.PushV(undefined);
    s.Run("neg.v");
    EXPECT_EQ(errors.Last(), "DoNeg :1: undefined value");
    HandlerStack t;
    t.PushV(none);
    t.Run("neg.v");
    EXPECT_EQ(errors.Last(), "DoNeg :1: Malformed variable");
    HandlerStack u;
    u.PushV(none);
    u.Run("not.v");
    EXPECT_EQ(errors.Last(), "DoNot :: Malformed variable");
  }
}

}  // namespace

namespace {

// An operand of a typed comparison or conversion, pushed as its stack type.
struct Typed {
  char type;  // d f i l b s
  double number;
  const char* text;
};
void PushTyped(HandlerStack* s, const Typed& t) {
  switch (t.type) {
    case 'd': s->PushD(t.number); break;
    case 'f': s->PushF(static_cast<float>(t.number)); break;
    case 'i':
    case 'b': s->PushI(static_cast<int32_t>(t.number)); break;
    case 'l': s->PushL(static_cast<int64_t>(t.number)); break;
    default: s->PushS(t.text); break;
  }
}

// Comparisons of the stack types as they stand (the right operand on top): a bool against a
// number compares their difference truncated, against a string the string's presence; ints
// compare their difference in 32 bits and longs in 64; a string against a number is only unequal.
TEST(VmOperators, ComparisonsOfEachPairOfStackTypes) {
  RunErrorCapture errors;
  const struct {
    int kind;
    Typed left, right;
    int32_t want;
  } rows[] = {
      {3, {'d', 1.5, nullptr}, {'b', 1, nullptr}, 1},  // 0.5 truncated is 0
      {3, {'b', 1, nullptr}, {'d', 1.5, nullptr}, 1},
      {6, {'d', 2.5, nullptr}, {'b', 1, nullptr}, 1},
      {3, {'d', 1.5, nullptr}, {'i', 1, nullptr}, 0},  // no truncation between numbers
      {1, {'i', -2147483648.0, nullptr}, {'i', 1, nullptr}, 0},  // the difference wraps to the largest int
      {6, {'i', -2147483648.0, nullptr}, {'i', 1, nullptr}, 1},
      {1, {'l', 1099511627776.0, nullptr}, {'l', 1099511627777.0, nullptr}, 1},
      {6, {'l', 1099511627776.0, nullptr}, {'i', 1, nullptr}, 1},  // 2^40 less 1 in 64 bits, not 32
      {1, {'i', 5, nullptr}, {'l', 1099511627776.0, nullptr}, 1},
      {3, {'b', 1, nullptr}, {'s', 0, "x"}, 1},
      {3, {'b', 0, nullptr}, {'s', 0, nullptr}, 1},
      {3, {'s', 0, "x"}, {'b', 0, nullptr}, 0},
      {6, {'b', 2, nullptr}, {'s', 0, "x"}, 1},
      {4, {'s', 0, "x"}, {'d', 1, nullptr}, 1},
      {3, {'s', 0, "1"}, {'d', 1, nullptr}, 0},
      {3, {'f', 0.5, nullptr}, {'d', 0.5, nullptr}, 1},
      {2, {'i', 3, nullptr}, {'d', 3, nullptr}, 1},
      {5, {'b', 1, nullptr}, {'i', 2, nullptr}, 0},
      {5, {'b', 2, nullptr}, {'b', 2, nullptr}, 1},
      {4, {'f', 0.25, nullptr}, {'f', 0.5, nullptr}, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.kind << ": " << r.left.type << " " << r.left.number << " against "
                                    << r.right.type << " " << r.right.number);
    HandlerStack s;
    PushTyped(&s, r.left);
    PushTyped(&s, r.right);
    s.Run(std::string("set.") + r.right.type + "." + r.left.type + " mode=" + std::to_string(r.kind));
    ASSERT_EQ(4u, s.Depth());
    EXPECT_EQ(r.want, s.Top<int32_t>());
  }
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

// Conversions to a bool (more than a half for decimals, more than 0 for whole numbers), to a
// value (a string stays the string, a bool a bool), and those the table has no form for.
TEST(VmOperators, ConversionsToBoolsAndValuesAndThoseWithNoForm) {
  RunErrorCapture errors;
  const struct {
    Typed from;
    int32_t want;
  } bools[] = {
      {{'d', 0.5, nullptr}, 0}, {{'d', 0.51, nullptr}, 1}, {{'f', 0.5, nullptr}, 0}, {{'f', 0.75, nullptr}, 1},
      {{'i', 0, nullptr}, 0},   {{'i', 2, nullptr}, 1},    {{'i', -1, nullptr}, 0},  {{'l', -5, nullptr}, 0},
      {{'l', 1099511627776.0, nullptr}, 1},
  };
  for (const auto& b : bools) {
    SCOPED_TRACE(testing::Message() << b.from.type << " " << b.from.number);
    HandlerStack s;
    PushTyped(&s, b.from);
    s.Run(std::string("conv.") + b.from.type + ".b");
    ASSERT_EQ(4u, s.Depth());
    EXPECT_EQ(b.want, s.Top<int32_t>());
  }
  {
    HandlerStack s;
    s.PushS("held");
    s.Run("conv.s.v");
    ASSERT_EQ(16u, s.Depth());
    const ScriptValue v = s.TopValue();
    ASSERT_EQ(KIND_STRING, v.Kind());
    EXPECT_EQ(0u, v.flags);
    EXPECT_STREQ("held", v.str->text);
    s.DropValue();
  }
  for (int32_t truth : {0, 3}) {
    HandlerStack s;
    s.PushI(truth);
    s.Run("conv.b.v");
    ASSERT_EQ(16u, s.Depth());
    EXPECT_EQ(KIND_BOOL, s.TopValue().Kind());
    EXPECT_EQ(truth != 0 ? 1.0 : 0.0, s.TopValue().real);
  }
  {
    // To a debugger text there is no form: the string taken is let go and the error told.
    HandlerStack s;
    auto* gone = new RefString("gone");
    gone->refCount = 2;  // one for the stack, one held here to see it let go
    s.sp -= sizeof(RefString*);
    VMStack_Write<RefString*>(s.sp, gone);
    s.Run("conv.s.ds");
    EXPECT_EQ(0u, s.Depth());
    EXPECT_EQ(1, gone->refCount);
    RefString_Unref(gone);
    ASSERT_FALSE(errors.Empty());
    EXPECT_EQ("DoConv :: Execution Error", errors.Last());
    HandlerStack t;
    t.PushD(1);
    t.Run("conv.ds.d");  // nor from one
    EXPECT_EQ(8u, t.Depth());
    EXPECT_EQ("DoConv :: Execution Error", errors.Last());
  }
  EXPECT_EQ(2u, errors.Messages().size());
}

// A duplicate that swaps takes only values: any other type stops the run with the type named.
TEST(VmOperators, ASwappingDuplicateOfAnythingButValuesStopsTheRun) {
  RunErrorCapture errors;
  HandlerStack s;
  s.PushI(1);
  s.PushI(2);
  s.ctx.position = 40;
  s.Run("dup.i field=257");
  EXPECT_TRUE(s.ctx.stopped);
  EXPECT_EQ(s.ctx.length, s.ctx.position);
  EXPECT_EQ(8u, s.Depth());
  ASSERT_FALSE(errors.Empty());
  EXPECT_EQ("Argument type 2 currently unhandled by DoDup swap mode", errors.Last());
}

// A value that is no number, string or bool converts with its own error and leaves the stack;
// undefined converts as false.
TEST(VmOperators, ConversionsOfValuesThatAreNoNumber) {
  RunErrorCapture errors;
  {
    HandlerStack s;
    ScriptValue u;
    ScriptValue_InitUndefined(&u);
    s.PushV(u);
    s.Run("conv.v.d");
    ASSERT_EQ(8u, s.Depth());
    EXPECT_EQ(0.0, s.Top<double>());
  }
  ScriptValue array;
  ScriptValue_InitUndefined(&array);
  ScriptValue element;
  ScriptValue_InitReal(&element, 1);
  ScriptValue_WriteElement(&array, &element, 0);
  ASSERT_EQ(KIND_ARRAY, array.Kind());
  ScriptValue pointer, unset, odd;
  ScriptValue_InitReal(&pointer, 0);
  pointer.kind = KIND_PTR;
  pointer.ptr = &element;
  ScriptValue_InitUnset(&unset);
  ScriptValue_InitReal(&odd, 0);
  odd.kind = 20;
  const struct {
    const ScriptValue* value;
    const char* words;
  } rows[] = {{&array, "DoConv :1: illegal array use"},
              {&pointer, "DoConv :1: illegal pointer use"},
              {&unset, "DoConv :1: Could not find variable"},
              {&odd, "DoConv :1: Malformed variable"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.words);
    HandlerStack s;
    s.PushV(*r.value);
    s.Run("conv.v.d");
    EXPECT_EQ(0u, s.Depth());
    ASSERT_FALSE(errors.Empty());
    EXPECT_EQ(r.words, errors.Last());
  }
}

}  // namespace

namespace {

// Logic of two bools is a bool, a bool counting as true only when it is 1; a bool with a decimal
// combines the decimal's truncation as a decimal; an int shifted by a decimal count is a decimal.
TEST(VmOperators, BitwiseAndShiftResultsOfBoolsAndDecimals) {
  RunErrorCapture errors;
  const struct {
    const char* op;
    Typed left, right;
    size_t depth;  // 4 for a bool, 8 for a decimal
    double want;
  } rows[] = {
      {"and", {'b', 1, nullptr}, {'b', 1, nullptr}, 4, 1},  {"and", {'b', 1, nullptr}, {'b', 2, nullptr}, 4, 0},
      {"or", {'b', 0, nullptr}, {'b', 2, nullptr}, 4, 0},   {"or", {'b', 2, nullptr}, {'b', 1, nullptr}, 4, 1},
      {"xor", {'b', 2, nullptr}, {'b', 0, nullptr}, 4, 1},  {"xor", {'b', 2, nullptr}, {'b', 3, nullptr}, 4, 0},
      {"and", {'d', 7.9, nullptr}, {'b', 1, nullptr}, 8, 1}, {"or", {'d', 6.7, nullptr}, {'b', 1, nullptr}, 8, 7},
      {"or", {'b', 2, nullptr}, {'d', 4.5, nullptr}, 8, 4}, {"and", {'b', 1, nullptr}, {'d', 3, nullptr}, 8, 1},
      {"shl", {'i', -1, nullptr}, {'d', 4, nullptr}, 8, -16},
      {"shr", {'i', -16, nullptr}, {'d', 2, nullptr}, 8, 4294967292.0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.op << " " << r.left.type << r.left.number << " " << r.right.type << r.right.number);
    HandlerStack s;
    PushTyped(&s, r.left);
    PushTyped(&s, r.right);
    s.Run(std::string(r.op) + "." + r.right.type + "." + r.left.type);
    ASSERT_EQ(r.depth, s.Depth());
    if (r.depth == 4)
      EXPECT_EQ(r.want, s.Top<int32_t>());
    else
      EXPECT_EQ(r.want, s.Top<double>());
  }
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

}  // namespace
