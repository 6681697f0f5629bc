// Printed form of values, the print buffer, the operators' text builder and the value hash.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>
#include <cstdint>
#include <cstdio>

#include "core/crc32.h"
#include "support/run_error_capture.h"
#include "value/value_ops.h"
#include "value_test_util.h"

namespace {

// Whole reals print without a fraction and others with two rounded decimals, so -7.126 gives
// -7.13; negative zero loses its sign. An object kind with a null pointer prints null, while the
// null kind prints nothing.
TEST(ValuePrint, ScalarKinds) {
  struct Case {
    ScriptValue v;
    const char* text;
  };
  int anchor = 0;
  ScriptValue ptr = OfKind(KIND_PTR);
  ptr.ptr = &anchor;
  char ptrText[32];
  // The text of a pointer depends on the platform, so the expected string is made with the same %p
  // format.
  snprintf(ptrText, sizeof ptrText, "%p", static_cast<void*>(&anchor));
  ScriptValue bool3 = Bool(true);
  // Puts 0.5 in the real field of a bool, which must still print as 1; truncating it to a whole
  // number would give 0.
  bool3.real = 0.5;
  ScriptValue nullObject = OfKind(KIND_OBJECT);
  const Case cases[] = {
      {Real(3), "3"},
      {Real(2.5), "2.50"},
      {Real(-0.0), "0"},
      {Real(-7.126), "-7.13"},
      {Real(1e15), "1000000000000000"},
      {Real(std::nan("")), "NaN"},
      {Real(INFINITY), "inf"},
      {Real(-INFINITY), "-inf"},
      {Int32(-7), "-7"},
      {Int64(-9000000000LL), "-9000000000"},
      {bool3, "1"},
      {Bool(false), "0"},
      {Undefined(), "undefined"},
      {nullObject, "null"},
      {OfKind(KIND_NULL), ""},
      {OfKind(KIND_STRING), ""},
      {ptr, ptrText},
  };
  for (const Case& c : cases) {
    ScriptValue v = c.v;
    EXPECT_EQ(c.text, Printed(&v));
  }
}

TEST(ValuePrint, HugeRealUsesTheFractionForm) {
  ScriptValue v = Real(1e300);
  // 1e300 has 301 digits before the point, and the point with two decimals makes 304. The smaller
  // whole number 1e15 in the table above prints with no fraction.
  std::string text = Printed(&v);
  EXPECT_EQ(304u, text.size());
  EXPECT_EQ("100", text.substr(0, 3));
  EXPECT_EQ(".00", text.substr(text.size() - 3));
}

TEST(ValuePrint, StringsAndUnset) {
  RunErrorCapture errors;
  Held s;
  SetText(s, "hello");
  EXPECT_EQ("hello", Printed(&s.v));
  ScriptValue unset = Unset();
  EXPECT_EQ("", Printed(&unset));
  // An unset value still yields a text, the empty one, but reports an error as well. The capture
  // must exist before the print for the message to land in it.
  EXPECT_EQ(std::vector<std::string>{"STRING argument is unset"}, errors.Messages());
}

TEST(ValuePrint, Arrays) {
  Held a;
  Put(a, 0, 0, 7);
  Put(a, 0, 1, 8);
  EXPECT_EQ("{ { 7,8 },  }", Printed(&a.v));

  Held two;
  // Writing row 0 and then row 2 leaves row 1 in being with no elements. Every row is followed by
  // a comma and a space, the last one too, which is why the closing brace comes after two spaces.
  Put(two, 0, 0, 1);
  Put(two, 2, 0, 2.5);
  EXPECT_EQ("{ { 1 }, {  }, { 2.50 },  }", Printed(&two.v));

  ScriptValue noStorage = OfKind(KIND_ARRAY);
  EXPECT_EQ("{  }", Printed(&noStorage));
}

TEST(ValuePrint, ArrayHoldingItselfPrintsItsInnerOccurrenceEmpty) {
  Held a;
  Put(a, 0, 1, 5);
  ScriptValue_Assign(ScriptValue_ElementForWrite(&a.v, 0), &a.v);
  EXPECT_EQ("{ { {  },5 },  }", Printed(&a.v));
  // Each outermost print expands the array again.
  EXPECT_EQ("{ { {  },5 },  }", Printed(&a.v));
  // The array refers to itself through this element, so the reference is dropped here before Held
  // releases the outer one.
  ScriptValue_Release(ScriptValue_ElementForWrite(&a.v, 0));
}

// No cycle is needed for the empty form: the second element names an array already expanded during
// this print, so it comes out as empty braces although it holds a 1.
TEST(ValuePrint, SharedArrayIsExpandedOncePerPrint) {
  Held inner, outer;
  Put(inner, 0, 0, 1);
  ScriptValue_WriteElement(&outer.v, &inner.v, 0);
  ScriptValue_WriteElement(&outer.v, &inner.v, 1);
  EXPECT_EQ("{ { { { 1 },  },{  } },  }", Printed(&outer.v));
}

TEST(PrintBuffer, GrowsToTwiceOrWhatIsNeeded) {
  PrintBuffer b;
  // The buffer is managed by hand: Init gives it a block of 4 bytes and FreeBlock has to give it
  // back.
  PrintBuffer_Init(&b, 4);
  EXPECT_STREQ("", b.start);
  PrintBuffer_Append(&b, "abcdef");  // needs 7: max(8, 8)
  EXPECT_EQ(8, b.capacity);
  PrintBuffer_Append(&b, "gh");  // needs 9: max(16, 10)
  EXPECT_EQ(16, b.capacity);
  // A null text adds nothing, so the next need is 8 + 28 letters and a NUL, 37 bytes.
  PrintBuffer_Append(&b, nullptr);
  PrintBuffer_Append(&b, "ijklmnopqrstuvwxyz0123456789");  // needs 37: max(32, 38)
  EXPECT_EQ(38, b.capacity);
  EXPECT_STREQ("abcdefghijklmnopqrstuvwxyz0123456789", b.start);
  EXPECT_EQ(b.start + 36, b.pos);
  PrintBuffer_FreeBlock(&b);
  EXPECT_EQ(nullptr, b.start);
}

// Twice the block falls one or two bytes short of the need plus one: the need plus one wins.
TEST(PrintBuffer, GrowsToTheNeedPlusOneWhereTwiceIsJustShort) {
  // Seven letters and a NUL need 8 bytes, and twice 4 is 8, one short of 9. Eight letters need 9,
  // and 8 is two short of 10.
  const struct {
    const char* text;
    int capacity;
  } rows[] = {{"abcdefg", 9}, {"abcdefgh", 10}};
  for (const auto& r : rows) {
    PrintBuffer b;
    PrintBuffer_Init(&b, 4);
    PrintBuffer_Append(&b, r.text);
    EXPECT_EQ(r.capacity, b.capacity) << r.text;
    EXPECT_STREQ(r.text, b.start);
    PrintBuffer_FreeBlock(&b);
  }
}

// A print is refused only past the largest block size the buffer can hold: a need of one byte
// under it (a text of 2,147,483,645 bytes and its NUL, the growth adding one) is still met.
TEST(PrintBuffer, GrowsUpToTheLargestBlockItsSizeHolds) {
  // The new size is the larger of twice the capacity and the need plus one, so 128 with a need of
  // 129 gives 256. A result of 0 means refusal: for a need of INT32_MAX the extra byte would no
  // longer fit an int capacity.
  const struct {
    int capacity;
    std::size_t needed, grown;
  } rows[] = {{4, 7, 8},
              {4, 8, 9},
              {128, 129, 256},
              {0, std::size_t{INT32_MAX} - 1, std::size_t{INT32_MAX}},
              {1000, std::size_t{INT32_MAX} - 1, std::size_t{INT32_MAX}},
              {0, std::size_t{INT32_MAX}, 0},
              {1000, std::size_t{INT32_MAX} + 5, 0}};
  for (const auto& r : rows) EXPECT_EQ(r.grown, PrintBuffer_GrownCapacity(r.capacity, r.needed)) << r.capacity << " " << r.needed;
}

// Three letters and a NUL need 4 bytes, and half more is 6. Seven letters need 8, which 6 grown by
// half to 9 covers. For 21 letters the need is 22, but 9 grown by half is just 13, so the need
// itself is raised by half to 33.
TEST(TextBuilderTest, GrowsByHalf) {
  TextBuilder t;
  EXPECT_STREQ("", t.c_str());
  t.AppendText("abc");
  EXPECT_EQ(6, t.capacity);
  t.AppendText("defg");
  EXPECT_EQ(9, t.capacity);
  t.AppendText("hijklmnopqrstu");
  EXPECT_EQ(33, t.capacity);
  t.AppendText(nullptr);
  EXPECT_STREQ("abcdefghijklmnopqrstu", t.c_str());
  EXPECT_EQ(21, t.length);
  Held a;
  Put(a, 0, 0, 2);
  // A value is appended in its printed form, directly after the text already there.
  t.AppendValue(&a.v);
  EXPECT_STREQ("abcdefghijklmnopqrstu{ { 2 },  }", t.c_str());
}

TEST(ValueHash, ByKind) {
  RunErrorCapture errors;
  Held s, nullText;
  SetText(s, "abc");
  SetText(nullText, nullptr);
  Held a;
  Put(a, 0, 0, 1);
  struct Case {
    const char* name;
    ScriptValue v;
    uint32_t hash;
  };
  ScriptValue boolTrue = Bool(true);
  // Reals are cut toward zero, so -1.9 becomes -1 and hashes to all ones. Strings hash their text,
  // while an array hashes the low 32 bits of its rows pointer: equal contents in two arrays need
  // not hash alike.
  const Case cases[] = {
      {"real truncated", Real(3.7), 3u},
      {"negative real", Real(-1.9), 0xFFFFFFFFu},
      {"real out of range", Real(1e12), 0x80000000u},
      {"string", s.v, CRC32_String("abc")},
      {"holder without text", nullText.v, 0xFFFFFFFFu},
      {"no holder", OfKind(KIND_STRING), 0u},
      {"array storage", a.v, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a->arr->rows))},
      {"no array", OfKind(KIND_ARRAY), 0u},
      {"undefined", Undefined(), 0u},
      {"int32", Int32(-1), 0xFFFFFFFFu},
      {"int64 low word", Int64(0x1234567890LL), 0x34567890u},
      {"bool first word", boolTrue, static_cast<uint32_t>(boolTrue.i64 & 0xFFFFFFFF)},
  };
  for (const Case& c : cases) {
    // A plain copy that shares the string or array with the Held objects above; it is not released
    // here, and they must outlive the loop.
    ScriptValue v = c.v;
    EXPECT_EQ(c.hash, ScriptValue_Hash(&v)) << c.name;
  }
  EXPECT_TRUE(errors.Empty());
  ScriptValue unset = Unset();
  // The low word of the payload, 7, is still returned for an unset value although the error is
  // raised; the 5 in the high word is dropped.
  unset.i64 = 0x500000007LL;
  EXPECT_EQ(7u, ScriptValue_Hash(&unset));
  EXPECT_EQ(std::vector<std::string>{"HASH argument is unset"}, errors.Messages());
}

}  // namespace
