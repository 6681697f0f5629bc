// Numeric conversions of values.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>
#include <cstdint>

#include "support/run_error_capture.h"
#include "value/ref_array.h"
#include "value/text_value.h"
#include "value_test_util.h"

namespace {

// The four readings expected of one value. The pointer column needs a 64-bit uintptr_t, as
// 5000000000 shows.
struct Expect {
  double real;
  int32_t i32;
  int64_t i64;
  uintptr_t ptr;
};

void CheckAll(ScriptValue v, const Expect& e, const char* name) {
  SCOPED_TRACE(name);
  // A conversion may change the value it is given, as an array can gain or copy an element, so
  // each one works on its own copy.
  ScriptValue a = v, b = v, c = v, d = v;
  EXPECT_EQ(e.real, ScriptValue_ToReal(&a));
  EXPECT_EQ(e.i32, ScriptValue_ToInt32(&b));
  EXPECT_EQ(e.i64, ScriptValue_ToInt64(&c));
  EXPECT_EQ(e.ptr, ScriptValue_ToPointer(&d));
}

TEST(ValueConvert, Numbers) {
  RunErrorCapture errors;
  const double big = 1e20;
  CheckAll(Real(2.999), {2.999, 2, 2, 2}, "2.999 truncates");
  CheckAll(Real(-2.999), {-2.999, -2, -2, static_cast<uintptr_t>(-2)}, "-2.999 truncates");
  // A real outside the range gives the most negative integer of the type, but 0 as a pointer.
  CheckAll(Real(big), {big, INT32_MIN, INT64_MIN, 0}, "too large for either integer");
  CheckAll(Real(5e9), {5e9, INT32_MIN, 5000000000LL, 5000000000u}, "fits 64 bits only");
  CheckAll(Bool(true), {1.0, 1, 1, 1}, "bool");
  // An int32 widens to a pointer without its sign, so -7 gives 0xFFFFFFF9, whereas the real -2.999
  // above gives a full-width -2.
  CheckAll(Int32(-7), {-7.0, -7, -7, 0xFFFFFFF9u}, "int32");
  // Going to int32 keeps the low 32 bits: 0x100000005 gives 5.
  CheckAll(Int64(0x100000005LL), {4294967301.0, 5, 0x100000005LL, 0x100000005u}, "int64 low word");
  // 2^53 + 1 has no double of its own and rounds to the even neighbour 2^53.
  CheckAll(Int64((1LL << 53) + 1), {9007199254740992.0, 1, (1LL << 53) + 1, (1ULL << 53) + 1}, "int64 nearest real");
  CheckAll(Undefined(), {0, 0, 0, 0}, "undefined");
  EXPECT_TRUE(errors.Empty());

  ScriptValue nan = Real(std::nan(""));
  EXPECT_EQ(INT32_MIN, ScriptValue_ToInt32(&nan));
  EXPECT_EQ(INT64_MIN, ScriptValue_ToInt64(&nan));
  EXPECT_EQ(0u, ScriptValue_ToPointer(&nan));
}

TEST(ValueConvert, Strings) {
  RunErrorCapture errors;
  // Each reading has its own syntax. The real takes an exponent, so "1e3" is 1000, while the
  // integers stop at the 'e' and give 1. The pointer reads hexadecimal, giving 0x1e3, and alone
  // accepts the 0x prefix. Text too large for an int32 gives INT32_MAX, not the low bits as an
  // int64 value does.
  struct Case {
    const char* text;
    Expect e;
  };
  const Case cases[] = {
      {"12abc", {12, 12, 12, 0x12abc}},
      {"ff", {0, 0, 0, 255}},
      {"  -42", {-42, -42, -42, static_cast<uintptr_t>(-0x42)}},
      {"1e3", {1000, 1, 1, 0x1e3}},
      {".5", {0.5, 0, 0, 0}},
      {"0x10", {0, 0, 0, 0x10}},
      {"inf", {0, 0, 0, 0}},
      {"", {0, 0, 0, 0}},
      {"99999999999", {99999999999.0, INT32_MAX, 99999999999LL, 0x99999999999u}},
  };
  for (const Case& c : cases) {
    Held h;
    SetText(h, c.text);
    CheckAll(h.v, c.e, c.text);
    // The text alone reads as the string value of it does.
    EXPECT_EQ(c.e.real, Text_ToReal(c.text)) << c.text;
  }
  EXPECT_EQ(0.0, Text_ToReal(nullptr));
  Held nullText;
  SetText(nullText, nullptr);
  CheckAll(nullText.v, {0, 0, 0, 0}, "null text");
  // A string value with no holder at all, unlike the one above, whose holder has no text; both
  // read as zero without a report.
  ScriptValue nullHolder = OfKind(KIND_STRING);
  CheckAll(nullHolder, {0, 0, 0, 0}, "null holder");
  EXPECT_TRUE(errors.Empty());
}

TEST(ValueConvert, WrongKindsReportAndGiveZero) {
  RunErrorCapture errors;
  ScriptValue unset = Unset();
  CheckAll(unset, {0, 0, 0, 0}, "unset");
  // The messages follow the order of the calls in CheckAll, so reordering those breaks this list.
  EXPECT_EQ((std::vector<std::string>{"REAL argument is unset", "I32 argument is unset", "I64 argument is unset",
                                      "PTR argument is unset"}),
            errors.Messages());

  errors.Clear();
  CheckAll(OfKind(KIND_NULL), {0, 0, 0, 0}, "null");
  EXPECT_EQ((std::vector<std::string>{"REAL argument incorrect type 12", "I32 argument incorrect type 12",
                                      "I64 argument incorrect type 12", "PTR argument incorrect type 12"}),
            errors.Messages());

  // A pointer is no real, but is an integer.
  errors.Clear();
  int anchor = 0;
  ScriptValue p = OfKind(KIND_PTR);
  p.ptr = &anchor;
  EXPECT_EQ(0.0, ScriptValue_ToReal(&p));
  EXPECT_EQ(std::vector<std::string>{"REAL argument incorrect type 3"}, errors.Messages());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(&anchor), ScriptValue_ToPointer(&p));
  EXPECT_EQ(reinterpret_cast<intptr_t>(&anchor), ScriptValue_ToInt64(&p));
  // As an int32 the address keeps just its low 32 bits.
  EXPECT_EQ(static_cast<int32_t>(reinterpret_cast<uintptr_t>(&anchor)), ScriptValue_ToInt32(&p));
}

