// Arrays: growth, copy on write, element reads and the error record.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <cstdint>
#include <cstring>

#include "support/run_error_capture.h"
#include "value_test_util.h"

namespace {

// The value -12345.0 stands for a missing or non-real element, so a gap cannot be mistaken for the
// real 0 that growth fills in.
double RealAt(const ScriptValue* v, int32_t row, int32_t column) {
  const ScriptValue* e = At(v, row, column);
  return e != nullptr && e->Kind() == KIND_REAL ? e->real : -12345.0;
}

TEST(ArrayWrite, ElementOfAnUnsetVariableMakesOneRow) {
  Held a;
  a.v = Unset();
  Put(a, 0, 2, 9);
  ASSERT_EQ(KIND_ARRAY, a->Kind());
  ASSERT_EQ(1, a->arr->rowCount);
  ASSERT_EQ(3, a->arr->rows[0].length);
  // Writing column 2 creates columns 0 and 1 as well, and they read as real 0 rather than
  // undefined.
  EXPECT_EQ(0.0, RealAt(&a.v, 0, 0));
  EXPECT_EQ(0.0, RealAt(&a.v, 0, 1));
  EXPECT_EQ(9.0, RealAt(&a.v, 0, 2));
  // The owner is the address of the value that holds the array, not a count or an id, so ownership
  // is tied to where that record lies.
  EXPECT_EQ(&a.v, a->arr->owner);
}

TEST(ArrayWrite, PackedIndexAddsRows) {
  Held a;
  Put(a, 3, 1, 5);
  ASSERT_EQ(4, a->arr->rowCount);
  // Only the written row gets storage. The rows skipped on the way stay at length 0 with null
  // items, so code that walks rows must accept null there.
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(0, a->arr->rows[r].length);
    EXPECT_EQ(nullptr, a->arr->rows[r].items);
  }
  EXPECT_EQ(2, a->arr->rows[3].length);
  EXPECT_EQ(5.0, RealAt(&a.v, 3, 1));
}

TEST(ArrayWrite, ElementByElementGrowthKeepsEarlierElements) {
  Held a;
  // Each write makes the row one element longer, so the check below fails if any regrowth loses or
  // misplaces older elements.
  for (int i = 0; i < 300; ++i) Put(a, 0, i, i);
  ASSERT_EQ(300, a->arr->rows[0].length);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(i, RealAt(&a.v, 0, i));
}

TEST(ArrayWrite, NonOwnerCopiesOnWrite) {
  // b = a; b[0] = 5: b takes a copy and a is unchanged.
  Held a, b;
  Put(a, 0, 0, 1);
  // Assignment only shares: both values now point at one array with a count of 2, and a stays its
  // owner. The copy is made by the write through b, which is not the owner.
  ScriptValue_Assign(&b.v, &a.v);
  Put(b, 0, 0, 5);
  EXPECT_NE(a->arr, b->arr);
  EXPECT_EQ(1.0, RealAt(&a.v, 0, 0));
  EXPECT_EQ(5.0, RealAt(&b.v, 0, 0));
  // The copy gives back b's share, so the original array drops from 2 to 1.
  EXPECT_EQ(1, a->arr->refCount);
  EXPECT_EQ(&b.v, b->arr->owner);
}

TEST(ArrayWrite, OwnerWritesInPlaceWhileShared) {
  // a = [1]; b = a; a[0] = 5: both read 5.
  Held a, b;
  Put(a, 0, 0, 1);
  ScriptValue_Assign(&b.v, &a.v);
  // The owner test comes before the count test: a owns the array, so no copy is made although the
  // count is 2, and the change shows through b.
  Put(a, 0, 0, 5);
  EXPECT_EQ(a->arr, b->arr);
  EXPECT_EQ(5.0, RealAt(&b.v, 0, 0));
}

TEST(ArrayWrite, SoleHolderWithoutOwnershipWritesInPlace) {
  Held a, b;
  Put(a, 0, 0, 1);
  ScriptValue_Assign(&b.v, &a.v);
  ScriptValue_Release(&a.v);  // the owner goes; b is the only holder
  // Releasing the owner clears the owner field, so no address of a dead holder stays behind to be
  // matched by a later value.
  ASSERT_EQ(nullptr, b->arr->owner);
  RefArray* before = b->arr;
  Put(b, 0, 1, 2);
  // With a count of 1 nobody else can see the change, so b may write without a copy even though it
  // is not the owner.
  EXPECT_EQ(before, b->arr);
  EXPECT_EQ(2.0, RealAt(&b.v, 0, 1));
}

