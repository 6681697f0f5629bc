#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <cstdint>

#include "object/instance.h"
#include "object/instance_depth_list.h"
#include "object/instance_hash_map.h"
#include "object/instance_id_map.h"
#include "support/fake_objects.h"

namespace {

std::vector<int32_t> RoomIds(const CInstanceDepthList& list) {
  std::vector<int32_t> ids;
  for (CInstance* in = list.first; in; in = in->depth_next) ids.push_back(in->id);
  return ids;
}

TEST(DepthList, EqualDepthsKeepTheOrderOfFiling) {
  FakeObjectWorld world;
  CInstanceDepthList list;
  std::vector<CInstance*> made;
  for (float d : {0.0f, 10.0f, 5.0f, 10.0f}) {
    CInstance* in = world.Create(0);
    world.room.Remove(in);
    in->depth = d;
    list.Insert(in);
    made.push_back(in);
  }
  EXPECT_EQ(RoomIds(list), (std::vector<int32_t>{made[0]->id, made[2]->id, made[1]->id, made[3]->id}));
  EXPECT_EQ(list.count, 4);
  EXPECT_EQ(list.last, made[3]);
  // A changed depth stays put until the instance is filed again.
  made[0]->depth = 10.0f;
  EXPECT_EQ(list.first, made[0]);
  list.Remove(made[0]);
  list.Insert(made[0]);
  EXPECT_EQ(list.last, made[0]);
  for (CInstance* in : made) list.Remove(in);
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
  EXPECT_EQ(list.count, 0);
}

TEST(DepthList, NegativeAndNanDepths) {
  FakeObjectWorld world;
  CInstanceDepthList list;
  CInstance* a = world.Create(0);
  CInstance* b = world.Create(0);
  CInstance* c = world.Create(0);
  for (CInstance* in : {a, b, c}) world.room.Remove(in);
  a->depth = 3.0f;
  b->depth = -100.0f;
  c->depth = std::nanf("");
  list.Insert(a);
  list.Insert(b);
  list.Insert(c);  // unordered: walks the whole way and goes first
  EXPECT_EQ(RoomIds(list), (std::vector<int32_t>{c->id, b->id, a->id}));
  for (CInstance* in : {a, b, c}) list.Remove(in);
}

TEST(HashMap, FindsEveryKeyAtAnySizeWhenGrowing) {
  CInstanceHashMap map(9, true);
  int values[20000];
  for (int i = 0; i < 20000; ++i) map.Insert(100000 + i, &values[i]);
  EXPECT_GT(map.Mask(), 511);  // grew
  for (int i = 0; i < 20000; i += 7) EXPECT_EQ(map.Find(100000 + i), &values[i]);
  EXPECT_EQ(map.Find(99999), nullptr);
  EXPECT_EQ(map.Find(120000), nullptr);
}

TEST(HashMap, SharedBucketsDuplicatesAndRemoval) {
  CInstanceHashMap map(9, false);
  int a, b, c;
  map.Insert(100000, &a);
  map.Insert(100000 + 512, &b);  // same bucket
  map.Insert(100000, &c);        // a second node for the same key
  EXPECT_EQ(map.Find(100000), &a);
  EXPECT_EQ(map.Find(100512), &b);
  EXPECT_FALSE(map.Remove(7));
  EXPECT_EQ(map.Count(), 3);
  EXPECT_TRUE(map.Remove(100000));
  EXPECT_EQ(map.Find(100000), &c);
  map.Clear(HASHMAP_KEEP);
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.Find(100512), nullptr);
}

TEST(HashMap, IteratorVisitsBucketsInOrder) {
  CInstanceHashMap map(2, false);  // four buckets
  int v[5];
  for (int k : {3, 1, 5, 2, 0}) map.Insert(k, &v[k]);
  std::vector<int> order;
  HashMapIterator it{0, nullptr, &map};
  for (void* p = HashMap_IterFirst(&it); p; p = HashMap_IterNext(&it))
    order.push_back(static_cast<int>(static_cast<int*>(p) - v));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 5, 2, 3}));
  EXPECT_EQ(it.bucket, -1);
}

TEST(InstanceIdMap, LookupByIdAndNegativeIds) {
  FakeObjectWorld world;
  CInstance* in = world.Create(0);
  EXPECT_EQ(InstanceTable_Lookup(in->id), in);
  EXPECT_EQ(InstanceTable_Lookup(-3), nullptr);
  EXPECT_EQ(InstanceTable_Lookup(in->id + 1), nullptr);
}

TEST(InstanceIdMap, DeleteAllDeletesEveryFiledInstance) {
  int32_t saved = g_InstanceVariableCount;
  for (int i = 0; i < 3; ++i) {
    auto* in = new CInstance(0, 0, 200000 + i, 0, false);
    InstanceTable_Add(in, in->id);
  }
  InstanceIdMap_DeleteAll();
  EXPECT_EQ(g_InstanceIdMap.Count(), 0);
  EXPECT_EQ(InstanceTable_Lookup(200001), nullptr);
  g_InstanceVariableCount = saved;
}

}  // namespace
