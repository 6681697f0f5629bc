// The facade's values work numbers without calling into the runtime: comparison, arithmetic,
// conversion and the truth rule of every pair of kinds must answer exactly as the runtime's own
// operations do, and copies of strings and arrays still share and count their payloads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "game/script/script.h"
#include "game/script/value.h"
#include "value/ref_array.h"
#include "value/value_compare.h"
#include "value/value_convert.h"
#include "value/value_ops.h"

namespace game_value_test {

using game::Value;

// Every kind the facade meets, with the reals on both sides of the epsilon and of zero.
std::vector<Value> Samples() {
  std::vector<Value> v;
  for (double d : {0.0, -0.0, 1.0, 0.5, 0.50000000001, 2.0, 2.00000000001, 2.0000000001, -3.5, 1e300,
                   std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    v.push_back(Value(d));
  ScriptValue raw;
  ScriptValue_InitBool(&raw, true);
  v.push_back(Value(raw));
  ScriptValue_InitInt32(&raw, 2);
  v.push_back(Value(raw));
  v.push_back(Value::Int64(-7));
  v.push_back(Value("2"));
  v.push_back(Value());
  return v;
}

std::string Describe(const Value& v) { return v.Raw()->Kind() == KIND_STRING ? "\"" + v.Text() + "\"" : v.Text(); }

bool SameRecord(const ScriptValue& a, const ScriptValue& b) {
  if (a.kind != b.kind || a.flags != b.flags) return false;
  if ((a.kind & KIND_MASK) == KIND_REAL || (a.kind & KIND_MASK) == KIND_BOOL)
    return std::memcmp(&a.real, &b.real, sizeof a.real) == 0;  // NaN and -0 by their bits
  return true;
}

TEST(FacadeValue, ComparisonAnswersAsTheRuntimeForEveryPairOfKinds) {
  const double saved = g_MathEpsilon;
  g_MathEpsilon = 1e-10;
  for (const Value& a : Samples())
    for (const Value& b : Samples()) {
      SCOPED_TRACE(Describe(a) + " against " + Describe(b));
      const int runtime = ScriptValue_Compare(a.Raw(), b.Raw(), g_MathEpsilon);
      EXPECT_EQ(a == b, runtime == 0);
      EXPECT_EQ(a < b, runtime < 0);
      EXPECT_EQ(a > b, runtime > 0);
      EXPECT_EQ(a <= b, !(runtime > 0));
      EXPECT_EQ(a >= b, !(runtime < 0));
    }
  g_MathEpsilon = saved;
}

TEST(FacadeValue, ArithmeticOfRealsGivesTheRuntimesRecordBitForBit) {
  // Strings and undefined report type errors through the runtime; the numbers are what the
  // facade works itself.
  std::vector<Value> numbers;
  for (const Value& v : Samples())
    if (v.IsNumber()) numbers.push_back(v);
  // Reals as variables hand them over: a global's record carries its attribute flags, a nested
  // list's the container mark in its kind word.
  ScriptValue flagged;
  ScriptValue_InitReal(&flagged, 2.5);
  flagged.flags = 7;
  numbers.push_back(Value(flagged));
  ScriptValue marked;
  ScriptValue_InitReal(&marked, -4);
  marked.kind |= KIND_MARK_LIST;
  numbers.push_back(Value(marked));
  using Op = ScriptValue* (*)(ScriptValue*, ScriptValue*, ScriptValue*);
  struct Case {
    const char* name;
    Op runtime;
    Value (*facade)(const Value&, const Value&);
  } cases[] = {{"+", ScriptValue_Add, [](const Value& a, const Value& b) { return a + b; }},
               {"-", ScriptValue_Sub, [](const Value& a, const Value& b) { return a - b; }},
               {"*", ScriptValue_Mul, [](const Value& a, const Value& b) { return a * b; }},
               {"/", ScriptValue_Div, [](const Value& a, const Value& b) { return a / b; }}};
  for (const Case& c : cases)
    for (const Value& a : numbers)
      for (const Value& b : numbers) {
        // Integer division by zero reports an error; the facade leaves integers to the runtime anyway.
        const bool integers = a.Raw()->Kind() == KIND_INT32 || a.Raw()->Kind() == KIND_INT64 ||
                              b.Raw()->Kind() == KIND_INT32 || b.Raw()->Kind() == KIND_INT64;
        if (integers && std::strcmp(c.name, "/") == 0) continue;
        SCOPED_TRACE(Describe(a) + " " + c.name + " " + Describe(b));
        ScriptValue expected;
        ScriptValue_InitUndefined(&expected);
        c.runtime(&expected, const_cast<ScriptValue*>(a.Raw()), const_cast<ScriptValue*>(b.Raw()));
        const Value got = c.facade(a, b);
        EXPECT_TRUE(SameRecord(*got.Raw(), expected)) << got.Text() << " against " << Value(expected).Text();
        ScriptValue_Release(&expected);
      }
}

TEST(FacadeValue, ConversionAndTruthAsTheRuntime) {
  for (const Value& v : Samples()) {
    SCOPED_TRACE(Describe(v));
    ScriptValue copy;
    ScriptValue_CopyFresh(&copy, v.Raw());
    if (v.IsNumber() || v.IsString()) {
      const double real = ScriptValue_ToReal(&copy), mine = v.Real();
      EXPECT_TRUE(std::memcmp(&real, &mine, sizeof real) == 0 || (std::isnan(real) && std::isnan(mine)));
      EXPECT_EQ(v.Int(), ScriptValue_ToInt64(&copy));
    }
    ScriptValue_Release(&copy);
  }
  EXPECT_TRUE(static_cast<bool>(Value(0.50000000001)));
  EXPECT_FALSE(static_cast<bool>(Value(0.5)));
  EXPECT_FALSE(static_cast<bool>(Value(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_FALSE(static_cast<bool>(Value("1")));
}

TEST(FacadeValue, CopiesShareAndCountStringsAndArrays) {
  Value text("ship");
  RefString* holder = text.Raw()->str;
  // The holder of a text written in the code is shared with later values of it (one more count).
  const int32_t made = holder->refCount;
  {
    Value copy = text;
    EXPECT_EQ(copy.Raw()->str, holder);
    EXPECT_EQ(holder->refCount, made + 1);
    Value assigned;
    assigned = copy;
    EXPECT_EQ(holder->refCount, made + 2);
    assigned = Value(1.0);  // a number over a string gives the string back
    EXPECT_EQ(holder->refCount, made + 1);
  }
  EXPECT_EQ(holder->refCount, made);
  Value array;
  array.Set(Value(2), Value(5.0));
  RefArray* shared = array.Raw()->arr;
  Value other = array;
  EXPECT_EQ(shared->refCount, 2);
  other.Set(Value(0), Value(1.0));  // copy on write: the original keeps its elements
  EXPECT_NE(other.Raw()->arr, shared);
  EXPECT_EQ(shared->refCount, 1);
  EXPECT_EQ(array[Value(0)].Real(), 0.0);
  EXPECT_EQ(other[Value(0)].Real(), 1.0);
  // A moved array keeps its in-place write right in its new home.
  Value moved = std::move(array);
  EXPECT_EQ(moved.Raw()->arr->owner, moved.Raw());
}

// Every way a value is handed over (a script's result into the runtime's cell, a move, an
// adoption) keeps the in-place write where it was: an array the source owned is its new home's to
// write, so a sharer sees the write; an array the source only shared stays its owner's, so the
// owner's write shows in the new home.
TEST(FacadeValue, AHandOverKeepsTheInPlaceWriteWhereItWas) {
  const struct {
    const char* what;
    Value (*hand)(Value&&);
  } handOvers[] = {
      {"a script's result", [](Value&& v) {
         ScriptValue cell;
         ScriptValue_InitUndefined(&cell);
         game::Finish(&cell, std::move(v));
         return Value::Adopt(&cell);
       }},
      {"a move", [](Value&& v) {
         Value moved(std::move(v));
         return moved;
       }},
      {"a move assignment", [](Value&& v) {
         Value target(1.0);
         target = std::move(v);
         return target;
       }},
      {"an adoption", [](Value&& v) { return Value::Adopt(v.Raw()); }},
  };
  for (const auto& h : handOvers) {
    SCOPED_TRACE(h.what);
    Value made;
    made.Set(Value(0), Value(1.0));
    const Value sharer = made;
    Value home = h.hand(std::move(made));
    home.Set(Value(0), Value(9.0));
    EXPECT_EQ(sharer[Value(0)].Real(), 9.0) << "the array the source owned";

    Value held;
    held.Set(Value(0), Value(1.0));
    Value copy = held;
    const Value shared = h.hand(std::move(copy));
    held.Set(Value(0), Value(9.0));
    EXPECT_EQ(shared[Value(0)].Real(), 9.0) << "the array the source shared";
    EXPECT_EQ(shared.Raw()->arr, held.Raw()->arr);
  }
}


// A text made again from the same characters at the same address shares the first one's holder;
// characters changed at that address make a holder of their own, and no value's text ever changes.
TEST(FacadeValue, TextsMadeAgainShareTheirHolderOnlyForTheSameCharacters) {
  const Value first("Workshop");
  const int32_t count = first.Raw()->str->refCount;
  {
    const Value again("Workshop");
    EXPECT_EQ(again.Raw()->str, first.Raw()->str);
    EXPECT_EQ(first.Raw()->str->refCount, count + 1);
    EXPECT_EQ(again.Text(), "Workshop");
  }
  EXPECT_EQ(first.Raw()->str->refCount, count);
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {{"alpha", "beta"}, {"alpha", "alpha"}, {"alpha", "alph"}, {"", "x"}, {"x", ""}, {"Fore", "Aft"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " then " + c.after);
    char buffer[16];
    std::strcpy(buffer, c.before);
    const Value a(static_cast<const char*>(buffer));
    std::strcpy(buffer, c.after);
    const Value b(static_cast<const char*>(buffer));
    EXPECT_EQ(a.Text(), c.before);
    EXPECT_EQ(b.Text(), c.after);
    EXPECT_EQ(b.Raw()->str->length, static_cast<int32_t>(std::strlen(c.after)));
    EXPECT_EQ(a.Raw()->str == b.Raw()->str, std::strcmp(c.before, c.after) == 0);
  }
  // Texts of passing strings, and no text at all.
  for (int i = 0; i < 3; ++i) {
    const Value made(std::string("line ") + std::to_string(i));
    EXPECT_EQ(made.Text(), "line " + std::to_string(i));
  }
  EXPECT_EQ(Value(static_cast<const char*>(nullptr)).Text(), "");
  EXPECT_TRUE(Value(static_cast<const char*>(nullptr)).IsString());
}

// Forgetting the texts made since a mark lets go of their holders and no others: a value still
// holding one keeps it with its text, and the same characters at the same address make a new
// holder after.
TEST(FacadeValue, ForgettingRecentTextsLetsGoOfTheHoldersMadeSinceTheMark) {
  static const char kBefore[] = "a text made before the mark and kept";
  static const char kText[] = "a text made after the mark and kept for a while";
  const Value before(kBefore);
  RefString* const older = before.Raw()->str;
  const int32_t olderCount = older->refCount;
  const uint64_t mark = game::MarkRecentTexts();
  const Value first(kText);
  RefString* const kept = first.Raw()->str;
  const int32_t count = kept->refCount;
  EXPECT_EQ(count, 2);  // the value and the cache
  game::ForgetRecentTextsSince(mark);
  EXPECT_EQ(kept->refCount, 1);
  EXPECT_EQ(older->refCount, olderCount);  // made before the mark: kept
  EXPECT_EQ(Value(kBefore).Raw()->str, older);
  const Value again(kText);
  EXPECT_NE(again.Raw()->str, kept);
  EXPECT_EQ(again.Text(), kText);
  EXPECT_EQ(first.Text(), kText);
  EXPECT_EQ(again.Raw()->str->refCount, 2);
  game::ForgetRecentTextsSince(mark);
  EXPECT_EQ(again.Raw()->str->refCount, 1);
  game::ForgetRecentTextsSince(mark);  // nothing left to let go of
  EXPECT_EQ(again.Raw()->str->refCount, 1);
}

}  // namespace game_value_test