TEST(ArrayWrite, WriterThatDoesNotOwnLeavesNoHolderAsOwner) {
  // The write records its source as owner; a source that does not hold the array must not
  // let a later holder at some address write in place while the array is shared.
  Held a, b, c;
  Put(a, 0, 0, 1);
  ScriptValue_Assign(&b.v, &a.v);
  ScriptValue_Release(&a.v);
  Put(b, 0, 1, 2);
  ScriptValue_Assign(&c.v, &b.v);
  // Neither holder is the owner and the count is 2, so the next write through b has to copy. If b
  // counted as owner, c[0] would turn from 1 into 9.
  EXPECT_NE(&b.v, b->arr->owner);
  EXPECT_NE(&c.v, c->arr->owner);
  Put(b, 0, 0, 9);
  EXPECT_NE(b->arr, c->arr);
  EXPECT_EQ(1.0, RealAt(&c.v, 0, 0));
  EXPECT_EQ(9.0, RealAt(&b.v, 0, 0));
}

TEST(ArrayWrite, WholeValueWriteSharesTheSourceArray) {
  Held a, b;
  Put(a, 0, 0, 1);
  b.v = Real(3);
  // The whole-value index turns the write into an assignment: the real 3 is replaced and the array
  // is shared, not copied.
  ScriptValue_WriteElement(&b.v, &a.v, ARRAY_INDEX_NONE);
  EXPECT_EQ(a->arr, b->arr);
  EXPECT_EQ(2, a->arr->refCount);
}

TEST(ArrayWrite, ElementWriteKeepsTheFlagsOfANonArray) {
  Held a;
  a.v = Real(4);
  a->flags = 7;
  Put(a, 0, 0, 1);
  // Turning a real into an array replaces kind and payload but not the flags.
  EXPECT_EQ(7u, a->flags);
  EXPECT_EQ(KIND_ARRAY, a->kind);
}

TEST(ArrayWrite, SourceThatIsTheDestinationItself) {
  // a = 5; a[1] = a: the element receives the old value, not the new array.
  Held a;
  a.v = Real(5);
  // Source and destination are one record, so the 5 must be taken out before the record becomes an
  // array.
  ScriptValue_WriteElement(&a.v, &a.v, 1);
  ASSERT_EQ(KIND_ARRAY, a->Kind());
  EXPECT_EQ(5.0, RealAt(&a.v, 0, 1));
}

TEST(ArrayWrite, SourceInsideStorageThatGrows) {
  Held a, text;
  SetText(text, "moved");
  ScriptValue_WriteElement(&a.v, &text.v, 0);
  ScriptValue_Release(&text.v);
  // The source lives in the row that the write makes longer.
  RefArray_SetElement(&a.v, &a->arr->rows[0].items[0], 5000);
  EXPECT_STREQ("moved", ScriptValue_GetText(At(&a.v, 0, 5000)));
  // The local text has let go, so the count of 2 comes from elements 0 and 5000.
  EXPECT_EQ(2, At(&a.v, 0, 0)->str->refCount);
}

TEST(ArrayWrite, ElementSelfAssignmentKeepsTheValue) {
  Held a, text;
  SetText(text, "same");
  ScriptValue_WriteElement(&a.v, &text.v, 0);
  ScriptValue* e = &a->arr->rows[0].items[0];
  // Source and target are the same slot, so letting go of the old value must not lose the one
  // being stored.
  RefArray_SetElement(&a.v, e, 0);
  EXPECT_STREQ("same", ScriptValue_GetText(At(&a.v, 0, 0)));
}

TEST(ArrayWrite, NegativeIndexWritesNothingAndFillsTheRecord) {
  Held a;
  Put(a, 0, 0, 1);
  // The error record is global and keeps its last contents, so it is cleared to keep an earlier
  // failure from satisfying the checks.
  Array_LastError = {};
  ScriptValue v = Real(7);
  // Index -5 splits into row 0 and column -5. The record also gets the array's size at that
  // moment, one row of length 1, and the row does not grow.
  RefArray_SetElement(&a.v, &v, -5);
  EXPECT_TRUE(Array_LastError.flag);
  EXPECT_EQ(0, Array_LastError.row);
  EXPECT_EQ(-5, Array_LastError.column);
  EXPECT_EQ(1, Array_LastError.rowCount);
  EXPECT_EQ(1, Array_LastError.rowLength);
  EXPECT_EQ(1, a->arr->rows[0].length);
}