TEST(ValueConvert, ArrayConvertsItsFirstElement) {
  Held a;
  Put(a, 0, 0, 3.5);
  EXPECT_EQ(3.5, ScriptValue_ToReal(&a.v));
  EXPECT_EQ(3, ScriptValue_ToInt32(&a.v));

  // An empty array gains the element 0.0.
  Held empty;
  // Writing to row 1 leaves row 0 without elements, and converting then adds [0,0] to it.
  Put(empty, 1, 0, 8);
  EXPECT_EQ(0.0, ScriptValue_ToReal(&empty.v));
  EXPECT_EQ(1, empty->arr->rows[0].length);

  // A shared array converted through a value that does not own it is copied first.
  Held owner, reader;
  // Only [0,1] is written, so [0,0] reads as 0.0. Even this read separates the reader from the
  // shared array.
  Put(owner, 0, 1, 4);
  ScriptValue_Assign(&reader.v, &owner.v);
  EXPECT_EQ(0.0, ScriptValue_ToReal(&reader.v));
  EXPECT_NE(owner->arr, reader->arr);
}

TEST(ValueConvert, ArrayHoldingItselfAtZeroStops) {
  RunErrorCapture errors;
  Held a;
  Put(a, 0, 0, 1);
  ScriptValue* e = ScriptValue_ElementForWrite(&a.v, 0);
  // Element [0,0] now leads back to the array, so following it never reaches a number; the
  // conversion stops at a depth limit with one message and 0.
  ScriptValue_Assign(e, &a.v);
  EXPECT_EQ(0.0, ScriptValue_ToReal(&a.v));
  EXPECT_EQ(std::vector<std::string>{"REAL argument nests arrays too deeply"}, errors.Messages());
  // Break the cycles so that the arrays are freed. Following [0,0] writes through each shared array
  // it meets, so the conversion left a chain of copies holding one another: every array reachable
  // has its elements taken out before any is let go.
  std::vector<ScriptValue> taken;
  std::set<RefArray*> seen;
  std::vector<RefArray*> todo{a.v.arr};
  while (!todo.empty()) {
    RefArray* r = todo.back();
    todo.pop_back();
    // Without the set of arrays already seen, a cycle would keep the walk going forever.
    if (r == nullptr || !seen.insert(r).second) continue;
    for (int32_t row = 0; row < r->rowCount; ++row)
      for (int32_t c = 0; c < r->rows[row].length; ++c) {
        ScriptValue& item = r->rows[row].items[c];
        if (item.Kind() == KIND_ARRAY) todo.push_back(item.arr);
        // The copy takes over the element's reference and the element is then blanked, so each
        // reference is given back exactly once, in the last loop.
        taken.push_back(item);
        ScriptValue_InitUndefined(&item);
      }
  }
  for (ScriptValue& t : taken) ScriptValue_Release(&t);
}

TEST(ValueConvert, TruncationHelpers) {
  // The limits apply after truncation: 2147483647.9 still fits, while 2147483648.0 is the first
  // value that does not and gives INT32_MIN.
  EXPECT_EQ(INT32_MAX, Real_TruncInt32(2147483647.9));
  EXPECT_EQ(INT32_MIN, Real_TruncInt32(-2147483648.9));
  EXPECT_EQ(INT32_MIN, Real_TruncInt32(2147483648.0));
  EXPECT_EQ(INT32_MIN, Real_TruncInt32(INFINITY));
  EXPECT_EQ(INT64_MIN, Real_TruncInt64(9223372036854775808.0));
  EXPECT_EQ(INT64_MIN, Real_TruncInt64(-INFINITY));
  EXPECT_EQ(INFINITY, Real_ToFloat(1e300));
  EXPECT_EQ(-INFINITY, Real_ToFloat(-1e39));
  // This double lies slightly above the largest float but nearer to it than half a step, so it
  // rounds to that float and not to infinity.
  EXPECT_EQ(3.4028234663852886e38f, Real_ToFloat(3.4028235e38));
}

}  // namespace
