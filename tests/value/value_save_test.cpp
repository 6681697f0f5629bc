// The saved-value encoding.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include <cstdint>
#include <initializer_list>

#include "io/value_save.h"
#include "support/memory_buffer.h"
#include "value_test_util.h"

namespace {

// Saves into an empty buffer and returns the bytes, so a test can compare the whole encoding or
// hand it to a second buffer for loading.
std::vector<uint8_t> Saved(ScriptValue* v) {
  MemoryBuffer buffer;
  ScriptValue_Save(v, &buffer);
  return buffer.Bytes();
}

// Copies the integer in the host's own byte order. The literal lists in this file, such as 1, 0,
// 0, 0, spell a word lowest byte first, so the two forms agree on a little-endian machine.
void PutS32(std::vector<uint8_t>& bytes, int32_t n) {
  uint8_t raw[4];
  memcpy(raw, &n, 4);
  bytes.insert(bytes.end(), raw, raw + 4);
}

void PutF64(std::vector<uint8_t>& bytes, double d) {
  uint8_t raw[8];
  memcpy(raw, &d, 8);
  bytes.insert(bytes.end(), raw, raw + 8);
}

TEST(ValueSave, RealIsKindWordAndDouble) {
  ScriptValue v = Real(1.5);
  std::vector<uint8_t> expected;
  PutS32(expected, 0);
  PutF64(expected, 1.5);
  EXPECT_EQ(expected, Saved(&v));
  // Four bytes of kind word and eight of double, with no padding between them.
  EXPECT_EQ(12u, expected.size());
}

TEST(ValueSave, StringIsItsBytesAndNul) {
  Held s;
  SetText(s, "ab");
  EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 0, 'a', 'b', 0}), Saved(&s.v));
  Held none;
  SetText(none, nullptr);
  // A holder with null text and a string kind with no holder at all give the same six bytes, so a
  // load cannot tell the two apart.
  EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 0, 4, 0}), Saved(&none.v));
  ScriptValue noHolder = OfKind(KIND_STRING);
  EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 0, 4, 0}), Saved(&noHolder));
}

TEST(ValueSave, OtherKindsAreTheirKindWordAlone) {
  ScriptValue marked = Real(3);
  // With the mark bit set the kind word no longer equals that of a plain real. The value is then
  // written as that word, bit included, and its double is left out.
  marked.kind |= KIND_MARK_LIST;
  const ScriptValue cases[] = {Bool(true), Int32(5), Int64(9), Undefined(), OfKind(KIND_PTR), Unset(), marked};
  for (ScriptValue v : cases) {
    std::vector<uint8_t> expected;
    PutS32(expected, static_cast<int32_t>(v.kind));
    EXPECT_EQ(expected, Saved(&v)) << v.kind;
  }
}

// The save writes a bool as its kind word alone, so the true is lost and the load gives a zero
// payload that prints as 0.
TEST(ValueSave, LoadedBoolHasNoPayload) {
  ScriptValue b = Bool(true);
  MemoryBuffer buffer(Saved(&b));
  Held v;
  ASSERT_TRUE(ScriptValue_Load(&v.v, &buffer));
  EXPECT_EQ(KIND_BOOL, v->kind);
  EXPECT_EQ(0, v->i64);
  EXPECT_EQ("0", Printed(&v.v));
}

TEST(ValueSave, ArrayRoundTrip) {
  Held a, inner, text;
  Put(inner, 0, 0, -2);
  SetText(text, "str");
  Put(a, 0, 0, 1.25);
  ScriptValue_WriteElement(&a.v, &text.v, 1);
  // A flat index is row * 32000 + column, so this is row 2, column 1. Row 1 then exists with no
  // elements and prints as an empty pair of braces, and the unwritten column 0 of row 2 prints as
  // 0.
  ScriptValue_WriteElement(&a.v, &inner.v, 2 * 32000 + 1);
  ScriptValue i64 = Int64(77);
  ScriptValue_WriteElement(&a.v, &i64, 2 * 32000 + 2);

  MemoryBuffer buffer(Saved(&a.v));
  Held loaded;
  // The target already holds a string, so the load has to replace a live value and not just fill a
  // blank one.
  SetText(loaded, "previous");
  ASSERT_TRUE(ScriptValue_Load(&loaded.v, &buffer));
  // The load must consume exactly what the save wrote; a leftover or overrun would shift whatever
  // follows in a longer stream.
  EXPECT_EQ(buffer.size, buffer.position);
  EXPECT_EQ("{ { 1.25,str }, {  }, { 0,{ { -2 },  },77 },  }", Printed(&a.v));
  EXPECT_EQ("{ { 1.25,str }, {  }, { 0,{ { -2 },  },0 },  }", Printed(&loaded.v));
  EXPECT_EQ(&loaded.v, loaded->arr->owner);
  EXPECT_EQ(KIND_INT64, At(&loaded.v, 2, 2)->kind);
  EXPECT_EQ(0, At(&loaded.v, 2, 2)->i64);  // integers come back without payload
  // A nested array is owned by the element slot that holds it, not by the outermost value.
  const ScriptValue* nested = At(&loaded.v, 2, 1);
  EXPECT_EQ(nested, nested->arr->owner);
}

