// The text form: the exact hex layout of each kind, the older headers and the legacy
// records, the old map text, and refusal of texts whose counts or lengths do not fit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <cstdint>
#include <cstdio>

#include "ds/ds_access.h"
#include "ds/ds_grid.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_priority.h"
#include "ds/ds_queue.h"
#include "ds/ds_stack.h"
#include "ds/ds_tables.h"
#include "ds/ds_text.h"
#include "core/memory_manager.h"
#include "ds_fixture.h"
#include "support/builtin_harness.h"

namespace {

// Builds expected texts from small hex helpers and compares them with what WriteText gives, then
// feeds good and damaged texts to ReadText and looks at the structure afterwards. A text is a
// header word naming the kind and layout, then counts or sizes, then value records that each begin
// with a kind word. Words are written low byte first, two hex digits a byte. ReadText answers with
// a result code, and DSText_LastError holds the reason for the latest damage, so it must be read
// before another text is.
class TextFormTest : public DSTest {};

std::string Written(char* text) {
  std::string s = text;
  // WriteText hands its buffer to the caller, so it is copied and then given back to the memory
  // manager.
  MemoryManager_Free(text);
  return s;
}

// Little-endian hex of a 32-bit word, a double and raw bytes.
std::string U32(uint32_t v) {
  char buf[9];
  // 302 is 0x12E, so it becomes 2E010000: the low byte comes first. Eight digits and the ending
  // zero fill the nine characters.
  std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", v & 255, (v >> 8) & 255, (v >> 16) & 255, v >> 24);
  return buf;
}
std::string F64(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  // The low half goes first, to match a little-endian double: 1.0 gives 00000000 and then
  // 0000F03F.
  return U32(static_cast<uint32_t>(bits)) + U32(static_cast<uint32_t>(bits >> 32));
}
std::string Bytes(const std::string& s) {
  std::string out;
  char buf[3];
  // Taken as unsigned, a byte such as E9 prints as E9; a signed char would be widened to FFFFFFE9
  // and cut to FF by the buffer.
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof buf, "%02X", c);
    out += buf;
  }
  return out;
}
std::string Real(double d) { return U32(0) + F64(d); }
// The length counts the bytes of the text, and no ending zero is written after them.
std::string Str(const std::string& s) { return U32(1) + U32(static_cast<uint32_t>(s.size())) + Bytes(s); }

std::vector<std::string> DescribeEntries(CDS_List& l) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < l.GetSize(); ++i) out.push_back(Describe(l.GetItem(i)));
  return out;
}

TEST_F(TextFormTest, ListLayout) {
  CDS_List l;
  EXPECT_EQ("2E01000000000000", Written(l.WriteText()));
  l.Add(TestValue(1).get());
  // Header 302, count 1, kind 0 for a real, then the eight bytes of 1.0.
  EXPECT_EQ("2E010000" "01000000" "00000000" "000000000000F03F", Written(l.WriteText()));
}

TEST_F(TextFormTest, MapLayout) {
  CDS_KeyMap m;
  m.Add(TestValue("a").get(), TestValue(1).get());
  std::string text = Written(m.WriteText());
  // Header and count take 16 digits, the key 8 for its kind, 8 for its length and 2 for "a", and
  // the real value 24: 58 in all.
  EXPECT_EQ(58u, text.size());
  EXPECT_EQ("92010000" "01000000" "01000000" "01000000" "61" "00000000" "000000000000F03F", text);
}

TEST_F(TextFormTest, HeadersOfEveryKind) {
  CDS_Stack s;
  CDS_Queue q;
  CDS_Priority p;
  CDS_Grid2D g(0, 0);
  EXPECT_EQ("6600000000000000", Written(s.WriteText()));
  // After its header a queue has three words, for tail, head and capacity, where the stack, list
  // and priority queue have one count and the grid has width and height.
  EXPECT_EQ("CA000000" "00000000" "00000000" "00000000", Written(q.WriteText()));
  EXPECT_EQ("F601000000000000", Written(p.WriteText()));
  EXPECT_EQ("5A020000" "00000000" "00000000", Written(g.WriteText()));
}

