#include <gtest/gtest.h>

#include <vector>
#include <cstdint>
#include <utility>

#include "code/with_statement.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "object/pending_instances.h"
#include "support/fake_objects.h"

namespace {

class WithStatement : public ::testing::Test {
 protected:
  void SetUp() override {
    world.AddObject(0, "oGuard");
    world.AddObject(1, "oCaptain", 0);
    world.AddObject(2, "oEmpty");
    runner = world.Create(2);
  }
  // Runs a with-statement the way compiled code does and records self and other in the body.
  std::vector<CInstance*> Visit(int32_t target, int32_t* count = nullptr) {
    std::vector<CInstance*> selves;
    CInstance* self = runner;
    CInstance* other = nullptr;
    WithIterator it;
    int32_t n = VM_WithBegin(&it, &self, &other, target);
    if (count) *count = n;
    if (n >= 1) {
      do {
        selves.push_back(self);
        EXPECT_EQ(other, runner);
      } while (VM_WithNext(&it, &self));
      EXPECT_FALSE(VM_WithNext(&it, &self));  // keeps answering false after the end
    }
    VM_WithEnd(&it, &self, &other);
    EXPECT_EQ(self, runner);
    EXPECT_EQ(other, nullptr);
    return selves;
  }

  FakeObjectWorld world;
  CInstance* runner = nullptr;
};

TEST_F(WithStatement, SelfOtherAndTheSelectorsThatRunNothing) {
  int32_t n = 0;
  EXPECT_EQ(Visit(-1, &n), std::vector<CInstance*>{runner});
  EXPECT_EQ(n, 1);
  EXPECT_EQ(Visit(-6), std::vector<CInstance*>{runner});
  for (int32_t target : {-4, -5, -7}) {
    EXPECT_TRUE(Visit(target, &n).empty());
    EXPECT_EQ(n, -1) << target;
  }
  EXPECT_TRUE(Visit(-8, &n).empty());
  EXPECT_EQ(n, 0);
}

TEST_F(WithStatement, OtherSwapsSelfAndOther) {
  CInstance* partner = world.Create(0);
  CInstance* self = runner;
  CInstance* other = partner;
  WithIterator it;
  ASSERT_EQ(VM_WithBegin(&it, &self, &other, -2), 1);
  EXPECT_EQ(self, partner);
  EXPECT_EQ(other, runner);
  EXPECT_FALSE(VM_WithNext(&it, &self));
  VM_WithEnd(&it, &self, &other);
  EXPECT_EQ(self, runner);
  EXPECT_EQ(other, partner);
}

TEST_F(WithStatement, AllVisitsTheRoomFromLastToFirst) {
  CInstance* a = world.Create(0);
  CInstance* b = world.Create(1);
  CInstance* off = world.Create(0);
  off->deactivated = 1;
  int32_t n = 0;
  EXPECT_EQ(Visit(-3, &n), (std::vector<CInstance*>{b, a, runner}));
  EXPECT_EQ(n, 3);
}

TEST_F(WithStatement, AnObjectVisitsPendingThenListedInstancesBackwards) {
  CInstance* a = world.Create(0);
  CInstance* b = world.Create(1);  // a descendant: on oGuard's list too
  CInstance* dead = world.Create(0);
  dead->marked = 1;
  CInstance* joined = world.Create(2);
  joined->ChangeObject(0);  // waits on the pending list, still listed under oEmpty
  PtrArray_AddUnique(&g_PendingObjectChanges, a);  // listed and pending: gathered once, at its last place
  // Gathered: the list (a, b), then the pending joined and a, which moves to the end: b, joined, a.
  EXPECT_EQ(Visit(0), (std::vector<CInstance*>{a, joined, b}));
  EXPECT_EQ(WithList_Count(), 0);
  // Object lists change only when the pending change is applied: oEmpty still lists it.
  EXPECT_EQ(Visit(2), (std::vector<CInstance*>{joined, runner}));
}

// An instance waiting on a pending list that has been destroyed or deactivated since is not
// gathered, from either list, whether the object has few live instances or many.
TEST_F(WithStatement, PendingInstancesNoLongerLiveAreNotGathered) {
  CInstance* a = world.Create(0);
  CInstance* joined = world.Create(2);
  joined->ChangeObject(0);
  CInstance* woken = world.Create(2);
  PtrArray_AddUnique(&g_PendingActivations, woken);
  woken->object_index = 0;
  joined->marked = 1;
  woken->deactivated = 1;
  EXPECT_EQ(Visit(0), std::vector<CInstance*>{a});
  std::vector<CInstance*> many;
  for (int i = 0; i < 4; ++i) many.push_back(world.Create(0));
  EXPECT_EQ(Visit(0), (std::vector<CInstance*>{many[3], many[2], many[1], many[0], a}));
  PtrArray_Remove(&g_PendingActivations, woken);
  woken->object_index = 2;
}

// An object with one to five live instances: each is visited once, listed ones backwards, and only
// a list longer than the iterator's room of two is taken from the heap.
TEST_F(WithStatement, AnObjectsTargetsHoweverManyAreVisitedBackwards) {
  std::vector<CInstance*> made;
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    made.push_back(world.Create(0));
    const std::vector<CInstance*> backwards(made.rbegin(), made.rend());
    EXPECT_EQ(Visit(0), backwards);
    CInstance* self = runner;
    CInstance* other = nullptr;
    WithIterator it;
    ASSERT_EQ(VM_WithBegin(&it, &self, &other, 0), n);
    EXPECT_EQ(it.list == it.few, n <= WithIterator::kFew);
    EXPECT_EQ(it.list[0], nullptr);
    VM_WithEnd(&it, &self, &other);
    EXPECT_EQ(it.list, nullptr);
  }
}

