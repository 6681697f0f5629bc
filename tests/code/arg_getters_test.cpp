// Typed reading of builtin arguments and their misuse messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include <cstdint>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "support/run_error_capture.h"

namespace {

// Checks how the argument getters turn one script value into a C++ number, bool, pointer or text,
// and what they report when the kind is wrong. The helpers build values of a chosen kind, and the
// fixture points g_CurrentBuiltin at an entry of its own, since the getters take the name in their
// messages from there. Tests call a getter with an array and a zero-based index, then compare the
// result and the messages captured in errors_. Conversions that merely lose information must leave
// errors_ empty.
ScriptValue Real(double d) {
  ScriptValue v;
  ScriptValue_InitReal(&v, d);
  return v;
}
// The payload goes in as 64 bits whatever the kind, so a 32-bit kind reads just its low half:
// 0xFFFFFFFF given as KIND_INT32 is -1.
ScriptValue OfKind(uint32_t kind, int64_t payload = 0) {
  ScriptValue v;
  v.i64 = payload;
  v.flags = 0;
  v.kind = kind;
  return v;
}

// Runs the getters as the body of a builtin named "probe".
class ArgGetters : public testing::Test {
 protected:
  void SetUp() override {
    memset(&entry_, 0, sizeof entry_);
    strcpy(entry_.name, "probe");
    saved_ = g_CurrentBuiltin;
    g_CurrentBuiltin = &entry_;
  }
  // The global must be put back here, as entry_ dies with the fixture and would leave it dangling
  // for later tests.
  void TearDown() override {
    g_CurrentBuiltin = saved_;
    for (ScriptValue& v : strings_) ScriptValue_Release(&v);
  }
  // The fixture keeps the string in strings_ and releases it in TearDown, so a test must not
  // release what it gets. The result is returned by value because a later call may grow the vector
  // and move its elements.
  ScriptValue Text(const char* text) {
    strings_.emplace_back();
    ScriptValue_InitString(&strings_.back(), text);
    strings_.back().flags = 0;
    return strings_.back();
  }

  RunErrorCapture errors_;

