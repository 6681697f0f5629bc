// Key maps: bucket order of the CRC hash, key equality, the key-checked set and delete,
// iteration at both ends, and copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <cstdint>

#include "ds/bucket_hash.h"
#include "ds/ds_access.h"
#include "ds/ds_calls.h"
#include "ds/ds_map.h"
#include "ds/ds_tables.h"
#include "ds_fixture.h"

namespace {

class KeyMapTest : public DSTest {};

// Walks the raw nodes in storage order, so tests can compare iteration order with a list. Describe
// quotes strings but not reals, which keeps the key "0" distinct from the number 0.
std::vector<std::string> Keys(const CDS_KeyMap& m) {
  std::vector<std::string> keys;
  for (HashNode* n = m.FirstNode(); n != nullptr; n = m.NextNode(n))
    keys.push_back(Describe(&CDS_KeyMap::EntryOf(n)->key));
  return keys;
}

TEST_F(KeyMapTest, BucketsFollowTheCrcOfTheKey) {
  struct Case {
    TestValue key;
    // Expected low 12 bits of the hash, which is the bucket in a map with the default 4096
    // buckets.
    uint32_t bucket;
  };
  std::vector<Case> cases = {{"a", 444}, {"b", 6}, {"c", 144}, {"", 4095}, {0.0, 150}, {2.0, 262}, {1.0, 3094}};
  for (auto& c : cases) EXPECT_EQ(c.bucket, CDS_KeyMap::HashKey(c.key.get()) & 4095u) << Describe(c.key.get());
  // A real and an int32 of the same number must hash alike, or a lookup with one kind would miss a
  // key stored as the other.
  EXPECT_EQ(CDS_KeyMap::HashKey(TestValue(5).get()), CDS_KeyMap::HashKey(TestValue::Int32(5).get()));
  EXPECT_EQ(0u, CDS_KeyMap::HashKey(TestValue().get()));
}

TEST_F(KeyMapTest, IterationIsBucketOrderThenInsertionOrder) {
  CDS_KeyMap m;
  for (const char* k : {"a", "b", "c"}) m.Add(TestValue(k).get(), TestValue(1).get());
  // Added as a, b, c but walked by bucket: b is in 6, c in 144 and a in 444.
  EXPECT_EQ((std::vector<std::string>{"\"b\"", "\"c\"", "\"a\""}), Keys(m));
  CDS_KeyMap reals;
  for (double k : {0.0, 2.0, 1.0}) reals.Add(TestValue(k).get(), TestValue(1).get());
  EXPECT_EQ((std::vector<std::string>{"0", "2", "1"}), Keys(reals));
  // With a single bucket the hash no longer affects the order, so insertion order is what remains.
  CDS_KeyMap one(1);
  for (const char* k : {"a", "b", "c"}) one.Add(TestValue(k).get(), TestValue(1).get());
  EXPECT_EQ((std::vector<std::string>{"\"a\"", "\"b\"", "\"c\""}), Keys(one));
}

TEST_F(KeyMapTest, BucketCountsThatAreNoPowerOfTwoStillFindEveryKey) {
  for (int32_t buckets : {100, 3, 0, -7}) {
    CDS_KeyMap m(buckets);
    // 200 keys in so few buckets force many to share one, so lookups must get past other entries.
    // A plain int becomes a real here, which is why value.real can be read below.
    for (int i = 0; i < 200; ++i) m.Add(TestValue(i).get(), TestValue(i * 2).get());
    for (int i = 0; i < 200; ++i) {
      CDS_KeyMapEntry* e = m.Find(TestValue(i).get());
      ASSERT_NE(nullptr, e) << buckets << " " << i;
      EXPECT_EQ(i * 2, e->value.real);
    }
    // The walk must also reach each entry exactly once, which successful lookups alone would not
    // show.
    EXPECT_EQ(200, static_cast<int>(Keys(m).size()));
  }
  EXPECT_EQ(4095u, CDS_KeyMap(0).BucketMask());  // a count below 1 takes the default
}

TEST_F(KeyMapTest, AddSetReplaceAndKeyEquality) {
  CDS_KeyMap m;
  EXPECT_TRUE(m.Add(TestValue("a").get(), TestValue(1).get()));
  // Add refuses a key that is already there and leaves the stored value at 1.
  EXPECT_FALSE(m.Add(TestValue("a").get(), TestValue(2).get()));
  EXPECT_EQ("1", Describe(&m.Find(TestValue("a").get())->value));
  m.Set(TestValue("a").get(), TestValue(3).get());
  EXPECT_EQ("3", Describe(&m.Find(TestValue("a").get())->value));
  // False means the key was missing, not that nothing happened: the pair is inserted anyway, so
  // the second Replace finds it and the size becomes 2.
  EXPECT_FALSE(m.Replace(TestValue("b").get(), TestValue(4).get()));
  EXPECT_TRUE(m.Replace(TestValue("b").get(), TestValue(5).get()));
  EXPECT_EQ(2, m.GetSize());
  // 0 and -0 differ in their bits and so hash apart; real 1 and int32 1 are one key.
  EXPECT_TRUE(m.Add(TestValue(0.0).get(), TestValue(1).get()));
  EXPECT_TRUE(m.Add(TestValue(-0.0).get(), TestValue(1).get()));
  EXPECT_TRUE(m.Add(TestValue(1.0).get(), TestValue(1).get()));
  EXPECT_FALSE(m.Add(TestValue::Int32(1).get(), TestValue(1).get()));
  // Two string keys plus 0, -0 and 1; the refused int32 1 adds nothing.
  EXPECT_EQ(5, m.GetSize());
  // Set rewrites the key with the one given last.
  m.Set(TestValue::Int32(1).get(), TestValue(9).get());
  EXPECT_EQ("int32:1", Describe(&m.Find(TestValue(1.0).get())->key));
}

TEST_F(KeyMapTest, SetAndDeleteCompareKeysNotOnlyHashes) {
  // These two texts share their CRC-32.
  ASSERT_EQ(CDS_KeyMap::HashKey(TestValue("plumless").get()), CDS_KeyMap::HashKey(TestValue("buckeroo").get()));
  CDS_KeyMap m;
  m.Set(TestValue("plumless").get(), TestValue(1).get());
  TestValue old;
  m.Set(TestValue("buckeroo").get(), TestValue(2).get(), old.get());
  EXPECT_EQ(2, m.GetSize());
  EXPECT_EQ("2", Describe(old.get()));  // a new key hands back the new value
  // The colliding Set must have made its own entry instead of overwriting this one.
  EXPECT_EQ("1", Describe(&m.Find(TestValue("plumless").get())->value));
  EXPECT_FALSE(m.Delete(TestValue("nothing").get()));
  // Both entries have the same hash, so a delete that matched on the hash alone could remove
  // "plumless" instead.
  EXPECT_TRUE(m.Delete(TestValue("buckeroo").get()));
  EXPECT_EQ(nullptr, m.Find(TestValue("buckeroo").get()));
  EXPECT_EQ("1", Describe(&m.Find(TestValue("plumless").get())->value));
  EXPECT_FALSE(m.Delete(TestValue("buckeroo").get()));
  EXPECT_EQ(1, m.GetSize());
}

TEST_F(KeyMapTest, FindNextAndPreviousAtTheEnds) {
  CDS_KeyMap m;
  EXPECT_EQ(nullptr, m.FindFirst());
  EXPECT_EQ(nullptr, m.FindLast());
  for (const char* k : {"a", "b", "c"}) m.Add(TestValue(k).get(), TestValue(1).get());
  // First and last refer to iteration order (b, c, a), not to the order of the adds.
  EXPECT_EQ("\"b\"", Describe(&m.FindFirst()->key));
  EXPECT_EQ("\"a\"", Describe(&m.FindLast()->key));
  EXPECT_EQ("\"c\"", Describe(&m.FindNext(TestValue("b").get())->key));
  EXPECT_EQ(nullptr, m.FindNext(TestValue("a").get()));
  // A key that is not in the map gives null just as the last key does, so callers cannot tell the
  // two apart from the result.
  EXPECT_EQ(nullptr, m.FindNext(TestValue("zz").get()));
  EXPECT_EQ("\"c\"", Describe(&m.FindPrevious(TestValue("a").get())->key));
  EXPECT_EQ(nullptr, m.FindPrevious(TestValue("b").get()));
}

TEST_F(KeyMapTest, FindNextMatchesNumbersWithinThePrecision) {
  // One bucket: insertion order. 1.0000000001 compares equal to 1 but hashes apart.
  CDS_KeyMap m(1);
  m.Add(TestValue(1.0000000001).get(), TestValue(1).get());
  m.Add(TestValue("z").get(), TestValue(2).get());
  // Find needs the hash to match as well as the comparison, so the nearly equal key is not found.
  EXPECT_EQ(nullptr, m.Find(TestValue(1.0).get()));
  // FindNext goes by the comparison alone: it accepts 1.0000000001 as the place of 1 and returns
  // the entry after it.
  ASSERT_NE(nullptr, m.FindNext(TestValue(1.0).get()));
  EXPECT_EQ("\"z\"", Describe(&m.FindNext(TestValue(1.0).get())->key));
}

TEST_F(KeyMapTest, CopyFollowsTheSourceOrderAndItsOwnBuckets) {
  // The source has the default bucket count and the target just one, so the target's order shows
  // the order in which the entries were copied.
  CDS_KeyMap src, dst(1);
  for (const char* k : {"a", "b", "c"}) src.Add(TestValue(k).get(), TestValue(k).get());
  dst.Add(TestValue("old").get(), TestValue(0).get());
  dst.CopyFrom(&src);
  // The copy visits the source in bucket order, and the single bucket keeps that order. "old" is
  // gone, as a copy replaces the former contents.
  EXPECT_EQ((std::vector<std::string>{"\"b\"", "\"c\"", "\"a\""}), Keys(dst));
  dst.CopyFrom(&dst);  // onto itself: nothing
  EXPECT_EQ(3, dst.GetSize());
  EXPECT_EQ("\"a\"", Describe(&dst.Find(TestValue("a").get())->value));
}

TEST_F(KeyMapTest, MapFromPairsKeepsTheFirstOfARepeatedKey) {
  // Each pair is a key, a number and a text; the number is stored when the text is null, otherwise
  // the text is. The second "status" is dropped, so 200 stays and 404 is lost.
  DSMapPair pairs[] = {{"status", 200, nullptr}, {"url", 0, "x"}, {"status", 404, nullptr}};
  int32_t index = DS_Map_CreateFromPairs(3, pairs);
  CDS_KeyMap* m = DS_Map_Get(index);
  ASSERT_NE(nullptr, m);
  EXPECT_EQ(2, m->GetSize());
  EXPECT_EQ("200", Describe(&m->Find(TestValue("status").get())->value));
  EXPECT_EQ("\"x\"", Describe(&m->Find(TestValue("url").get())->value));
}

TEST_F(KeyMapTest, DirectAddCallsReportABadMap) {
  int32_t index = DS_Map_Create();
  DS_Map_AddInt(index, "i", 3);
  DS_Map_AddInt64(index, "l", int64_t(1) << 40);
  DS_Map_AddString(index, "s", "text");
  EXPECT_TRUE(DS_Map_AddRealUnchecked(index, "r", 2.5));
  // The key "r" was added on the line before, so this add is refused through its result; the check
  // of Errors() below shows that a repeated key is not reported as an error.
  EXPECT_FALSE(DS_Map_AddStringUnchecked(index, "r", "again"));
  CDS_KeyMap* m = DS_Map_Get(index);
  EXPECT_EQ("3", Describe(&m->Find(TestValue("i").get())->value));
  // 1 << 40 keeps its int64 kind, while the int added under "i" reads back as a plain real.
  EXPECT_EQ("int64:1099511627776", Describe(&m->Find(TestValue("l").get())->value));
  EXPECT_EQ("\"text\"", Describe(&m->Find(TestValue("s").get())->value));
  EXPECT_TRUE(Errors().empty());
  // No map was created at this index, so the call must record exactly one error.
  DS_Map_AddReal(index + 5, "x", 1);
  ASSERT_EQ(1u, Errors().size());
  EXPECT_EQ("Data structure with index does not exist.", Errors()[0]);
}

}  // namespace