// With nothing pending, one or two live instances among destroyed and deactivated ones: only the
// live ones, backwards, as with any other number.
TEST_F(WithStatement, AnObjectsFewLiveInstancesAmongOthersAreVisitedBackwards) {
  CInstance* a = world.Create(0);
  CInstance* dead = world.Create(0);
  dead->marked = 1;
  CInstance* off = world.Create(1);
  off->deactivated = 1;
  EXPECT_EQ(Visit(0), std::vector<CInstance*>{a});
  CInstance* b = world.Create(1);
  int32_t n = 0;
  EXPECT_EQ(Visit(0, &n), (std::vector<CInstance*>{b, a}));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(Visit(1), std::vector<CInstance*>{b});
  // Pending instances of other objects change nothing here.
  CInstance* elsewhere = world.Create(2);
  PtrArray_AddUnique(&g_PendingActivations, elsewhere);
  EXPECT_EQ(Visit(0), (std::vector<CInstance*>{b, a}));
  PtrArray_Remove(&g_PendingActivations, elsewhere);
  off->deactivated = 0;
  EXPECT_EQ(Visit(0, &n), (std::vector<CInstance*>{b, off, a}));
  EXPECT_EQ(n, 3);
}

// The few targets told without a loop are the loop's own, in the object's list order (the loop
// visits them backwards), or -1 where the loop gathers them the general way: more live instances
// than the iterator holds, an instance of the object pending, or a target that is no object index.
TEST_F(WithStatement, TheFewTargetsToldWithoutALoopAreTheLoops) {
  struct Case {
    const char* name;
    int32_t target;
    int32_t made;      // live oGuard instances made before asking, added one by one
    bool pending;      // one of them waits on the pending list too
    int32_t expected;  // what the count is
  };
  const Case kCases[] = {
      {"none", 0, 0, false, 0},   {"one", 0, 1, false, 1},         {"two", 0, 2, false, 2},
      {"three", 0, 3, false, -1}, {"one pending", 0, 1, true, -1}, {"missing object", 55, 0, false, 0},
      {"self", -1, 0, false, -1}, {"all", -3, 1, false, -1},       {"an instance id", INSTANCE_ID_BASE, 0, false, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<CInstance*> made;
    for (int32_t i = 0; i < c.made; ++i) made.push_back(world.Create(0));
    CInstance* gone = world.Create(0);
    gone->marked = 1;  // never gathered
    if (c.pending) PtrArray_AddUnique(&g_PendingObjectChanges, made[0]);
    CInstance* found[WithIterator::kFew] = {};
    const int32_t n = VM_FewWithObjectTargets(c.target, found);
    EXPECT_EQ(n, c.expected);
    if (n >= 0) {
      const std::vector<CInstance*> told(found, found + n);
      const std::vector<CInstance*> visited = Visit(c.target);
      EXPECT_EQ(std::vector<CInstance*>(visited.rbegin(), visited.rend()), told);
    }
    if (c.pending) PtrArray_Remove(&g_PendingObjectChanges, made[0]);
    for (CInstance* in : made) in->marked = 1;
  }
}

TEST_F(WithStatement, IdsMissingObjectsAndEmptyObjects) {
  CInstance* a = world.Create(0);
  int32_t n = 0;
  EXPECT_EQ(Visit(a->id, &n), std::vector<CInstance*>{a});
  EXPECT_EQ(n, 1);
  a->deactivated = 1;
  EXPECT_TRUE(Visit(a->id, &n).empty());
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(Visit(999999, &n).empty());
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(Visit(55, &n).empty());
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(Visit(1, &n).empty());  // no live captain
  EXPECT_EQ(n, 0);
}

TEST_F(WithStatement, TheTargetsAreASnapshot) {
  CInstance* a = world.Create(0);
  CInstance* b = world.Create(0);
  CInstance* self = runner;
  CInstance* other = nullptr;
  WithIterator it;
  ASSERT_EQ(VM_WithBegin(&it, &self, &other, 0), 2);
  std::vector<CInstance*> seen{self};
  a->marked = 1;      // destroyed by the body of the first iteration: still visited
  world.Create(0);    // created by the body: not visited
  while (VM_WithNext(&it, &self)) seen.push_back(self);
  VM_WithEnd(&it, &self, &other);
  EXPECT_EQ(seen, (std::vector<CInstance*>{b, a}));
}

TEST_F(WithStatement, NestedStatementsKeepTheirOwnTargets) {
  CInstance* a = world.Create(0);
  CInstance* b = world.Create(0);
  std::vector<std::pair<CInstance*, CInstance*>> pairs;
  CInstance* self = runner;
  CInstance* other = nullptr;
  WithIterator outer;
  if (VM_WithBegin(&outer, &self, &other, 0) >= 1) {
    do {
      WithIterator inner;
      CInstance* outerSelf = self;
      if (VM_WithBegin(&inner, &self, &other, 0) >= 1) {
        do pairs.emplace_back(outerSelf, self);
        while (VM_WithNext(&inner, &self));
      }
      VM_WithEnd(&inner, &self, &other);
      EXPECT_EQ(self, outerSelf);
    } while (VM_WithNext(&outer, &self));
  }
  VM_WithEnd(&outer, &self, &other);
  EXPECT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[0], std::make_pair(b, b));
  EXPECT_EQ(pairs[3], std::make_pair(a, a));
}

TEST(WithList, AppendMovesAnInstanceToTheEnd) {
  FakeObjectWorld world;
  CInstance* a = world.Create(0);
  CInstance* b = world.Create(0);
  EXPECT_FALSE(WithList_AppendCheck(a));
  EXPECT_FALSE(WithList_AppendCheck(b));
  EXPECT_TRUE(WithList_AppendCheck(a));
  EXPECT_EQ(WithList_Count(), 2);
  CInstance* array[2];
  CInstance* self = nullptr;
  EXPECT_EQ(WithList_DrainToArray(array, &self), array + 2);
  EXPECT_EQ(array[0], nullptr);
  EXPECT_EQ(array[1], b);
  EXPECT_EQ(self, a);
  WithList_Clear();
  EXPECT_EQ(WithList_Count(), 0);
  EXPECT_EQ(a->with_link.owner, nullptr);
}

}  // namespace