TEST_F(TextFormTest, ValueRecordsOfEachKind) {
  CDS_List l;
  l.Add(TestValue::Int32(-2).get());
  l.Add(TestValue::Int64(int64_t(1) << 40).get());
  l.Add(TestValue::Bool(true).get());
  l.Add(TestValue().get());
  l.Add(TestValue("").get());
  // The payload depends on the kind: an int32 takes one word, an int64 two with the low one first
  // (2 to the 40th is 0 and then 256), a bool is written as the double 1, and undefined is its
  // kind word alone.
  std::string expected = U32(302) + U32(5) + U32(7) + "FEFFFFFF" + U32(10) + U32(0) + U32(256) + U32(13) + F64(1) +
                         U32(5) + Str("");
  EXPECT_EQ(expected, Written(l.WriteText()));
  CDS_List back;
  EXPECT_EQ(DS_TEXT_OK, back.ReadText(expected.c_str(), false));
  EXPECT_EQ((std::vector<std::string>{"int32:-2", "int64:1099511627776", "bool:1", "undefined", "\"\""}),
            DescribeEntries(back));
}

TEST_F(TextFormTest, StackAndPriorityRoundTrip) {
  CDS_Stack s;
  for (const char* t : {"one", "two", "three"}) s.Push(TestValue(t).get());
  CDS_Stack back;
  // An item already there must be replaced by the read, not joined by it.
  back.Push(TestValue(99).get());
  EXPECT_EQ(DS_TEXT_OK, back.ReadText(Written(s.WriteText()).c_str(), false));
  EXPECT_EQ(3, back.GetSize());
  // The capacity becomes the count read, 3, and is not rounded up to 16.
  EXPECT_EQ(3, back.Capacity());
  EXPECT_EQ("\"three\"", Describe(back.Pop()));
  EXPECT_EQ("\"two\"", Describe(back.Pop()));
  CDS_Priority p;
  p.Add(TestValue("v").get(), TestValue(5).get());
  p.Add(TestValue("w").get(), TestValue(2).get());
  std::string text = Written(p.WriteText());
  // All priorities come first and all values after them, not in pairs.
  EXPECT_EQ(U32(502) + U32(2) + Real(5) + Real(2) + Str("v") + Str("w"), text);
  CDS_Priority pb;
  EXPECT_EQ(DS_TEXT_OK, pb.ReadText(text.c_str(), false));
  EXPECT_EQ("\"w\"", Describe(pb.FindMin()));
}

// An array `levels` deep (its innermost holding 7), and how deep its text keeps it.
TestValue NestedArray(int levels) {
  TestValue value = RealArray({7});
  for (int level = 1; level < levels; ++level) {
    TestValue outer;
    // Writing element 0 turns the outer value into an array holding the previous one, so each pass
    // adds one level: three levels give [[[7]]].
    ScriptValue_Assign(ScriptValue_ElementForWrite(&outer.v, 0), &value.v);
    value = outer;
  }
  return value;
}
int LevelsKept(const ScriptValue* v) {
  int levels = 0;
  while (v->kind == KIND_ARRAY && v->arr && v->arr->rowCount > 0 && v->arr->rows[0].length > 0) {
    ++levels;
    v = &v->arr->rows[0].items[0];
  }
  // The result is negative unless the walk ends at the 7, so an array cut short on the way cannot
  // pass for one of its depth.
  return v->kind == KIND_REAL && v->real == 7 ? levels : -levels;
}

// A priority queue's priorities and values keep arrays as deep as a list's items do: written at the
// deepest a list keeps, each reads back whole.
TEST_F(TextFormTest, APriorityKeepsNestedArraysAsDeepAsAList) {
  int deepest = 0;
  // Finds the list's limit by trying 62 to 65 levels. At 65 the text must still read, although a
  // text with 65 levels is refused elsewhere in these tests, so the writing side has to shorten
  // the array and LevelsKept then differs.
  for (int levels = 64 - 2; levels <= 64 + 1; ++levels) {
    CDS_List list;
    list.Add(NestedArray(levels).get());
    CDS_List listBack;
    ASSERT_EQ(DS_TEXT_OK, listBack.ReadText(Written(list.WriteText()).c_str(), false));
    if (LevelsKept(listBack.GetItem(0)) == levels) deepest = levels;
  }
  ASSERT_GE(deepest, 64 - 2);
  ASSERT_LE(deepest, 64);
  CDS_Priority p;
  p.Add(NestedArray(deepest).get(), NestedArray(deepest).get());
  CDS_Priority back;
  ASSERT_EQ(DS_TEXT_OK, back.ReadText(Written(p.WriteText()).c_str(), false));
  ASSERT_EQ(1, back.GetSize());
  // Checking the value is enough to cover the order too: it is read after the priority, so a
  // priority read wrongly would put the value out of place.
  EXPECT_EQ(deepest, LevelsKept(back.FindMin()));
}

