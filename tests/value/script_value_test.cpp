// Copying, assigning and releasing values and string holders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <string>

#include "support/run_error_capture.h"
#include "value/text_value.h"
#include "value_test_util.h"

namespace {

TEST(ScriptValueAssign, SelfAssignmentOfAStringKeepsItsCount) {
  Held a;
  SetText(a, "text");
  // The count is 1, so releasing the destination before taking the source would free the text
  // being assigned.
  ScriptValue_Assign(&a.v, &a.v);
  EXPECT_EQ(1, a->str->refCount);
  EXPECT_STREQ("text", ScriptValue_GetText(&a.v));
}

TEST(ScriptValueAssign, SharedStringSurvivesEitherRelease) {
  // Both orders are tried because neither the first holder nor the second has a special role:
  // whichever remains must keep the text with a count of 1.
  for (int releaseFirst = 0; releaseFirst < 2; ++releaseFirst) {
    Held a, b;
    SetText(a, "shared");
    ScriptValue_Assign(&b.v, &a.v);
    ASSERT_EQ(a->str, b->str);
    EXPECT_EQ(2, a->str->refCount);
    Held& gone = releaseFirst ? a : b;
    Held& kept = releaseFirst ? b : a;
    ScriptValue_Release(&gone.v);
    EXPECT_EQ(KIND_UNDEFINED, gone->kind);
    EXPECT_EQ(1, kept->str->refCount);
    EXPECT_STREQ("shared", ScriptValue_GetText(&kept.v));
  }
}

TEST(ScriptValueAssign, CopiesPayloadAndWholeKindWordByKind) {
  struct Case {
    const char* name;
    ScriptValue source;
  };
  ScriptValue marked = Real(4.0);
  marked.kind |= KIND_MARK_MAP;
  ScriptValue listMark = Real(2.0);
  listMark.kind |= KIND_MARK_LIST;
  const Case cases[] = {
      {"int64 keeps both halves", Int64(0x123456789ABCDEF0LL)},
      {"bool true", Bool(true)},
      {"bool false", Bool(false)},
      {"map mark survives", marked},
      {"list mark survives", listMark},
      {"int32", Int32(-17)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Held d;
    // Flags set beforehand show that assignment overwrites them with the source's flags.
    d->flags = 7;
    ScriptValue_Assign(&d.v, &c.source);
    EXPECT_EQ(c.source.kind, d->kind);
    EXPECT_EQ(c.source.flags, d->flags);
    // For a 32-bit integer only the low half is compared, since the test makes no promise about
    // the bits above it.
    if (c.source.Kind() == KIND_INT32)
      EXPECT_EQ(c.source.i32, d->i32);
    else
      EXPECT_EQ(c.source.i64, d->i64);
  }
}

TEST(ScriptValueAssign, KindsWithoutPayloadLeaveTheDestinationPayload) {
  for (uint32_t kind : {KIND_VEC4, KIND_MATRIX, KIND_ACCESSOR, KIND_NULL, KIND_UNDEFINED, KIND_UNSET}) {
    SCOPED_TRACE(kind);
    ScriptValue d = Int64(0x1122334455667788LL);
    ScriptValue s = OfKind(kind);
    s.i64 = 99;
    ScriptValue_Assign(&d, &s);
    EXPECT_EQ(kind, d.kind);
    // The old payload stays under the new kind and the source's 99 is not copied, so the payload
    // of these kinds says nothing about the value.
    EXPECT_EQ(0x1122334455667788LL, d.i64);
  }
}

TEST(ScriptValueAssign, SourceInsideTheDestinationsLastArraySurvives) {
  // a = a[0] where a holds the only reference: freeing a must not free the source first.
  Held a;
  Held text;
  SetText(text, "inner");
  ScriptValue_WriteElement(&a.v, &text.v, 0);
  ScriptValue_Release(&text.v);
  // The array is the last holder of the string and a is the last holder of the array. The string
  // needs its new reference before the array goes, and the final count of 1 shows that the array's
  // own reference was given back.
  ScriptValue_Assign(&a.v, &a->arr->rows[0].items[0]);
  ASSERT_EQ(KIND_STRING, a->Kind());
  EXPECT_STREQ("inner", ScriptValue_GetText(&a.v));
  EXPECT_EQ(1, a->str->refCount);
}

TEST(ScriptValueAssign, ArrayWithoutOwnerIsAdoptedByTheDestination) {
  Held a, b;
  Put(a, 0, 0, 1);
  a->arr->owner = nullptr;
  ScriptValue_Assign(&b.v, &a.v);
  // The destination becomes the owner, not the source, so b may now write in place while a has to
  // copy.
  EXPECT_EQ(&b.v, b->arr->owner);
  EXPECT_EQ(2, b->arr->refCount);
}

// Counts its own destructions in an int that belongs to the test, so the result can be read after
// the object is gone.
class Tracked : public COwnedObject {
 public:
  explicit Tracked(int* destroyed) : destroyed_(destroyed) {}
  ~Tracked() override { ++*destroyed_; }

 private:
  int* destroyed_;
};

TEST(ScriptValueFree, OwnedPointerIsDestroyedOnlyWithTheOwnedFlag) {
  for (bool owned : {false, true}) {
    int destroyed = 0;
    auto* object = new Tracked(&destroyed);
    ScriptValue v = OfKind(KIND_PTR);
    v.owned = object;
    v.flags = owned ? VALUE_FLAG_OWNED : 0;
    // Without the owned flag, release only forgets the pointer, and the test deletes the object
    // itself. In both cases the record ends as undefined with flags and payload cleared.
    ScriptValue_Release(&v);
    EXPECT_EQ(owned ? 1 : 0, destroyed);
    EXPECT_EQ(KIND_UNDEFINED, v.kind);
    EXPECT_EQ(0u, v.flags);
    EXPECT_EQ(0, v.i64);
    if (!owned) delete object;
  }
}

TEST(ScriptValueFree, CopyOfAnOwnedPointerBorrowsIt) {
  int destroyed = 0;
  ScriptValue original = OfKind(KIND_PTR);
  original.owned = new Tracked(&destroyed);
  original.flags = VALUE_FLAG_OWNED | 1u;
  ScriptValue copy;
  ScriptValue_CopyFresh(&copy, &original);
  // Only the owned bit is dropped and the other flag stays. If the copy kept the bit, both
  // releases would destroy the same object.
  EXPECT_EQ(1u, copy.flags);
  ScriptValue_Release(&copy);
  EXPECT_EQ(0, destroyed);
  ScriptValue_Release(&original);
  EXPECT_EQ(1, destroyed);
}

// Leaves the stack below the caller full of set bits, so a record field a routine forgets to
// set reads as every flag at once.
[[gnu::noinline]] void FillStackWithOnes() {
  volatile unsigned char bytes[4096];
  for (unsigned char& b : const_cast<unsigned char(&)[4096]>(bytes)) b = 0xFF;
}

// A copy taken for an element write that cannot be stored is given back: the borrowed pointer
// stays the original's, whatever the discarded record held before.
TEST(ScriptValueFree, ACopyGivenBackLeavesAnOwnedPointerToItsOwner) {
  ExpectRunErrors expected;  // a write below the first row is reported
  // A holder that is no array, and an array written below its first row.
  for (const bool array : {false, true}) {
    int destroyed = 0;
    ScriptValue original = OfKind(KIND_PTR);
    original.owned = new Tracked(&destroyed);
    original.flags = VALUE_FLAG_OWNED;
    Held target;
    if (array) {
      ScriptValue one = OfKind(KIND_REAL);
      ScriptValue_WriteElementAny(&target.v, &one, 0);
      ASSERT_EQ(KIND_ARRAY, target->Kind());
    }
    FillStackWithOnes();
    // Neither write can be stored: -1 lies before the row, and this call does not turn a non-array
    // into an array. The copy is dropped again, and if it still carried the owned flag, the object
    // would be destroyed here and once more by the release below.
    RefArray_SetElement(&target.v, &original, array ? -1 : 5);
    EXPECT_EQ(0, destroyed) << array;
    ScriptValue_Release(&original);
    EXPECT_EQ(1, destroyed) << array;
  }
}

TEST(ScriptValueString, SetStringCopiesTheText) {
  char text[] = "abc";
  Held v;
  ASSERT_EQ(1, ScriptValue_SetString(&v.v, text));
  // Changing the caller's buffer shows that the value holds its own bytes.
  text[0] = 'x';
  EXPECT_STREQ("abc", ScriptValue_GetText(&v.v));
  EXPECT_EQ(3, v->str->length);
  EXPECT_EQ(1, v->str->refCount);
}

TEST(ScriptValueString, SetStringFromItsOwnText) {
  Held v;
  SetText(v, "self");
  // The source text lies in the holder that is being replaced, so it must be duplicated before
  // that holder is released.
  ScriptValue_SetString(&v.v, ScriptValue_GetText(&v.v));
  EXPECT_STREQ("self", ScriptValue_GetText(&v.v));
}

// A cut keeps the first n bytes; a holder the value alone holds is cut where it lies.
TEST(ScriptValueString, CutStringKeepsTheFirstBytes) {
  struct Case {
    const char* text;
    int32_t n;
    const char* kept;
  };
  // A negative length acts as 0 and one past the end cuts nothing, yet all these calls return 1.
  // Both the terminator and the stored length must follow the cut.
  const Case cases[] = {
      {"line\n", 4, "line"}, {"abc", 0, ""}, {"abc", -2, ""}, {"abc", 3, "abc"}, {"abc", 9, "abc"}, {"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " cut at " + std::to_string(c.n));
    Held v;
    SetText(v, c.text);
    const RefString* holder = v->str;
    EXPECT_EQ(1, ScriptValue_CutString(&v.v, c.n));
    EXPECT_EQ(holder, v->str);
    EXPECT_STREQ(c.kept, ScriptValue_GetText(&v.v));
    EXPECT_EQ(static_cast<int32_t>(std::strlen(c.kept)), v->str->length);
    EXPECT_EQ(1, v->str->refCount);
  }
}

// A shared holder is never cut: the other holder keeps the whole text, and the cut value gets a
// holder of its own, whichever of the two is cut.
TEST(ScriptValueString, CutStringLeavesASharedHolderWhole) {
  for (int cutFirst = 0; cutFirst < 2; ++cutFirst) {
    Held a, b;
    SetText(a, "Name = Use\r\n");
    ScriptValue_Assign(&b.v, &a.v);
    Held& cut = cutFirst ? a : b;
    Held& kept = cutFirst ? b : a;
    RefString* shared = kept->str;
    // The text has 12 bytes, so a cut at 10 drops the carriage return and line feed. The shared
    // holder goes from two references to one and keeps its 12 bytes.
    EXPECT_EQ(1, ScriptValue_CutString(&cut.v, 10));
    EXPECT_STREQ("Name = Use", ScriptValue_GetText(&cut.v));
    EXPECT_EQ(10, cut->str->length);
    EXPECT_NE(shared, cut->str);
    EXPECT_EQ(shared, kept->str);
    EXPECT_STREQ("Name = Use\r\n", ScriptValue_GetText(&kept.v));
    EXPECT_EQ(12, shared->length);
    EXPECT_EQ(1, shared->refCount);
  }
}

// A cut at or past the whole length cuts nothing: a shared holder stays shared, no copy made.
TEST(ScriptValueString, CutStringAtTheWholeLengthKeepsASharedHolder) {
  // 12 is the exact length and 13 lies past it; neither may split the holder, so the count stays
  // 2.
  for (const int32_t n : {12, 13}) {
    Held a, b;
    SetText(a, "Name = Use\r\n");
    ScriptValue_Assign(&b.v, &a.v);
    RefString* shared = a->str;
    EXPECT_EQ(1, ScriptValue_CutString(&b.v, n)) << n;
    EXPECT_EQ(shared, b->str) << n;
    EXPECT_EQ(2, shared->refCount) << n;
    EXPECT_EQ(12, shared->length) << n;
  }
}

TEST(ScriptValueString, CutStringOnlyForStringsWithText) {
  Held number;
  ScriptValue_SetReal(&number.v, 3);
  // A return of 0 means there was no text to cut: either the value is no string or its holder has
  // null text. An empty text is different and returns 1.
  EXPECT_EQ(0, ScriptValue_CutString(&number.v, 0));
  EXPECT_EQ(KIND_REAL, number->Kind());
  EXPECT_EQ(3, number->real);
  Held noText;
  SetText(noText, nullptr);
  EXPECT_EQ(0, ScriptValue_CutString(&noText.v, 0));
  EXPECT_EQ(KIND_STRING, noText->Kind());
}

TEST(ScriptValueString, NullTextGivesAHolderWithoutText) {
  Held v;
  v->flags = 5;
  ASSERT_EQ(1, ScriptValue_SetString(&v.v, nullptr));
  EXPECT_EQ(KIND_STRING, v->kind);
  EXPECT_EQ(0u, v->flags);
  // Null text still gives a holder, so code that finds a string kind must check the text pointer
  // as well. The stored length is 0 in that case.
  ASSERT_NE(nullptr, v->str);
  EXPECT_EQ(nullptr, v->str->text);
  EXPECT_EQ(0, v->str->length);
  EXPECT_EQ(nullptr, ScriptValue_GetText(&v.v));
}

TEST(ScriptValueString, InitStringLeavesTheFlags) {
  ScriptValue v;
  v.flags = 6;
  ASSERT_EQ(&v, ScriptValue_InitString(&v, "x"));
  // Initialising leaves the flags as they were, here 6, whereas ScriptValue_SetString resets them
  // to 0.
  EXPECT_EQ(6u, v.flags);
  EXPECT_EQ(KIND_STRING, v.kind);
  EXPECT_STREQ("x", ScriptValue_GetText(&v));
  ScriptValue_Release(&v);
}

TEST(ScriptValueString, GetTextOnlyForStrings) {
  ScriptValue nullHolder = OfKind(KIND_STRING);
  EXPECT_EQ(nullptr, ScriptValue_GetText(&nullHolder));
  ScriptValue real = Real(1);
  EXPECT_EQ(nullptr, ScriptValue_GetText(&real));
}

TEST(RefStringTest, LengthConstructorGivesAFillableBlock) {
  // The int32_t argument selects the constructor that takes a length instead of a text. The block
  // has room for the terminator too, which is why five bytes can be copied in.
  auto* s = new RefString(int32_t{4});
  ASSERT_NE(nullptr, s);
  ASSERT_NE(nullptr, s->text);
  memcpy(s->text, "wxyz", 5);
  EXPECT_EQ(4, s->length);
  EXPECT_EQ(1, s->refCount);
  // Dropping the last reference returns null, so a caller can store the result over its old
  // pointer. Null is accepted as well.
  EXPECT_EQ(nullptr, RefString_Unref(s));
  EXPECT_EQ(nullptr, RefString_Unref(nullptr));
}

TEST(StringRoutines, Concat) {
  struct Case {
    const char* first;
    const char* second;
    const char* expected;
  };
  // Null and empty differ: two nulls give null, but two empty texts give a new empty block that
  // must be freed.
  const Case cases[] = {
      {nullptr, nullptr, nullptr}, {nullptr, "ab", "ab"}, {"ab", nullptr, "ab"}, {"ab", "cd", "abcd"}, {"", "", ""},
  };
  for (const Case& c : cases) {
    char* joined = String_Concat(c.first, c.second);
    if (c.expected == nullptr) {
      EXPECT_EQ(nullptr, joined);
    } else {
      ASSERT_NE(nullptr, joined);
      EXPECT_STREQ(c.expected, joined);
      // Always a new block, never one of the inputs.
      EXPECT_NE(c.first, joined);
      EXPECT_NE(c.second, joined);
    }
    Code_Free(joined);
  }
}

TEST(StringRoutines, DuplicateAndLengthBounded) {
  EXPECT_EQ(nullptr, String_Duplicate(nullptr));
  char* copy = String_Duplicate("hello");
  EXPECT_STREQ("hello", copy);
  Code_Free(copy);

  const char bytes[] = {'a', 'b', '\0', 'c'};
  EXPECT_EQ(2, String_LengthBounded(bytes, 4));
  EXPECT_EQ(1, String_LengthBounded(bytes, 1));
  EXPECT_EQ(0, String_LengthBounded(bytes, 0));
  EXPECT_EQ(0, String_LengthBounded(bytes, -3));
  // Without a terminator only the limit stops the scan, so it must not look at a fourth byte.
  const char noNul[] = {'x', 'y', 'z'};
  EXPECT_EQ(3, String_LengthBounded(noNul, 3));
}

TEST(ScriptValueKinds, OnlyKindsOneToFourNeedFreeing) {
  for (uint32_t kind = 0; kind <= 14; ++kind) {
    ScriptValue v = OfKind(kind);
    EXPECT_EQ(kind >= 1 && kind <= 4, ScriptValue_NeedsFree(&v)) << kind;
  }
  ScriptValue unset = Unset();
  EXPECT_FALSE(ScriptValue_NeedsFree(&unset));
  // The map mark lies in the same word as the kind, so the check has to mask it off; comparing the
  // whole word with 1 to 4 would leave this string unfreed.
  ScriptValue marked = OfKind(KIND_STRING | KIND_MARK_MAP);
  EXPECT_TRUE(ScriptValue_NeedsFree(&marked));
}

TEST(ScriptValueKinds, ZeroedRecordIsTheRealZero) {
  ScriptValue v;
  // Memory filled with zero bytes is already a valid real 0, which holds only while KIND_REAL is
  // the kind numbered 0.
  memset(&v, 0, sizeof v);
  EXPECT_EQ(KIND_REAL, v.Kind());
  EXPECT_EQ(0.0, v.real);
}

}  // namespace