namespace {

// A pair added from plain texts leaves the map the only holder of its key and its text, so that
// destroying the map lets go of both: each stored text is held once.
TEST(KeyMapPairs, APairAddedFromTextsIsHeldByTheMapAlone) {
  CDS_KeyMap map(16);
  ASSERT_TRUE(map.AddPair("name", 0.0, "Vance"));
  ASSERT_TRUE(map.AddPair("money", 19.0, nullptr));
  EXPECT_FALSE(map.AddPair("name", 0.0, "again"));  // a key already there is not added twice
  int seen = 0;
  // Each step looks the current key up again to find its successor, which works here because the
  // two keys are distinct.
  for (CDS_KeyMapEntry* e = map.FindFirst(); e != nullptr; e = map.FindNext(&e->key)) {
    ++seen;
    ASSERT_EQ(KIND_STRING, e->key.Kind());
    // A count of 1 also shows that the refused second "name" left no extra hold on the stored key.
    EXPECT_EQ(1, e->key.str->refCount) << Describe(&e->key);
    if (e->value.Kind() == KIND_STRING) {
      EXPECT_EQ("Vance", std::string(ScriptValue_GetText(&e->value)));
      EXPECT_EQ(1, e->value.str->refCount);
    } else {
      EXPECT_EQ(19.0, e->value.real);
    }
  }
  // Guards against an empty walk, in which none of the checks inside the loop would have run.
  EXPECT_EQ(2, seen);
}

}  // namespace