TEST_F(TextFormTest, QueueWritesEveryStoredRecord) {
  CDS_Queue q;
  q.Enqueue(TestValue("a").get());
  q.Enqueue(TestValue("b").get());
  q.Dequeue();
  std::string text = Written(q.WriteText());
  // Four words of eight digits: header, tail 2, head 1, capacity 16. The head of 1 shows that the
  // dequeued record is still counted in the text.
  EXPECT_EQ(U32(202) + U32(2) + U32(1) + U32(16), text.substr(0, 32));
  CDS_Queue back;
  EXPECT_EQ(DS_TEXT_OK, back.ReadText(text.c_str(), false));
  EXPECT_EQ(1, back.GetSize());
  EXPECT_EQ(1, back.HeadIndex());
  // The text carries the capacity, so it comes back as 16 rather than shrinking to the records in
  // use.
  EXPECT_EQ(16, back.Capacity());
  EXPECT_EQ("\"b\"", Describe(back.Head()));
}

TEST_F(TextFormTest, GridIsWrittenColumnByColumnAndTakesTheSizeRead) {
  CDS_Grid2D g(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) g.SetCell(x, y, TestValue(x * 10 + y).get());
  std::string text = Written(g.WriteText());
  EXPECT_EQ(U32(602) + U32(3) + U32(2) + Real(0) + Real(1) + Real(10) + Real(11) + Real(20) + Real(21), text);
  CDS_Grid2D other(7, 7);
  EXPECT_EQ(DS_TEXT_OK, other.ReadText((U32(602) + U32(2) + U32(3) +
                                        Real(1) + Real(2) + Real(3) + Real(4) + Real(5) + Real(6)).c_str(), false));
  EXPECT_EQ(2, other.Width());
  EXPECT_EQ(3, other.Height());
  // With three rows to a column, cell (1, 0) is record 1 * 3 + 0 = 3, the fourth value read.
  EXPECT_EQ(4, other.Cell(1, 0)->real);
}

TEST_F(TextFormTest, NestedMarksAndPointersWriteWithoutTheirReferent) {
  int32_t inner = DS_List_Create();
  CDS_KeyMap m;
  ScriptValue marked;
  ScriptValue_InitReal(&marked, inner);
  DS_SetNestedMark(&marked, DS_MARK_LIST);
  m.Add(TestValue("a").get(), &marked);
  std::string text = Written(m.WriteText());
  // The mark is part of the kind word, so the value is written as 0x40000000 alone and the index
  // it holds is left out.
  EXPECT_EQ(U32(402) + U32(1) + Str("a") + U32(0x40000000u), text);
  ASSERT_EQ(1u, MainLines().size());
  EXPECT_EQ("Attempting to WriteValue for unsupported type 1073741824\n", MainLines()[0]);
  CDS_KeyMap back;
  EXPECT_EQ(DS_TEXT_OK, back.ReadText(text.c_str()));
  // The unknown kind has no payload to skip, so reading can carry on after it and gives undefined.
  EXPECT_EQ("undefined", Describe(&back.Find(TestValue("a").get())->value));
  EXPECT_EQ(2u, MainLines().size());
  EXPECT_EQ("Attempting to ReadValue for unsupported type 1073741824\n", MainLines()[1]);

  // A pointer comes back as its 32-bit number, never as a pointer.
  std::string ptr = U32(302) + U32(1) + U32(3) + "78563412FFFFFFFF";
  CDS_List l;
  EXPECT_EQ(DS_TEXT_OK, l.ReadText(ptr.c_str(), false));
  EXPECT_EQ("305419896", Describe(l.GetItem(0)));
}