 private:
  BuiltinEntry entry_;
  const BuiltinEntry* saved_ = nullptr;
  std::vector<ScriptValue> strings_;
};

const double kNaN = std::nan("");

TEST_F(ArgGetters, Bool) {
  struct Case {
    ScriptValue v;
    bool expected;
  };
  // A real must exceed 0.5 to be true, but a bool holding 0.25 is already true: the threshold is
  // not applied to the bool kind.
  ScriptValue boolHalf = OfKind(KIND_BOOL);
  boolHalf.real = 0.25;
  const Case cases[] = {{Real(0.5), false},         {Real(0.51), true},      {Real(kNaN), false},
                        {OfKind(KIND_INT32, -3), false}, {OfKind(KIND_INT32, 1), true}, {OfKind(KIND_INT64, 2), true},
                        {OfKind(KIND_INT64, -1), false}, {boolHalf, true},           {OfKind(KIND_BOOL), false}};
  for (Case c : cases) EXPECT_EQ(c.expected, Arg_GetBool(&c.v, 0)) << c.v.kind << " " << c.v.real;
  EXPECT_TRUE(errors_.Empty());
}

TEST_F(ArgGetters, Int32) {
  struct Case {
    ScriptValue v;
    int32_t expected;
  };
  // Reals are cut toward zero, and 1e10 gives INT32_MIN rather than its low word, while a 64-bit
  // integer does keep its low word: 0x700000005 gives 5. NaN, infinities and text that is no
  // number give 0 without a report.
  const Case cases[] = {
      {Real(2.9), 2},
      {Real(-2.9), -2},
      {Real(kNaN), 0},
      {Real(INFINITY), 0},
      {Real(1e10), INT32_MIN},
      {OfKind(KIND_BOOL, 0), 0},
      {OfKind(KIND_INT32, -9), -9},
      {OfKind(KIND_INT64, 0x700000005LL), 5},
      {Text("42"), 42},
      {Text(" 0x10 "), 16},
      {Text("abc"), 0},
      {Text("-Infinity"), 0},
      {Text("7.9"), 7},
  };
  for (Case c : cases) EXPECT_EQ(c.expected, Arg_GetInt32(&c.v, 0));
  EXPECT_TRUE(errors_.Empty());
}

TEST_F(ArgGetters, UInt32AndInt64) {
  // Unlike the signed getter, the unsigned one wraps: 4294967301 is 2^32 + 5 and gives 5. The text
  // wraps too, 123456789012 - 28 * 2^32 being 3197704724.
  ScriptValue minusOne = Real(-1.0), wrapped = Real(4294967301.0), huge = Real(1e30), text = Text("123456789012");
  EXPECT_EQ(4294967295u, Arg_GetUInt32(&minusOne, 0));
  EXPECT_EQ(5u, Arg_GetUInt32(&wrapped, 0));
  EXPECT_EQ(0u, Arg_GetUInt32(&huge, 0));  // the low word of 0x8000000000000000
  EXPECT_EQ(3197704724u, Arg_GetUInt32(&text, 0));
  ScriptValue i32 = OfKind(KIND_INT32, 0xFFFFFFFFLL);
  EXPECT_EQ(4294967295u, Arg_GetUInt32(&i32, 0));

  ScriptValue big = Real(1099511627776.0), nan = Real(kNaN), neg = OfKind(KIND_INT32);
  // Only the low half is written and the upper half stays zero, so reading all 64 bits would give
  // 4294967292; -4 shows that the 32-bit value is sign-extended.
  neg.i32 = -4;
  EXPECT_EQ(1099511627776LL, Arg_GetInt64(&big, 0));
  EXPECT_EQ(0, Arg_GetInt64(&nan, 0));
  EXPECT_EQ(-4, Arg_GetInt64(&neg, 0));
  EXPECT_EQ(123456789012LL, Arg_GetInt64(&text, 0));
  EXPECT_EQ(INT64_MIN, Arg_GetInt64(&huge, 0));
  EXPECT_TRUE(errors_.Empty());
}

TEST_F(ArgGetters, RealAndFloat) {
  ScriptValue args[] = {Real(1.5), OfKind(KIND_INT32, 7), Text("2.25"), OfKind(KIND_INT64, 1LL << 40),
                        Text("Infinity"), Text("12px")};
  EXPECT_EQ(1.5, Arg_GetReal(args, 0));
  EXPECT_EQ(7.0, Arg_GetReal(args, 1));
  EXPECT_EQ(2.25, Arg_GetReal(args, 2));
  EXPECT_EQ(1099511627776.0, Arg_GetReal(args, 3));
  EXPECT_EQ(INFINITY, Arg_GetReal(args, 4));
  // NaN equals nothing, itself included, so EXPECT_EQ could not check this. Text with trailing
  // letters gives NaN here and still reports nothing.
  EXPECT_TRUE(std::isnan(Arg_GetReal(args, 5)));

  // An infinite input gives 0, yet the finite 1e300 becomes infinity when narrowed to float.
  ScriptValue floats[] = {Real(0.1), Real(kNaN), Real(-INFINITY), Real(1e300), OfKind(KIND_INT32, 3)};
  EXPECT_EQ(0.1f, Arg_GetFloat(floats, 0));
  EXPECT_EQ(0.0f, Arg_GetFloat(floats, 1));
  EXPECT_EQ(0.0f, Arg_GetFloat(floats, 2));
  EXPECT_EQ(INFINITY, Arg_GetFloat(floats, 3));
  EXPECT_EQ(3.0f, Arg_GetFloat(floats, 4));
  EXPECT_TRUE(errors_.Empty());
}

TEST_F(ArgGetters, NumberOrPointer) {
  int cell = 0;
  ScriptValue ptr = OfKind(KIND_PTR);
  ptr.ptr = &cell;
  ScriptValue args[] = {Real(3.7), Real(-1e12), ptr, OfKind(KIND_INT64, 0x100000002LL), OfKind(KIND_BOOL)};
  EXPECT_EQ(3, Arg_GetNumberOrPointer(args, 0));
  EXPECT_EQ(INT32_MIN, Arg_GetNumberOrPointer(args, 1));
  // A pointer comes back as the low 32 bits of its address, so on a 64-bit platform the result
  // cannot be turned back into the pointer.
  EXPECT_EQ(static_cast<int32_t>(reinterpret_cast<uintptr_t>(&cell)), Arg_GetNumberOrPointer(args, 2));
  EXPECT_EQ(2, Arg_GetNumberOrPointer(args, 3));
  EXPECT_TRUE(errors_.Empty());
  // A bool is refused here although the numeric getters take it, and the default is -1, not 0.
  // Index 4 is reported as argument 5, since messages count from one.
  EXPECT_EQ(-1, Arg_GetNumberOrPointer(args, 4));
  EXPECT_EQ(std::vector<std::string>{"probe argument 5 incorrect type (13) expecting a Number or Pointer"},
            errors_.Messages());
}

TEST_F(ArgGetters, String) {
  // An object or string with a null payload gives a null pointer silently; undefined gives the
  // same null but is reported, so callers must expect null either way.
  ScriptValue args[] = {Text("hello"), OfKind(KIND_OBJECT, 0), OfKind(KIND_STRING), OfKind(KIND_UNDEFINED)};
  EXPECT_STREQ("hello", Arg_GetString(args, 0));
  EXPECT_EQ(args[0].str->text, Arg_GetString(args, 0));  // the argument's own text
  EXPECT_EQ(nullptr, Arg_GetString(args, 1));
  EXPECT_EQ(nullptr, Arg_GetString(args, 2));
  EXPECT_TRUE(errors_.Empty());
  EXPECT_EQ(nullptr, Arg_GetString(args, 3));
  EXPECT_EQ(std::vector<std::string>{"probe argument 4 incorrect type (5) expecting a String (LMGS)"},
            errors_.Messages());
}

TEST_F(ArgGetters, WrongKindsReportAndGiveTheDefault) {
  ScriptValue args[3] = {Real(0), Real(0), OfKind(KIND_ARRAY)};
  EXPECT_EQ(0.0, Arg_GetReal(args, 2));
  EXPECT_EQ(std::vector<std::string>{"probe argument 3 incorrect type (2) expecting a Number (LMGR)"},
            errors_.Messages());

  struct Case {
    uint32_t kind;
    const char* expected[6];
  };
  // The messages stand in the order of the calls in the loop below: bool, int32, uint32, int64,
  // real, float. The fourth, from the int64 getter, carries neither the kind's number nor a tag.
  const Case cases[] = {
      {KIND_UNDEFINED,
       {"probe argument 1 incorrect type (5) expecting a Number (LMGB)",
        "probe argument 1 incorrect type (5) expecting a Number (LMGI32)",
        "probe argument 1 incorrect type (5) expecting a Number (LMGU32)",
        "probe argument 1 incorrect type expecting a Number",
        "probe argument 1 incorrect type (5) expecting a Number (LMGR)",
        "probe argument 1 incorrect type (5) expecting a Number (LMGF)"}},
      {KIND_UNSET,
       {"probe argument 1 incorrect type (16777215) expecting a Number (LMGB)",
        "probe argument 1 incorrect type (16777215) expecting a Number (LMGI32)",
        "probe argument 1 incorrect type (16777215) expecting a Number (LMGU32)",
        "probe argument 1 incorrect type expecting a Number",
        "probe argument 1 incorrect type (16777215) expecting a Number (LMGR)",
        "probe argument 1 incorrect type (16777215) expecting a Number (LMGF)"}},
  };
  for (const Case& c : cases) {
    errors_.Clear();
    // The payload of 99 shows that a refused value yields the default and not whatever it holds.
    ScriptValue v = OfKind(c.kind, 99);
    EXPECT_FALSE(Arg_GetBool(&v, 0));
    EXPECT_EQ(0, Arg_GetInt32(&v, 0));
    EXPECT_EQ(0u, Arg_GetUInt32(&v, 0));
    EXPECT_EQ(0, Arg_GetInt64(&v, 0));
    EXPECT_EQ(0.0, Arg_GetReal(&v, 0));
    EXPECT_EQ(0.0f, Arg_GetFloat(&v, 0));
    EXPECT_EQ(std::vector<std::string>(c.expected, c.expected + 6), errors_.Messages());
  }

  // Floats take no strings; bools take no strings either.
  errors_.Clear();
  ScriptValue text = Text("1");
  EXPECT_EQ(0.0f, Arg_GetFloat(&text, 0));
  EXPECT_FALSE(Arg_GetBool(&text, 0));
  // The extra parentheses keep the macro from splitting its argument at the comma between the two
  // messages.
  EXPECT_EQ((std::vector<std::string>{"probe argument 1 incorrect type (1) expecting a Number (LMGF)",
                                      "probe argument 1 incorrect type (1) expecting a Number (LMGB)"}),
            errors_.Messages());
}

// Stands outside the fixture, whose SetUp would install a named entry, and so saves and restores
// the global by hand. With no current builtin the message falls back to a placeholder name instead
// of reading through the null pointer.
TEST(ArgGettersWithoutBuiltin, NameTheUnknownBuiltin) {
  RunErrorCapture errors;
  const BuiltinEntry* saved = g_CurrentBuiltin;
  g_CurrentBuiltin = nullptr;
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  Arg_GetReal(&v, 0);
  g_CurrentBuiltin = saved;
  EXPECT_EQ(std::vector<std::string>{"<unknown> argument 1 incorrect type (5) expecting a Number (LMGR)"},
            errors.Messages());
}

}  // namespace
