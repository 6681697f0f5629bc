/*
 * Runs the script value conversions and comparisons on hand-made values and checks result, status
 * and, in two tests, the string reference counts. The operands are Value objects, whose overloaded
 * address operator passes the inner record to the runtime. Text, Equals and Less wrap the calls
 * that write into an out value: each makes a new out, expects JS_CONVERT_OK and hands back what a
 * test compares.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "object/script_convert.h"
#include "value/ref_array.h"
#include "support/builtin_harness.h"
#include "support/run_error_capture.h"

namespace {

// A test-owned value whose address is the value record, so it reads like the runtime's calls.
struct Value : TestValue {
  using TestValue::TestValue;
  // Must stay implicit: Null() is declared to return a Value but returns a TestValue, and this
  // conversion joins the two.
  Value(const TestValue& t) : TestValue(t) {}  // NOLINT
  static Value Null() { return TestValue::OfKind(KIND_NULL); }
  ScriptValue* operator&() { return &v; }
};

// The text is copied into a std::string because out, which holds it, is gone on return. A null
// text becomes "<null>", since a std::string can't be built from a null pointer.
std::string Text(Value& value) {
  Value out;
  EXPECT_EQ(JS_ToString(&out, &value), JS_CONVERT_OK);
  return ScriptValue_GetText(&out.v) ? ScriptValue_GetText(&out.v) : "<null>";
}

TEST(ScriptConvert, ToStringOfEachKind) {
  // The rows stand on the edges of plain notation: 1e20 is written out but 1e21 takes an exponent,
  // and 0.0000123 is written out but 1e-7 takes one. Negative zero loses its sign.
  const std::pair<double, const char*> numbers[] = {
      {-0.0, "0"},      {0.0, "0"},          {1.5, "1.5"},          {-2.0, "-2"},        {0.1, "0.1"},
      {1e21, "1e+21"},  {1e20, "100000000000000000000"}, {123e-7, "0.0000123"}, {1e-7, "1e-7"},
      {1.25e-10, "1.25e-10"}, {NAN, "NaN"}, {INFINITY, "Infinity"}, {-INFINITY, "-Infinity"},
      {0.1 + 0.2, "0.30000000000000004"}, {4294967295.0, "4294967295"},
  };
  for (auto [d, text] : numbers) {
    Value v(d);
    EXPECT_EQ(Text(v), text) << d;
  }
  Value seven = Value::Int32(7), yes = Value::Bool(true), none, nul = Value::Null(), s("as is");
  EXPECT_EQ(Text(seven), "7");
  EXPECT_EQ(Text(yes), "true");
  EXPECT_EQ(Text(none), "undefined");
  EXPECT_EQ(Text(nul), "null");
  EXPECT_EQ(Text(s), "as is");
  // An array gives a fixed text instead of its elements, and the conversion still reports
  // JS_CONVERT_OK, which Text expects.
  Value array;
  ScriptValue element;
  ScriptValue_InitReal(&element, 1.0);
  ScriptValue_WriteElement(&array, &element, 0);
  EXPECT_EQ(Text(array), "[[unknown]]");
}

TEST(ScriptConvert, ToBoolean) {
  Value zero(0.0), nan(NAN), one(0.5), empty(""), text("x"), none, nul = Value::Null(), i = Value::Int32(0);
  EXPECT_FALSE(JS_ToBoolean(&zero));
  EXPECT_FALSE(JS_ToBoolean(&nan));
  EXPECT_TRUE(JS_ToBoolean(&one));
  EXPECT_FALSE(JS_ToBoolean(&empty));
  EXPECT_TRUE(JS_ToBoolean(&text));
  EXPECT_FALSE(JS_ToBoolean(&none));
  EXPECT_FALSE(JS_ToBoolean(&nul));
  EXPECT_FALSE(JS_ToBoolean(&i));
  RunErrorCapture errors;
  Value unset;
  // A kind the conversion has no case for is reported as a run error and still answers false.
  unset.v.kind = KIND_UNSET;
  EXPECT_FALSE(JS_ToBoolean(&unset));
  EXPECT_EQ(errors.Last(), "unhandled type (16777215) for JS_ToBoolean");
}

TEST(ScriptConvert, IntegerConversions) {
  // Values are truncated, then wrap modulo 4294967296: -1.5 becomes -1, which reads as 4294967295
  // unsigned, and 4294967296 + 5 becomes 5. NaN and infinity give 0, and so does 1e300, a multiple
  // of the modulus.
  const struct {
    double in, int32, uint32;
  } cases[] = {
      {2147483648.0, -2147483648.0, 2147483648.0}, {4294967295.0, -1.0, 4294967295.0}, {-1.5, -1.0, 4294967295.0},
      {-1.0, -1.0, 4294967295.0}, {NAN, 0, 0}, {INFINITY, 0, 0}, {1e300, 0, 0}, {4294967296.0 + 5.0, 5, 5},
  };
  for (const auto& c : cases) {
    Value in(c.in), out;
    EXPECT_EQ(JS_ToInt32(&out, &in), JS_CONVERT_OK);
    EXPECT_EQ(out.v.real, c.int32) << c.in;
    EXPECT_EQ(JS_ToUint32(&out, &in), JS_CONVERT_OK);
    EXPECT_EQ(out.v.real, c.uint32) << c.in;
  }
  Value a(-2.7), b(NAN), c(INFINITY);
  EXPECT_EQ(JS_ToInteger(&a), -2.0);
  EXPECT_EQ(JS_ToInteger(&b), 0.0);
  // Infinity is kept, unlike in the 32-bit conversions.
  EXPECT_EQ(JS_ToInteger(&c), INFINITY);
}

double Equals(Value& a, Value& b) {
  Value out;
  EXPECT_EQ(JS_Equals(&out, &a, &b), JS_CONVERT_OK);
  return out.v.real;
}

TEST(ScriptConvert, AbstractAndStrictEquality) {
  Value ten(10.0), tenText("10"), abc("abc"), nan(NAN), none, nul = Value::Null(), zero(0.0), yes = Value::Bool(true),
                                                              one(1.0);
  Value i10 = Value::Int32(10);
  EXPECT_EQ(Equals(tenText, ten), 1.0);
  EXPECT_EQ(Equals(ten, tenText), 1.0);
  // The text "abc" converts to NaN, which equals nothing.
  EXPECT_EQ(Equals(abc, nan), 0.0);
  EXPECT_EQ(Equals(nul, none), 1.0);
  EXPECT_EQ(Equals(nul, zero), 0.0);
  EXPECT_EQ(Equals(yes, one), 1.0);
  EXPECT_EQ(Equals(i10, ten), 0.0);  // only reals count as numbers across kinds
  EXPECT_FALSE(JS_StrictEquals(&tenText, &ten));
  EXPECT_FALSE(JS_StrictEquals(&nan, &nan));
  Value negativeZero(-0.0);
  EXPECT_TRUE(JS_StrictEquals(&zero, &negativeZero));
}

// Gives the whole value, not just its number, so that a caller can tell undefined, the answer for
// NaN, from 0.
Value Less(Value& x, Value& y) {
  Value out;
  EXPECT_EQ(JS_LessThan(&out, &x, &y, true), JS_CONVERT_OK);
  return out;
}

TEST(ScriptConvert, RelationalComparison) {
  Value a("a"), b("b"), ab("ab"), one(1.0), nan(NAN), two("2"), inf(INFINITY), eAcute("\xc3\xa9"), z("z");
  EXPECT_EQ(Less(a, b).v.real, 1.0);
  EXPECT_EQ(Less(ab, a).v.real, 0.0);
  EXPECT_EQ(Less(a, ab).v.real, 1.0);
  EXPECT_EQ(Less(a, a).v.real, 0.0);
  EXPECT_EQ(Less(z, eAcute).v.real, 1.0);  // by code point
  EXPECT_EQ(Less(one, nan).v.Kind(), KIND_UNDEFINED);
  EXPECT_EQ(Less(one, two).v.real, 1.0);
  EXPECT_EQ(Less(inf, one).v.real, 0.0);
}

TEST(ScriptConvert, DefaultSortOrder) {
  Value none, none2, a("a"), b("b"), ten(10.0), nine(9.0);
  EXPECT_EQ(JS_SortCompareDefault(&none, &a), 1);
  EXPECT_EQ(JS_SortCompareDefault(&none, &none2), 1);
  EXPECT_EQ(JS_SortCompareDefault(&a, &none), -1);
  EXPECT_EQ(JS_SortCompareDefault(&a, &b), -1);
  EXPECT_EQ(JS_SortCompareDefault(&ten, &nine), -1);  // "10" sorts before "9"
  EXPECT_EQ(JS_SortCompareDefault(&a, &a), 0);
}

TEST(ScriptConvert, Utf16View) {
  // "a", U+00E9, U+1F600 (two units), "b"
  Value s("a\xc3\xa9\xf0\x9f\x98\x80" "b");
  EXPECT_EQ(JS_UTF16CodeUnitAt(&s, 0), 'a');
  EXPECT_EQ(JS_UTF16CodeUnitAt(&s, 1), 0xE9);
  // U+1F600 less 0x10000 is 0xF600: its top ten bits, 0x3D, give 0xD800 + 0x3D = 0xD83D, and its
  // low ten, 0x200, give 0xDC00 + 0x200 = 0xDE00.
  EXPECT_EQ(JS_UTF16CodeUnitAt(&s, 2), 0xD83D);
  EXPECT_EQ(JS_UTF16CodeUnitAt(&s, 3), 0xDE00);
  EXPECT_EQ(JS_UTF16CodeUnitAt(&s, 4), 'b');
  EXPECT_EQ(JS_UTF16CodeUnitAt(&s, 5), 0);
  C_UTF16String units("a\xc3\xa9\xf0\x9f\x98\x80" "b");
  ASSERT_EQ(units.count, 5);
  EXPECT_EQ(units.units[2], 0xD83D);
  EXPECT_EQ(units.units[4], 'b');
}

TEST(ScriptConvert, PrimitivesPassThroughToPrimitive) {
  Value s("kept"), out;
  EXPECT_EQ(F_JS_ToPrimitive(&out, &s, KIND_REAL), JS_CONVERT_OK);
  EXPECT_STREQ(ScriptValue_GetText(&out.v), "kept");
  // Two references to one holder: the string was shared with out, not copied.
  EXPECT_EQ(s.v.str->refCount, 2);
}


// Whatever the comparison gives (a string order, a number order, undefined for NaN), the string
// the result held before is let go of once.
TEST(ScriptConvert, RelationalComparisonLetsGoOfWhatTheResultHeld) {
  Value a("a"), b("b"), one(1.0), two(2.0), nan(NAN);
  const std::pair<ScriptValue*, ScriptValue*> pairs[] = {{&a, &b}, {&one, &two}, {&one, &nan}, {&nan, &one}};
  for (const auto& [x, y] : pairs) {
    Value held("held before");
    Value out(held);
    ASSERT_EQ(held.v.str->refCount, 2);
    EXPECT_EQ(JS_LessThan(&out, x, y, true), JS_CONVERT_OK);
    EXPECT_NE(out.v.Kind(), KIND_STRING);
    // Back to one, held's own. A release left out would leave 2.
    EXPECT_EQ(held.v.str->refCount, 1) << x->Kind() << " " << y->Kind() << " " << x->real << " < " << y->real;
  }
}

}  // namespace
