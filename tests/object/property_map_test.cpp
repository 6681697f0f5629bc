#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "object/lm_object_base.h"
#include "object/property_map.h"
#include "object/script_object_table.h"

namespace {

ScriptValue* Node() { return ScriptValuePool_Take(); }

TEST(PropertyMap, EighthSlotGrowsBeforeItIsPlacedAndEarlierNodesStay) {
  CObjectPropertyMap map;
  EXPECT_EQ(map.capacity, 8);
  EXPECT_EQ(map.growThreshold, 6);
  ScriptValue* nodes[8];
  for (int i = 0; i < 7; ++i) {
    nodes[i] = Node();
    map.Insert(i, nodes[i]);
  }
  EXPECT_EQ(map.capacity, 8);
  nodes[7] = Node();
  map.Insert(7, nodes[7]);
  EXPECT_EQ(map.capacity, 16);
  EXPECT_EQ(map.growThreshold, 12);
  EXPECT_EQ(map.count, 8);
  for (int i = 0; i < 8; ++i) {
    int e = map.Find(i);
    ASSERT_GE(e, 0) << i;
    EXPECT_EQ(map.entries[e].value, nodes[i]);
  }
  for (ScriptValue* n : nodes) ScriptValuePool_Give(n);
}

TEST(PropertyMap, CollidingHomesAreAllFoundAndAbsentKeysStopEarly) {
  CObjectPropertyMap map;
  // Slot numbers 7, 15, 23, ... all have home 0 in a map of 8 (hash = n + 1).
  std::vector<ScriptValue*> nodes;
  std::vector<int> keys = {7, 15, 23, 31, 1000, 39, 47, 55, 2543, 63, 71};
  for (int k : keys) {
    nodes.push_back(Node());
    map.Insert(k, nodes.back());
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    int e = map.Find(keys[i]);
    ASSERT_GE(e, 0) << keys[i];
    EXPECT_EQ(map.entries[e].value, nodes[i]);
  }
  for (int absent : {-1, 0, 79, 87, 5000}) EXPECT_EQ(map.Find(absent), -1) << absent;
  for (ScriptValue* n : nodes) ScriptValuePool_Give(n);
}

TEST(PropertyMap, IterationVisitsEveryEntryOnce) {
  CObjectPropertyMap map;
  std::vector<ScriptValue*> nodes;
  for (int k = 0; k < 40; k += 3) {
    nodes.push_back(Node());
    map.Insert(k, nodes.back());
  }
  std::set<int> seen;
  int cursor = 0;
  ScriptValue* v;
  int key;
  while (map.NextEntry(&cursor, &v, &key)) EXPECT_TRUE(seen.insert(key).second);
  EXPECT_EQ(seen.size(), nodes.size());
  EXPECT_NE(map.GetEntryAt(static_cast<int32_t>(nodes.size()) - 1), nullptr);
  EXPECT_EQ(map.GetEntryAt(static_cast<int32_t>(nodes.size())), nullptr);
  for (ScriptValue* n : nodes) ScriptValuePool_Give(n);
}

// The placement rule written out plainly: each entry sits at or after its home (hash & mask) with
// entries ordered by home within a run, an entry farther from its home taking the place of one
// nearer, a key already there only having its node replaced; the capacity doubles before an
// addition finds more than 80% in use, and then every entry is placed again in entry order.
struct ModelMap {
  int32_t capacity = 8, count = 0;
  std::vector<PropertyMapEntry> entries = std::vector<PropertyMapEntry>(8, PropertyMapEntry{0, 0, nullptr});
  int32_t Distance(int32_t i, int32_t hash) const { return (capacity + i - (hash & (capacity - 1))) & (capacity - 1); }
  void Place(PropertyMapEntry e) {
    int32_t i = e.hash & (capacity - 1);
    for (int32_t d = 0;; ++d, i = (i + 1) & (capacity - 1)) {
      PropertyMapEntry& here = entries[static_cast<size_t>(i)];
      if (here.hash == 0) {
        here = e;
        return;
      }
      if (here.hash == e.hash) {
        here.value = e.value;
        --count;
        return;
      }
      if (Distance(i, here.hash) < d) {
        std::swap(here, e);
        d = Distance(i, e.hash);
      }
    }
  }
  void Add(int32_t key, ScriptValue* value) {
    if (count > static_cast<int32_t>(static_cast<float>(capacity) * 0.8f)) {
      std::vector<PropertyMapEntry> old = entries;
      capacity *= 2;
      entries.assign(static_cast<size_t>(capacity), PropertyMapEntry{0, 0, nullptr});
      count = 0;
      for (const PropertyMapEntry& e : old)
        if (e.hash != 0) {
          ++count;
          Place(e);
        }
    }
    ++count;
    Place({key, CObjectPropertyMap::HashKey(key), value});
  }
};

std::string Layout(const CObjectPropertyMap& map) {
  std::string out = std::to_string(map.capacity) + "/" + std::to_string(map.count) + ":";
  for (int32_t i = 0; i < map.capacity; ++i)
    out += " " + std::to_string(map.entries[i].hash ? map.entries[i].key : -1) + "=" +
           std::to_string(reinterpret_cast<uintptr_t>(map.entries[i].value) % 100000);
  return out;
}
std::string Layout(const ModelMap& map) {
  std::string out = std::to_string(map.capacity) + "/" + std::to_string(map.count) + ":";
  for (const PropertyMapEntry& e : map.entries)
    out += " " + std::to_string(e.hash ? e.key : -1) + "=" + std::to_string(reinterpret_cast<uintptr_t>(e.value) % 100000);
  return out;
}

// Keys drawn from ranges that crowd a few homes (every home of a small map shared by several
// keys) and from a spread like an instance's variable numbers, some keys repeated; the map is
// compared with the model after every addition, through Insert and through FindOrInsert, which
// on a key already there must leave the node and give its entry. (Insert of a key already there
// replaces its node in place: the table after this one.)
TEST(PropertyMap, PlacesEveryEntryWhereThePlacementRulePutsIt) {
  // `nearWrap`: keys whose homes sit in the last and first few entries of every map up to 64
  // entries, so runs wrap round the end and a growth places entries in front of ones placed
  // before them.
  struct Draw {
    uint32_t seed;
    int32_t keys, range;
    bool nearWrap;
  };
  const Draw draws[] = {{1, 40, 64, false},   {2, 300, 2600, false}, {3, 120, 24, false}, {4, 700, 9000, false},
                        {5, 60, 8, false},    {6, 200, 200, false},  {7, 60, 40, true},   {8, 200, 12, true},
                        {9, 30, 6, true}};
  for (const Draw& draw : draws) {
    SCOPED_TRACE("seed " + std::to_string(draw.seed));
    std::mt19937 random(draw.seed);
    CObjectPropertyMap inserted, found;
    ModelMap model;
    std::vector<ScriptValue*> nodes;
    for (int32_t n = 0; n < draw.keys; ++n) {
      const int32_t drawn = static_cast<int32_t>(random() % static_cast<uint32_t>(draw.range));
      const int32_t key = draw.nearWrap ? 64 + drawn * 64 + static_cast<int32_t>(random() % 6) - 4 : drawn;
      nodes.push_back(Node());
      ScriptValue* node = nodes.back();
      const int32_t before = found.Find(key);
      ScriptValue* had = before >= 0 ? found.entries[before].value : nullptr;
      bool made = false;
      const int32_t at = found.FindOrInsert(key, [&] {
        made = true;
        return node;
      });
      ASSERT_EQ(made, before < 0) << "key " << key;
      ASSERT_GE(at, 0);
      EXPECT_EQ(found.entries[at].key, key);
      EXPECT_EQ(found.entries[at].value, made ? node : had);
      EXPECT_EQ(found.Find(key), at);
      if (made) {
        const int32_t placed = inserted.Insert(key, node);
        EXPECT_EQ(inserted.entries[placed].key, key);
        model.Add(key, node);
      }
      ASSERT_EQ(Layout(inserted), Layout(model)) << "after key " << key;
      ASSERT_EQ(Layout(found), Layout(model)) << "after key " << key;
    }
    for (ScriptValue* n : nodes) ScriptValuePool_Give(n);
  }
}

TEST(PropertyMap, InsertingAKeyAgainReplacesItsNodeInItsEntry) {
  CObjectPropertyMap map;
  std::vector<ScriptValue*> nodes;
  for (int32_t key : {7, 15, 23, 3, 11}) {
    nodes.push_back(Node());
    map.Insert(key, nodes.back());
  }
  const std::string before = Layout(map);
  for (int32_t key : {15, 3}) {
    const int32_t entry = map.Find(key);
    nodes.push_back(Node());
    EXPECT_EQ(map.Insert(key, nodes.back()), entry);
    EXPECT_EQ(map.entries[entry].value, nodes.back());
    EXPECT_EQ(map.count, 5);
  }
  EXPECT_EQ(map.capacity, 8);
  EXPECT_NE(Layout(map), before);
  for (ScriptValue* n : nodes) ScriptValuePool_Give(n);
}

// A node that lies in no block of the pool (one of the caller's own) is refused: the give says
// so and the counts stay, so the caller knows to free it.
TEST(PropertyMap, ANodeFromOutsideThePoolIsRefusedAndTheCountsStay) {
  ScriptValue* taken = Node();
  ScriptValue own[2] = {};
  const int64_t inUse = ScriptValuePool_InUse();
  const int64_t free = ScriptValuePool_Free();
  EXPECT_FALSE(ScriptValuePool_Give(&own[0]));
  EXPECT_FALSE(ScriptValuePool_Give(&own[1]));
  EXPECT_EQ(inUse, ScriptValuePool_InUse());
  EXPECT_EQ(free, ScriptValuePool_Free());
  EXPECT_TRUE(ScriptValuePool_Give(taken));
  EXPECT_EQ(inUse - 1, ScriptValuePool_InUse());
}

// The pool hands nodes out last given, first taken, each free node's first word naming the next
// free one; the array a take looks ahead in must stay in step with that list through any mix of
// gives and takes. Each case gives back some of the nodes it holds (by their place in the order
// they were taken) and takes some, and names which held nodes the takes give, in order.
TEST(ValuePool, TakesGiveTheNodesLastGivenFirstWhateverTheMix) {
  struct Case {
    const char* steps;     // 'g' gives back the next of `given`, 't' takes one
    std::vector<int> given;
    std::vector<int> taken;  // which held node each take gives (-1: one not held by the case)
  };
  const Case cases[] = {
      {"gggttt", {0, 1, 2}, {2, 1, 0}},
      {"gtgt", {3, 1}, {3, 1}},
      {"ggtgtt", {0, 4, 2}, {4, 2, 0}},
      {"gtttgt", {5, 2}, {5, -1, -1, 2}},
      {"ggggtgtt", {0, 1, 2, 3, 4}, {3, 4, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    std::vector<ScriptValue*> held;
    for (int i = 0; i < 6; ++i) held.push_back(Node());
    std::vector<ScriptValue*> extra;
    size_t g = 0, t = 0;
    for (const char* step = c.steps; *step; ++step) {
      if (*step == 'g') {
        ScriptValue* node = held[static_cast<size_t>(c.given[g++])];
        ScriptValuePool_Give(node);
        continue;
      }
      ScriptValue* node = Node();
      ASSERT_LT(t, c.taken.size());
      const int expected = c.taken[t++];
      if (expected >= 0) {
        EXPECT_EQ(node, held[static_cast<size_t>(expected)]) << "take " << t;
      } else {
        for (ScriptValue* h : held) EXPECT_NE(node, h) << "take " << t;
        extra.push_back(node);
      }
    }
    EXPECT_EQ(t, c.taken.size());
    // The held nodes the case left out go back.
    std::vector<bool> out(held.size(), true);
    for (size_t i = 0; i < g; ++i) out[static_cast<size_t>(c.given[i])] = false;
    for (int k : c.taken)
      if (k >= 0) out[static_cast<size_t>(k)] = true;
    for (size_t i = 0; i < held.size(); ++i)
      if (out[i]) ScriptValuePool_Give(held[i]);
    for (ScriptValue* n : extra) ScriptValuePool_Give(n);
  }
}

// A given node's first word names the node that was the head before it, and a take after the
// pool ran dry carves a new block whose nodes come in address order.
TEST(ValuePool, AGivenNodeLinksToTheOldHeadAndANewBlockComesInAddressOrder) {
  ScriptValue* a = Node();
  ScriptValue* b = Node();
  ScriptValuePool_Give(a);
  ScriptValuePool_Give(b);
  EXPECT_EQ(*reinterpret_cast<ScriptValue**>(b), a);
  EXPECT_EQ(Node(), b);
  EXPECT_EQ(Node(), a);
  std::vector<ScriptValue*> drained;
  while (ScriptValuePool_Free() > 0) drained.push_back(Node());
  ScriptValue* first = Node();
  ScriptValue* second = Node();
  ScriptValue* third = Node();
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(third, second + 1);
  EXPECT_EQ(ScriptValuePool_Free(), 65535 - 3);
  // The block's first node is the pool's as much as its others.
  for (ScriptValue* n : {third, second, first, a, b}) EXPECT_TRUE(ScriptValuePool_Give(n));
  for (ScriptValue* n : drained) ScriptValuePool_Give(n);
}

TEST(ObjectBase, ASparseSlotIsGivenWithItsEntry) {
  LMObjectBase* object = LMObjectBase_Alloc(2543, KIND_UNSET, false);
  int32_t entry = -1;
  ScriptValue* first = object->GetSparseSlot(2000, &entry);
  ASSERT_NE(object->propertyMap, nullptr);
  EXPECT_EQ(object->propertyMap->entries[entry].value, first);
  EXPECT_EQ(first->kind, KIND_UNSET);
  EXPECT_EQ(first->flags, 0u);
  EXPECT_EQ(first->i64, 0);
  // Enough further slots to grow the map: each given entry is its slot's after the growth.
  for (int32_t slot = 0; slot < 40; ++slot) {
    ScriptValue* v = object->GetSparseSlot(slot * 13, &entry);
    EXPECT_EQ(object->propertyMap->entries[entry].key, slot * 13);
    EXPECT_EQ(object->propertyMap->entries[entry].value, v);
    EXPECT_EQ(object->GetSlot(slot * 13), v);
  }
  EXPECT_EQ(object->GetSparseSlot(2000, &entry), first);
  EXPECT_EQ(object->propertyMap->entries[entry].key, 2000);
  EXPECT_EQ(object->propertyMap->count, 41);
  LMObjectBase_Free(object);
  ObjectPool_Purge();
}

TEST(ObjectBase, SparseLookupAddsOneSlotOfTheDefaultKind) {
  LMObjectBase* object = LMObjectBase_Alloc(2543, KIND_UNSET, false);
  ScriptValue* a = object->GetSlot(2000);
  EXPECT_EQ(a->kind, KIND_UNSET);
  EXPECT_EQ(a->flags, 0u);
  EXPECT_EQ(a->i64, 0);
  EXPECT_EQ(object->GetSlot(2000), a);
  EXPECT_EQ(object->FindOrAddSlot(2000), a);
  EXPECT_EQ(object->PeekSlot(5), nullptr);
  LMObjectBase_Free(object);
}

TEST(ObjectBase, DenseSlotsStartWithTheDefaultKind) {
  LMObjectBase* object = LMObjectBase_Alloc(4, KIND_REAL, true);
  ASSERT_NE(object->slots, nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(object->GetSlot(i), &object->slots[i]);
  EXPECT_EQ(object->GetSlot(3)->kind, KIND_REAL);
  LMObjectBase_Free(object);
  ObjectPool_Purge();
}

TEST(ObjectBase, ReleasingFreesEveryValueAndReturnsEveryNode) {
  ObjectPool_Purge();  // a recycled object could bring a dense array with it
  int64_t before = ScriptValuePool_InUse();
  LMObjectBase* object = LMObjectBase_Alloc(300, KIND_UNSET, false);
  // Enough slots to grow the map twice, so the last entry of the array is in play too.
  for (int i = 0; i < 30; ++i) ScriptValue_SetString(object->GetSlot(i * 7), "text held by a slot");
  EXPECT_EQ(ScriptValuePool_InUse(), before + 30);
  LMObjectBase_Free(object);
  EXPECT_EQ(ScriptValuePool_InUse(), before);
  EXPECT_EQ(object->propertyMap, nullptr);
  EXPECT_EQ(object->tableIndex, -1);
  // A plain object is kept for reuse: the next allocation takes it back.
  LMObjectBase* again = LMObjectBase_Alloc(10, KIND_UNSET, false);
  EXPECT_EQ(again, object);
  EXPECT_EQ(again->slotCount, 10);
  LMObjectBase_Free(again);
  ObjectPool_Purge();
}

TEST(ObjectBase, AReusedObjectsSlotArrayGrowsWithALargerRequest) {
  ObjectPool_Purge();
  // Made large without an array, then reused small with one: the array holds 4 slots only.
  LMObjectBase* small = LMObjectBase_Alloc(2543, KIND_UNSET, false);
  LMObjectBase_Free(small);
  ASSERT_EQ(LMObjectBase_Alloc(4, KIND_REAL, true), small);
  LMObjectBase_Free(small);
  // Reused without asking for a slot array: the kept array must still hold the new count.
  LMObjectBase* big = LMObjectBase_Alloc(100, KIND_UNSET, false);
  ASSERT_EQ(big, small);
  ASSERT_NE(big->slots, nullptr);
  EXPECT_EQ(big->GetSlot(99), &big->slots[99]);
  EXPECT_EQ(big->slots[99].kind, KIND_UNSET);
  EXPECT_EQ(big->slots[0].kind, KIND_UNSET);
  LMObjectBase_Free(big);
  ObjectPool_Purge();
}

TEST(ObjectBase, NewObjectValueHasTheInstanceVariableCount) {
  int32_t saved = g_InstanceVariableCount;
  g_InstanceVariableCount = 77;
  ScriptValue v;
  ScriptValue_InitString(&v, "replaced");
  v.flags = 0;
  ScriptValue_SetNewObject(&v);
  EXPECT_EQ(v.Kind(), KIND_OBJECT);
  ASSERT_NE(v.obj, nullptr);
  EXPECT_EQ(v.obj->slotCount, 77);
  EXPECT_EQ(v.obj->defaultKind, KIND_UNSET);
  EXPECT_EQ(v.obj->slots, nullptr);
  EXPECT_GE(v.obj->tableIndex, 0);
  LMObjectBase_Free(v.obj);
  ObjectPool_Purge();
  g_InstanceVariableCount = saved;
}

TEST(ScriptObjectTable, GrowsByHalfWhenFullAndPlacesAfterTheHint) {
  std::vector<LMObjectBase*> objects;
  // Fill whatever capacity there is, then one more.
  while (ObjectTable_Registered() < ObjectTable_Capacity() || objects.empty())
    objects.push_back(LMObjectBase_Alloc(0, KIND_UNSET, false));
  int32_t capacity = ObjectTable_Capacity();
  objects.push_back(LMObjectBase_Alloc(0, KIND_UNSET, false));
  EXPECT_EQ(ObjectTable_Capacity(), capacity * 3 / 2);
  EXPECT_EQ(objects.back()->tableIndex, capacity);
  EXPECT_EQ(ObjectTable_At(capacity), objects.back());
  // A freed entry is where the hint points: the next object takes it.
  int32_t freed = objects[3]->tableIndex;
  LMObjectBase_Free(objects[3]);
  objects[3] = LMObjectBase_Alloc(0, KIND_UNSET, false);
  EXPECT_EQ(objects[3]->tableIndex, freed);
  for (LMObjectBase* o : objects) LMObjectBase_Free(o);
  ObjectPool_Purge();
}

TEST(ObjectBase, MarkingFollowsObjectsOnceAndEndsOnCycles) {
  LMObjectBase* a = LMObjectBase_Alloc(4, KIND_UNSET, false);
  LMObjectBase* b = LMObjectBase_Alloc(4, KIND_UNSET, false);
  LMObjectBase* lone = LMObjectBase_Alloc(4, KIND_UNSET, false);
  ScriptValue* ab = a->GetSlot(0);
  ab->kind = KIND_OBJECT;
  ab->obj = b;
  ScriptValue* ba = b->GetSlot(1);
  ba->kind = KIND_OBJECT;
  ba->obj = a;
  std::vector<uint8_t> marks(static_cast<size_t>(ObjectTable_Capacity()), 0);
  ++g_CollectionNumber;
  a->MarkReachable(marks.data(), static_cast<int32_t>(marks.size()));
  EXPECT_EQ(marks[a->tableIndex], 1);
  EXPECT_EQ(marks[b->tableIndex], 1);
  EXPECT_EQ(marks[lone->tableIndex], 0);
  EXPECT_EQ(a->lastMark, g_CollectionNumber);
  ab->kind = ba->kind = KIND_UNSET;
  for (LMObjectBase* o : {a, b, lone}) LMObjectBase_Free(o);
  ObjectPool_Purge();
}

// A mark lands only inside the marks it is given: an object that is not in the table (taken out of
// it while something still points at it) has no mark of its own, and one placed after the marks
// were counted (the table grew, so its index is exactly the old length) has none in them. The
// objects past either are still followed.
TEST(ObjectBase, MarkingWritesOnlyInsideTheMarksItIsGiven) {
  enum class Case { TakenOutOfTheTable, PlacedAfterTheMarksWereCounted };
  for (Case c : {Case::TakenOutOfTheTable, Case::PlacedAfterTheMarksWereCounted}) {
    SCOPED_TRACE(c == Case::TakenOutOfTheTable ? "taken out of the table" : "placed after the count");
    std::vector<LMObjectBase*> made;
    LMObjectBase* root = LMObjectBase_Alloc(2, KIND_UNSET, false);
    LMObjectBase* beyond = LMObjectBase_Alloc(2, KIND_UNSET, false);
    made.push_back(root);
    made.push_back(beyond);
    int32_t length = ObjectTable_Capacity();
    LMObjectBase* odd = nullptr;
    if (c == Case::TakenOutOfTheTable) {
      odd = LMObjectBase_Alloc(2, KIND_UNSET, false);
      ObjectTable_Remove(odd);
      ASSERT_EQ(odd->tableIndex, -1);
    } else {
      while (ObjectTable_Registered() < ObjectTable_Capacity()) made.push_back(LMObjectBase_Alloc(0, KIND_UNSET, false));
      length = ObjectTable_Capacity();
      odd = LMObjectBase_Alloc(2, KIND_UNSET, false);
      ASSERT_EQ(odd->tableIndex, length);
    }
    made.push_back(odd);
    ScriptValue* toOdd = root->GetSlot(0);
    toOdd->kind = KIND_OBJECT;
    toOdd->obj = odd;
    ScriptValue* toBeyond = odd->GetSlot(1);
    toBeyond->kind = KIND_OBJECT;
    toBeyond->obj = beyond;
    // Guard bytes on both sides of the marks show a write outside them.
    constexpr size_t kGuard = 8;
    constexpr uint8_t kGuardByte = 0xA5;
    std::vector<uint8_t> buffer(kGuard + static_cast<size_t>(length) + kGuard, 0);
    std::fill(buffer.begin(), buffer.begin() + kGuard, kGuardByte);
    std::fill(buffer.end() - kGuard, buffer.end(), kGuardByte);
    uint8_t* marks = buffer.data() + kGuard;
    ++g_CollectionNumber;
    root->MarkReachable(marks, length);
    for (size_t i = 0; i < kGuard; ++i) {
      EXPECT_EQ(buffer[i], kGuardByte) << "before the marks, byte " << i;
      EXPECT_EQ(buffer[buffer.size() - kGuard + i], kGuardByte) << "after the marks, byte " << i;
    }
    EXPECT_EQ(marks[root->tableIndex], 1);
    EXPECT_EQ(marks[beyond->tableIndex], 1);
    EXPECT_EQ(odd->lastMark, g_CollectionNumber);
    toOdd->kind = toBeyond->kind = KIND_UNSET;
    for (LMObjectBase* o : made) LMObjectBase_Free(o);
    ObjectPool_Purge();
  }
}

}  // namespace