TEST(ArrayElementForWrite, GrowsCopiesAndRefusesNegativeIndexes) {
  Held a, b;
  // Index 32002 is row 1, column 2, so the array must grow to two rows, the second with three
  // elements.
  ScriptValue* e = ScriptValue_ElementForWrite(&a.v, 32000 + 2);
  ASSERT_NE(nullptr, e);
  EXPECT_EQ(2, a->arr->rowCount);
  EXPECT_EQ(3, a->arr->rows[1].length);
  e->real = 4;

  ScriptValue_Assign(&b.v, &a.v);
  // Asking for a slot already counts as a write: b gets its own copy before anything is stored,
  // and the copy carries the 4 written through the first pointer.
  ScriptValue* eb = ScriptValue_ElementForWrite(&b.v, 32000 + 2);
  ASSERT_NE(nullptr, eb);
  EXPECT_NE(a->arr, b->arr);
  EXPECT_EQ(4.0, eb->real);

  EXPECT_EQ(nullptr, ScriptValue_ElementForWrite(&a.v, -1));
  EXPECT_EQ(2, a->arr->rowCount);
}

TEST(ArrayRead, ElementIndexOnANonArrayReportsAndCopiesTheWhole) {
  RunErrorCapture errors;
  Held s, d;
  SetText(s, "whole");
  // Indexing a non-array is reported but still counts as success: the caller gets true and the
  // whole string, as if no index had been given.
  EXPECT_TRUE(ScriptValue_ReadElement(&d.v, &s.v, 3));
  EXPECT_EQ(std::vector<std::string>{"trying to index a variable which is not an array"}, errors.Messages());
  EXPECT_STREQ("whole", ScriptValue_GetText(&d.v));

  errors.Clear();
  EXPECT_TRUE(ScriptValue_ReadElement(&d.v, &s.v, ARRAY_INDEX_NONE));
  EXPECT_TRUE(errors.Empty());
}

// A whole-value read of a non-array is an assignment, whichever way it is copied: the record left
// in the destination (kind word with its marks, flags, payload bits) is the one ScriptValue_Assign
// leaves, from destinations whose old payload a payload-less kind keeps.
TEST(ArrayRead, WholeValueReadLeavesWhatAssignmentLeaves) {
  auto record = [](uint32_t kind, uint32_t flags, uint64_t payload) {
    ScriptValue v;
    v.i64 = static_cast<int64_t>(payload);
    v.flags = flags;
    v.kind = kind;
    return v;
  };
  // The payloads under the object, iterator, vector and accessor kinds are made-up numbers, not
  // addresses. The test works only while reading and assigning these kinds never follow the
  // payload.
  const ScriptValue sources[] = {
      record(KIND_REAL, 0, 0x4004000000000000u),
      record(KIND_REAL | KIND_MARK_LIST, 7, 0x4010000000000000u),
      record(KIND_REAL | KIND_MARK_MAP, 2, 0),
      record(KIND_INT32, 1, 0xABCDEF0000000007u),
      record(KIND_INT64, 0, 0x123456789ABCDEFu),
      record(KIND_BOOL, 4, 0x3FF0000000000000u),
      record(KIND_UNDEFINED, 0, 0x55u),
      record(KIND_NULL, 0, 0x66u),
      record(KIND_UNSET, 3, 0x77u),
      record(KIND_OBJECT, 0, 0x1000u),
      record(KIND_ITERATOR, 0, 0x2000u),
      record(KIND_VEC4, 0, 0x3000u),
      record(KIND_ACCESSOR, 0, 0x4000u),
      record(KIND_PTR, VALUE_FLAG_OWNED | 1, 0),  // the copy borrows: its owned bit goes
  };
  const ScriptValue destinations[] = {
      record(KIND_UNDEFINED, 0, 0x1111222233334444u),
      record(KIND_INT32, 5, 0xDEADBEEF00000005u),
      record(KIND_REAL, 7, 0x4004000000000000u),
      record(KIND_NULL | KIND_MARK_LIST, 0, 0x99u),
  };
  for (const ScriptValue& source : sources) {
    for (const ScriptValue& destination : destinations) {
      // Both copies start from the same destination, so payload bits that a kind leaves alone must
      // match too. The i64 comparison covers all 64 bits, including the half above a 32-bit value.
      ScriptValue src = source, read = destination, assigned = destination;
      EXPECT_TRUE(ScriptValue_ReadElement(&read, &src, ARRAY_INDEX_NONE));
      ScriptValue_Assign(&assigned, &src);
      EXPECT_EQ(assigned.kind, read.kind) << "source kind " << source.kind << ", destination " << destination.kind;
      EXPECT_EQ(assigned.flags, read.flags) << "source kind " << source.kind << ", destination " << destination.kind;
      EXPECT_EQ(assigned.i64, read.i64) << "source kind " << source.kind << ", destination " << destination.kind;
      EXPECT_EQ(0, std::memcmp(&src, &source, sizeof src)) << "the source changed";
    }
  }
  // A destination holding a string lets it go, whichever kind is read into it.
  Held d;
  SetText(d, "held");
  RefString* holder = d->str;
  // The extra reference keeps the holder alive after d lets go, so its count can still be read. It
  // is given back at the end of the test.
  holder->refCount++;
  ScriptValue real = Real(3.0);
  EXPECT_TRUE(ScriptValue_ReadElement(&d.v, &real, ARRAY_INDEX_NONE));
  EXPECT_EQ(1, holder->refCount);
  EXPECT_EQ(KIND_REAL, d->kind);
  EXPECT_EQ(3.0, d->real);
  RefString_Release(holder);
}