TEST_F(TextFormTest, OlderHeadersAndLegacyRecords) {
  CDS_List l;
  // Header 301: kind 13 and kind 7 keep their kind with a zero payload; an object kind
  // becomes undefined; the next record follows directly.
  std::string old = U32(301) + U32(4) + U32(13) + U32(7) + U32(6) + Real(2.5);
  EXPECT_EQ(DS_TEXT_OK, l.ReadText(old.c_str(), false));
  EXPECT_EQ((std::vector<std::string>{"bool:0", "int32:0", "undefined", "2.5"}), DescribeEntries(l));
  // The legacy flag: kind word, a double and a text for every record; each becomes its text.
  std::string legacy = U32(302) + U32(2) + U32(0) + F64(7) + U32(2) + Bytes("hi") + U32(0) + F64(7) + U32(0);
  EXPECT_EQ(DS_TEXT_OK, l.ReadText(legacy.c_str(), true));
  EXPECT_EQ((std::vector<std::string>{"\"hi\"", "\"\""}), DescribeEntries(l));
  // Lower-case hex is read too.
  EXPECT_EQ(DS_TEXT_OK, l.ReadText("2e0100000100000000000000000000000000f03f", false));
  EXPECT_EQ((std::vector<std::string>{"1"}), DescribeEntries(l));
}

TEST_F(TextFormTest, OldMapText) {
  struct Case {
    const char* text;
    std::string key, value;
  };
  // The first digit tells which parts are text: 0 neither, 1 the key, 3 both. A text part has its
  // length in the digits before it by way of its separator, and a real is given high byte first,
  // filled with zeros on the right when short: 3FF0 stands for 3FF0000000000000, which is 1, and
  // 40 for 2.
  std::vector<Case> cases = {
      {"0:3FF0000000000000,4000000000000000", "1", "2"},
      {"1:61,4000000000000000", "\"a\"", "2"},
      {"3:6162:6364,", "\"ab\"", "\"cd\""},
      {"0:3FF0,40", "1", "2"},
  };
  for (auto& c : cases) {
    CDS_KeyMap m;
    EXPECT_EQ(DS_TEXT_OK, m.ReadText(c.text)) << c.text;
    ASSERT_EQ(1, m.GetSize()) << c.text;
    EXPECT_EQ(c.key, Describe(&m.FindFirst()->key));
    EXPECT_EQ(c.value, Describe(&m.FindFirst()->value));
  }
  CDS_KeyMap two;
  EXPECT_EQ(DS_TEXT_OK, two.ReadText("1:61,4000000000000000,1:61,3FF0000000000000"));
  EXPECT_EQ(2, two.GetSize());  // no lookup: a repeated key gives two entries
}