TEST(ValueSave, ArrayWithoutStorageWritesNoRows) {
  ScriptValue a = OfKind(KIND_ARRAY);
  // Kind word 2 followed by a row count of 0, the same shape an array with no rows would need.
  EXPECT_EQ((std::vector<uint8_t>{2, 0, 0, 0, 0, 0, 0, 0}), Saved(&a));
}

TEST(ValueSave, ArrayInsideItselfIsWrittenEmpty) {
  Held a;
  Put(a, 0, 1, 3);
  // Element 0 now refers to the array that contains it. The save must stop at that inner
  // occurrence, which it writes with a row count of 0, or it would recurse without end.
  ScriptValue_Assign(ScriptValue_ElementForWrite(&a.v, 0), &a.v);
  MemoryBuffer buffer(Saved(&a.v));
  Held loaded;
  ASSERT_TRUE(ScriptValue_Load(&loaded.v, &buffer));
  EXPECT_EQ("{ { {  },3 },  }", Printed(&loaded.v));
  EXPECT_EQ(0, At(&loaded.v, 0, 0)->arr->rowCount);
  // Breaks the cycle while the array is still reachable, before Held releases the outer value.
  ScriptValue_Release(ScriptValue_ElementForWrite(&a.v, 0));
}

// Each case must make the load return false and leave an undefined value with a zero payload, even
// where part of an array was already built. Counts are held against the bytes left: a row takes at
// least the 4 bytes of its length and an element at least the 4 of its kind.
TEST(ValueLoad, RefusesImpossibleCountsAndTruncation) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  auto add = [&](const char* name, std::initializer_list<int32_t> words) {
    std::vector<uint8_t> bytes;
    for (int32_t w : words) PutS32(bytes, w);
    cases.push_back({name, bytes});
  };
  add("negative row count", {2, -1});
  // Three rows need at least 12 bytes for their lengths, and 8 are left.
  add("row count beyond the bytes left", {2, 3, 0, 0});
  add("huge row count", {2, INT32_MAX});
  add("negative row length", {2, 1, -4});
  add("row length beyond the bytes left", {2, 1, 2, 0});
  // 0x40000000 elements of 4 bytes come to 2^32, which wraps to 0 in 32-bit arithmetic; a size
  // check done in 32 bits would let this length through.
  add("huge row length", {2, 1, 0x40000000});
  add("missing row count", {2});
  add("missing element", {2, 1, 1});
  add("element of a bad kind count", {2, 1, 1, 2, -1});
  cases.push_back({"empty", {}});
  cases.push_back({"short kind word", {0, 0}});
  cases.push_back({"truncated real", {0, 0, 0, 0, 1, 2, 3}});
  cases.push_back({"missing text", {1, 0, 0, 0}});
  // After the row count 11 bytes remain, more than the 8 that two row lengths need, so the count
  // passes and the failure comes with one row already loaded.
  std::vector<uint8_t> partial;
  PutS32(partial, 2);
  PutS32(partial, 2);
  PutS32(partial, 1);
  PutS32(partial, 1);
  partial.insert(partial.end(), {'h', 'i', 0});  // the first row loads, the second is missing
  cases.push_back({"second row missing", partial});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryBuffer buffer(c.bytes);
    Held v;
    SetText(v, "before");
    EXPECT_FALSE(ScriptValue_Load(&v.v, &buffer));
    EXPECT_EQ(KIND_UNDEFINED, v->kind);
    EXPECT_EQ(0, v->i64);
  }
}

TEST(ValueLoad, RowCountThatFitsExactlyIsAccepted) {
  std::vector<uint8_t> bytes;
  // Three row lengths of 4 bytes use up the 12 bytes left exactly, the accepting side of the bound
  // tested above.
  for (int32_t w : {2, 3, 0, 0, 0}) PutS32(bytes, w);
  MemoryBuffer buffer(bytes);
  Held v;
  ASSERT_TRUE(ScriptValue_Load(&v.v, &buffer));
  EXPECT_EQ(3, v->arr->rowCount);
}

TEST(ValueLoad, NestingDeeperThanTheLimitIsRefused) {
  // Each level adds the words 2, 1, 1: an array of one row with one element, which is the next
  // level. The innermost element is the real 1, so the data is complete and a refusal can come
  // from the depth alone.
  auto nested = [](int levels) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < levels; ++i)
      for (int32_t w : {2, 1, 1}) PutS32(bytes, w);
    PutS32(bytes, 0);
    PutF64(bytes, 1);
    return bytes;
  };
  {
    MemoryBuffer buffer(nested(1000));
    Held v;
    EXPECT_TRUE(ScriptValue_Load(&v.v, &buffer));
  }
  {
    // One level past the deepest nesting that loads.
    MemoryBuffer buffer(nested(1001));
    Held v;
    EXPECT_FALSE(ScriptValue_Load(&v.v, &buffer));
    EXPECT_EQ(KIND_UNDEFINED, v->kind);
  }
}

}  // namespace