TEST(ArrayRead, OutOfRangeFillsTheRecordAndGivesZero) {
  Held a, d;
  for (int r = 0; r < 3; ++r) Put(a, r, 0, r);
  SetText(d, "old");
  d->flags = 3;
  Array_LastError = {};
  // This index is row 7, column 4, in an array of three rows. The destination drops its string and
  // becomes real 0 but keeps its flags.
  EXPECT_FALSE(ScriptValue_ReadElement(&d.v, &a.v, 7 * 32000 + 4));
  EXPECT_EQ(KIND_REAL, d->kind);
  EXPECT_EQ(0.0, d->real);
  EXPECT_EQ(3u, d->flags);
  EXPECT_TRUE(Array_LastError.flag);
  EXPECT_EQ(7, Array_LastError.row);
  EXPECT_EQ(4, Array_LastError.column);
  EXPECT_EQ(3, Array_LastError.rowCount);
  // The row does not exist, so it has no length to record and -1 is stored instead.
  EXPECT_EQ(-1, Array_LastError.rowLength);

  // A column past an existing row records that row's length.
  EXPECT_FALSE(ScriptValue_ReadElement(&d.v, &a.v, 32000 + 1));
  EXPECT_EQ(1, Array_LastError.rowLength);
}

TEST(ArrayRead, ElementReadAdoptsAnUnownedArray) {
  Held a, b, d;
  Put(a, 0, 0, 6);
  ScriptValue_Assign(&b.v, &a.v);
  ScriptValue_Release(&a.v);
  ASSERT_TRUE(ScriptValue_ReadElement(&d.v, &b.v, 0));
  EXPECT_EQ(6.0, d->real);
  // A read can change ownership: the array lost its owner with a, and reading an element through b
  // makes b the owner. From then on b writes in place even while the array is shared.
  EXPECT_EQ(&b.v, b->arr->owner);
}

TEST(ArrayRead, ArrayElementOfCompiledCode) {
  RunErrorCapture errors;
  Held a, s;
  Put(a, 0, 1, 3);
  Put(a, 1, 0, 4);

  ScriptValue* e = ScriptValue_ArrayElement(&a.v, 1);
  ASSERT_NE(nullptr, e);
  EXPECT_EQ(3.0, e->real);
  EXPECT_TRUE(errors.Empty());

  struct Case {
    int32_t index;
    const char* message;
  };
  // Row 0 has two elements and row 1 has one. The row is checked first and reported with the row
  // count; a bad column is reported with both indexes and that row's length, so -3 becomes 0,-3
  // with size 2.
  const Case cases[] = {
      {2 * 32000, "first index out of bounds request 2 maximum size is 2"},
      {-32000, "first index out of bounds request -1 maximum size is 2"},
      {32000 + 1, "second index out of bounds request 1,1 maximum size is 1"},
      {-3, "second index out of bounds request 0,-3 maximum size is 2"},
  };
  for (const Case& c : cases) {
    errors.Clear();
    EXPECT_EQ(nullptr, ScriptValue_ArrayElement(&a.v, c.index));
    EXPECT_EQ(std::vector<std::string>{c.message}, errors.Messages());
  }

  errors.Clear();
  SetText(s, "x");
  // A non-array is reported, yet the value itself comes back, unlike a bad index, which gives
  // null.
  EXPECT_EQ(&s.v, ScriptValue_ArrayElement(&s.v, 0));
  EXPECT_EQ(std::vector<std::string>{"trying to index variable that is not an array"}, errors.Messages());
}

