#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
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

// The filing walk as it first stood, over a plain sequence: from the last entry back while the
// new depth is not at or above the entry's sorted depth, then in after the entry it stopped at.
struct WalkModel {
  std::vector<CInstance*> order;
  std::vector<float> sorted;

  void Insert(CInstance* in) {
    size_t at = order.size();
    while (at > 0 && !(in->depth >= sorted[at - 1])) --at;
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), in);
    sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(at), in->depth);
  }
  void Remove(CInstance* in) {
    const auto at = std::find(order.begin(), order.end(), in) - order.begin();
    order.erase(order.begin() + at);
    sorted.erase(sorted.begin() + at);
  }
};

// Both directions of the links, the ends and the count agree with the model's order.
void ExpectSameOrder(const CInstanceDepthList& list, const WalkModel& model) {
  std::vector<CInstance*> forward, backward;
  for (CInstance* in = list.first; in; in = in->depth_next) forward.push_back(in);
  for (CInstance* in = list.last; in; in = in->depth_prev) backward.insert(backward.begin(), in);
  ASSERT_EQ(forward, model.order);
  ASSERT_EQ(backward, model.order);
  ASSERT_EQ(list.count, static_cast<int32_t>(model.order.size()));
}

// Random filings, removals and re-filings after depth changes, over a few depths (many ties),
// both zeros, the infinities and NaN, keep exactly the order the walk gave.
TEST(DepthList, FilingMatchesTheWalkFromTheLastInstance) {
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> depths = {0.0f, -0.0f, 1.0f, -1.0f, 2.5f, 100.0f, -100.0f, 7.0f, inf, -inf, nan};
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    FakeObjectWorld world;
    std::mt19937 random(seed);
    CInstanceDepthList list;
    WalkModel model;
    std::vector<CInstance*> filed, loose;
    for (int i = 0; i < 300; ++i) {
      CInstance* in = world.Create(0);
      world.room.Remove(in);
      loose.push_back(in);
    }
    auto depthDraw = std::uniform_int_distribution<size_t>(0, depths.size() - 1);
    for (int step = 0; step < 1500; ++step) {
      const int op = std::uniform_int_distribution<int>(0, 9)(random);
      if (op < 5 && !loose.empty()) {  // file a loose instance at a new depth
        const size_t pick = std::uniform_int_distribution<size_t>(0, loose.size() - 1)(random);
        CInstance* in = loose[pick];
        loose.erase(loose.begin() + static_cast<std::ptrdiff_t>(pick));
        in->depth = depths[depthDraw(random)];
        list.Insert(in);
        model.Insert(in);
        filed.push_back(in);
      } else if (op < 7 && !filed.empty()) {  // take one out
        const size_t pick = std::uniform_int_distribution<size_t>(0, filed.size() - 1)(random);
        CInstance* in = filed[pick];
        filed.erase(filed.begin() + static_cast<std::ptrdiff_t>(pick));
        list.Remove(in);
        model.Remove(in);
        loose.push_back(in);
      } else if (!filed.empty()) {  // change a depth, which moves nothing until it is filed again
        const size_t pick = std::uniform_int_distribution<size_t>(0, filed.size() - 1)(random);
        CInstance* in = filed[pick];
        in->depth = depths[depthDraw(random)];
        list.Remove(in);
        model.Remove(in);
        list.Insert(in);
        model.Insert(in);
      }
      ASSERT_NO_FATAL_FAILURE(ExpectSameOrder(list, model));
    }
    for (CInstance* in : filed) list.Remove(in);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.count, 0);
  }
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