// Each way a text can be damaged is told by its own reason, the one a script's line then gives:
// a number cut short, a count, capacity, row or value past what the text holds, a queue whose
// marks disagree, a grid of negative size, a text value longer than its text.
TEST_F(TextFormTest, EachDamageIsToldByItsOwnReason) {
  struct Case {
    std::string text;
    const char* why;
  };
  // The last words matter here: 0xFFFFFFFF is -1 as a signed count, and the other sizes are far
  // more than the few records that follow.
  const Case lists[] = {
      {U32(302), "the text ends inside a number"},
      {U32(302) + U32(1) + U32(0) + "0000", "the text ends inside a number"},
      {U32(302) + U32(1000000) + Real(1), "the count is larger than the text holds"},
      {U32(302) + U32(0xFFFFFFFFu), "the count is larger than the text holds"},
      {U32(302) + U32(1) + U32(1) + U32(100) + Bytes("ab"), "a text value is longer than the text that holds it"},
      {U32(302) + U32(1) + U32(2) + U32(0x7FFFFFFF), "an array has more rows than the text holds"},
      {U32(302) + U32(1) + U32(2) + U32(1) + U32(50) + Real(1), "an array row has more values than the text holds"},
  };
  for (const Case& c : lists) {
    CDS_List l;
    EXPECT_EQ(DS_TEXT_DAMAGED, l.ReadText(c.text.c_str(), false)) << c.why;
    EXPECT_STREQ(c.why, DSText_LastError());
  }
  // In the first queue the head 2 is past the tail 1, and in the second the tail 5 is past the
  // capacity 4. The grid of 65536 by 65536 has 2 to the 32nd cells, which would wrap to 0 in 32
  // bits and slip by a count check.
  const Case others[] = {
      {U32(202) + U32(1) + U32(2) + U32(16), "the queue's head, tail and capacity disagree"},
      {U32(202) + U32(5) + U32(0) + U32(4), "the queue's head, tail and capacity disagree"},
      {U32(202) + U32(0) + U32(0) + U32(0x40000000), "the capacity is larger than the text holds"},
      {U32(602) + U32(0xFFFFFFFFu) + U32(2), "the grid has a negative size"},
      {U32(602) + U32(2) + U32(0xFFFFFFFFu), "the grid has a negative size"},
      {U32(602) + U32(65536) + U32(65536) + Real(1), "the grid has more cells than the text holds"},
      {U32(102) + U32(1000) + Real(1), "the count is larger than the text holds"},
      {U32(502) + U32(1000) + Real(1), "the count is larger than the text holds"},
      {U32(402) + U32(1000) + Real(1), "the count is larger than the text holds"},
  };
  for (const Case& c : others) {
    // The header's low byte and its next, as the text's first two hex pairs give them.
    const uint32_t header = static_cast<uint32_t>(std::stoul(c.text.substr(0, 2), nullptr, 16) |
                                                  std::stoul(c.text.substr(2, 2), nullptr, 16) << 8);
    // Starts as OK, so a case whose header matches no branch below fails the check instead of
    // passing unread.
    DSTextResult got = DS_TEXT_OK;
    if (header == 202) got = CDS_Queue().ReadText(c.text.c_str(), false);
    if (header == 602) got = CDS_Grid2D(1, 1).ReadText(c.text.c_str(), false);
    if (header == 102) got = CDS_Stack().ReadText(c.text.c_str(), false);
    if (header == 502) got = CDS_Priority().ReadText(c.text.c_str(), false);
    if (header == 402) got = CDS_KeyMap().ReadText(c.text.c_str());
    EXPECT_EQ(DS_TEXT_DAMAGED, got) << c.why;
    EXPECT_STREQ(c.why, DSText_LastError());
  }
}