TEST(ArrayLifetime, LastReleaseReleasesEveryElement) {
  Held text;
  SetText(text, "held");
  {
    Held a;
    ScriptValue_WriteElement(&a.v, &text.v, 32000 + 1);
    ScriptValue_WriteElement(&a.v, &text.v, 0);
    // The three references are the local text and the two elements. The inner scope ends the array
    // before the count is read again.
    EXPECT_EQ(3, text->str->refCount);
  }
  EXPECT_EQ(1, text->str->refCount);
}

TEST(ArrayCopy, DeepCopyIsOwnedByTheGivenValue) {
  Held a, inner, text;
  Put(inner, 0, 0, 1);
  SetText(text, "t");
  ScriptValue_WriteElement(&a.v, &inner.v, 0);
  ScriptValue_WriteElement(&a.v, &text.v, 32000);
  ScriptValue owner;
  // The copy only records the address of owner; it does not fill in that record. The test does so
  // below, so that releasing it frees the copy.
  RefArray* copy = RefArray_Copy(a->arr, &owner);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(&owner, copy->owner);
  EXPECT_EQ(1, copy->refCount);
  EXPECT_EQ(2, copy->rowCount);
  // Only the rows are duplicated. A nested array is shared, so its count of 3 is made up of inner,
  // the element in a and the element in the copy.
  EXPECT_EQ(a->arr->rows[0].items[0].arr, copy->rows[0].items[0].arr);
  EXPECT_EQ(3, inner->arr->refCount);
  EXPECT_EQ(3, text->str->refCount);
  owner.kind = KIND_ARRAY;
  owner.flags = 0;
  owner.arr = copy;
  ScriptValue_Release(&owner);
  EXPECT_EQ(2, inner->arr->refCount);
  EXPECT_EQ(nullptr, RefArray_Copy(nullptr, &owner));
}

TEST(ArrayIndex, SplitTruncatesTowardZero) {
  struct Case {
    int32_t index, row, column;
  };
  // Row and column both carry the sign: -32001 gives -1 and -1, while -5 gives row 0 with a
  // negative column. Code that checks only the row would miss that last case.
  const Case cases[] = {{5, 0, 5}, {32001, 1, 1}, {32000, 1, 0}, {-5, 0, -5}, {-32001, -1, -1}, {31999, 0, 31999}};
  for (const Case& c : cases) {
    int32_t row, column;
    ArrayIndex_Split(c.index, &row, &column);
    EXPECT_EQ(c.row, row) << c.index;
    EXPECT_EQ(c.column, column) << c.index;
  }
}

TEST(ArrayIndex, PackRefusesWhatDoesNotFit) {
  RunErrorCapture errors;
  struct Case {
    int32_t row, column, packed;
    bool error;
  };
  // The result is row * 32000 + column and must fit in 32 bits: 67108 * 32000 + 27647 is exactly
  // INT32_MAX, and one column more is refused with -1. INT32_MIN would fit but is refused too,
  // because it means the whole value.
  const Case cases[] = {
      {1, 1, 32001, false},
      {0, 31999, 31999, false},
      {67108, 0, 67108 * 32000, false},
      {67108, 27647, INT32_MAX, false},
      {67108, 27648, -1, true},
      {0, 40000, 40000, false},  // a column past the stride spills into the next row, as the arithmetic says
      {67109, 0, -1, true},
      {-67109, 0, -1, true},
      {INT32_MAX, INT32_MAX, -1, true},
      {-67108, -27648, -1, true},  // exactly the whole-value index
      {-67108, -28864, -1, true},
  };
  for (const Case& c : cases) {
    errors.Clear();
    EXPECT_EQ(c.packed, ArrayIndex_Pack(c.row, c.column)) << c.row << "," << c.column;
    EXPECT_EQ(c.error, !errors.Empty()) << c.row << "," << c.column;
    if (c.error) {
      EXPECT_EQ("array index [" + std::to_string(c.row) + "," + std::to_string(c.column) + "] out of range",
                errors.Last());
    }
  }
}

}  // namespace