// Every refused text leaves the structure exactly as it was.
TEST_F(TextFormTest, DamagedTextsAreRefusedWithoutChange) {
  struct Case {
    const char* what;
    std::string text;
    DSTextResult expected;
  };
  std::vector<Case> lists = {
      {"wrong header", U32(999) + U32(0), DS_TEXT_BAD_HEADER},
      {"empty text", "", DS_TEXT_BAD_HEADER},
      {"no count", U32(302), DS_TEXT_DAMAGED},
      {"count beyond the text", U32(302) + U32(1000000) + Real(1), DS_TEXT_DAMAGED},
      {"negative count", U32(302) + U32(0xFFFFFFFFu), DS_TEXT_DAMAGED},
      {"truncated real", U32(302) + U32(1) + U32(0) + "0000", DS_TEXT_DAMAGED},
      {"string longer than the text", U32(302) + U32(1) + U32(1) + U32(100) + Bytes("ab"), DS_TEXT_DAMAGED},
      {"array rows beyond the text", U32(302) + U32(1) + U32(2) + U32(0x7FFFFFFF), DS_TEXT_DAMAGED},
      {"array row beyond the text", U32(302) + U32(1) + U32(2) + U32(1) + U32(50) + Real(1), DS_TEXT_DAMAGED},
      {"legacy record cut short", U32(302) + U32(1) + U32(0) + F64(1), DS_TEXT_DAMAGED},
  };
  for (auto& c : lists) {
    CDS_List l;
    l.Add(TestValue("kept").get());
    // The legacy flag is taken from the case's name, so a new legacy case needs that word in it.
    bool legacy = std::string(c.what).find("legacy") != std::string::npos;
    EXPECT_EQ(c.expected, l.ReadText(c.text.c_str(), legacy)) << c.what;
    EXPECT_EQ((std::vector<std::string>{"\"kept\""}), DescribeEntries(l)) << c.what;
  }
  std::string deep = U32(302) + U32(1);
  // Each round adds an array of one row with one value, 65 levels in all, one past the 64 allowed.
  // The real that ends it makes depth the sole fault.
  for (int i = 0; i < 64 + 1; ++i) deep += U32(2) + U32(1) + U32(1);
  deep += Real(1);
  CDS_List l;
  EXPECT_EQ(DS_TEXT_DAMAGED, l.ReadText(deep.c_str(), false));
  EXPECT_STREQ("arrays are nested too deeply", DSText_LastError());

  CDS_Queue q;
  q.Enqueue(TestValue(1).get());
  // The same kinds of disagreement as above, now read into a queue with an item, which has to
  // survive each refusal.
  for (std::string bad : {U32(202) + U32(1) + U32(2) + U32(16), U32(202) + U32(5) + U32(0) + U32(4),
                          U32(202) + U32(0) + U32(0) + U32(0x40000000)}) {
    EXPECT_EQ(DS_TEXT_DAMAGED, q.ReadText(bad.c_str(), false));
    EXPECT_EQ(1, q.GetSize());
  }
  CDS_Grid2D g(1, 1);
  for (std::string bad : {U32(602) + U32(0xFFFFFFFFu) + U32(2), U32(602) + U32(65536) + U32(65536) + Real(1)}) {
    EXPECT_EQ(DS_TEXT_DAMAGED, g.ReadText(bad.c_str(), false));
    EXPECT_EQ(1, g.Width());
  }
  CDS_Priority p;
  p.Add(TestValue(1).get(), TestValue(1).get());
  // The one entry has its priority but no value, so the text runs out after the first half has
  // been read; nothing of that half may reach the queue.
  EXPECT_EQ(DS_TEXT_DAMAGED, p.ReadText((U32(502) + U32(1) + Real(1)).c_str(), false));
  EXPECT_EQ(1, p.GetSize());
  CDS_Stack s;
  s.Push(TestValue(1).get());
  // A list's text is well formed but not a stack's, so it is refused by its header and not as
  // damaged.
  EXPECT_EQ(DS_TEXT_BAD_HEADER, s.ReadText((U32(302) + U32(0)).c_str(), false));
  EXPECT_EQ(1, s.GetSize());
}

TEST_F(TextFormTest, DamagedMapTextsLeaveTheMapAsItWas) {
  std::vector<std::string> bad = {
      U32(999),
      "x",
      U32(402) + U32(3) + Str("a") + Real(1),
      "0:3FF",                      // odd number of digits
      "0:3FF00000000000000000,40",  // more than 16 digits
      "1:6G,40",                    // not a digit
      "0:3FF0",                     // no value
  };
  for (auto& text : bad) {
    CDS_KeyMap m;
    m.Add(TestValue("kept").get(), TestValue(1).get());
    // The result is compared with OK alone, because these texts are refused for different reasons.
    EXPECT_NE(DS_TEXT_OK, m.ReadText(text.c_str())) << text;
    EXPECT_EQ(1, m.GetSize()) << text;
    EXPECT_NE(nullptr, m.Find(TestValue("kept").get())) << text;
  }
}

TEST_F(TextFormTest, MapReadKeepsTheFirstOfARepeatedKeyAndTheBucketCount) {
  std::string text = U32(402) + U32(2) + Str("k") + Real(1) + Str("k") + Real(2);
  CDS_KeyMap m(1);
  EXPECT_EQ(DS_TEXT_OK, m.ReadText(text.c_str()));
  // Unlike the old map text, this form looks each key up, so the second "k" is dropped and the
  // value 1 stays.
  EXPECT_EQ(1, m.GetSize());
  EXPECT_EQ("1", Describe(&m.Find(TestValue("k").get())->value));
  // A map made with one bucket has mask 0, and reading must not replace it with a table of the
  // default size.
  EXPECT_EQ(0u, m.BucketMask());
}

}  // namespace
