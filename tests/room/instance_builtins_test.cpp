// The instance query and lifetime builtins, and the room's removal of destroyed instances.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <cstdint>

#include "main/frame_loop.h"
#include "room/run_state.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "object/pending_instances.h"
#include "room/event_dispatch.h"
#include "room/game_object.h"
#include "room/game_room.h"
#include "room/object_table.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"

namespace {

std::vector<std::string> g_InstanceLog;

ScriptValue* NoteInstanceEvent(CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
  g_InstanceLog.push_back(std::to_string(self->id) + " " + std::to_string(g_CurrentEvent.type));
  return r;
}

ScriptValue* DestroySelf(CInstance* self, CInstance* other, ScriptValue* r, int argc, ScriptValue** args) {
  NoteInstanceEvent(self, other, r, argc, args);
  CallBuiltin(self, self, "instance_destroy", {});
  CallBuiltin(self, self, "instance_destroy", {});
  return r;
}

// Objects 0 oBase, 1 oDerived (of oBase), 2 oLone; instances: 100001 oBase at (0,0) depth 10,
// 100002 oDerived at (10,0), 100003 oDerived at (-10,0), 100004 oLone at (5,5).
struct QueryRoom {
  TestGame game;
  int32_t base, derived, lone;
  QueryRoom() {
    base = game.AddObject("oBase", -1, 10);
    derived = game.AddObject("oDerived", base);
    lone = game.AddObject("oLone");
    game.AddRoom("rRoom");
    game.Place(0, base, 0, 0);
    game.Place(0, derived, 10, 0);
    game.Place(0, derived, -10, 0);
    game.Place(0, lone, 5, 5);
  }
};

TEST(InstanceQueries, ExistsNumberAndFindOverTargets) {
  QueryRoom w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* self = InstanceTable_Lookup(100004);
  struct Case {
    const char* name;
    std::vector<TestValue> args;
    double expected;
  };
  const Case cases[] = {
      {"instance_exists", {-3}, 1},       {"instance_exists", {-4}, 0},     {"instance_exists", {-1}, 1},
      {"instance_exists", {-2}, 0},       {"instance_exists", {0}, 1},      {"instance_exists", {7}, 0},
      {"instance_exists", {100002}, 1},   {"instance_exists", {100099}, 0}, {"instance_number", {-4}, 0},
      {"instance_number", {-3}, 4},       {"instance_number", {0}, 3},      {"instance_number", {1}, 2},
      {"instance_number", {-1}, 1},       {"instance_number", {100003}, 1}, {"instance_find", {1, 0}, 100002},
      {"instance_find", {1, 1}, 100003},  {"instance_find", {1, 2}, -4},    {"instance_find", {1, -1}, -4},
      {"instance_find", {100002, 0}, 100002}, {"instance_find", {100002, 1}, -4}, {"instance_find", {-1, 0}, -4},
      {"instance_find", {-3, 0}, 100002}, {"instance_nearest", {9, 0, 0}, 100002},
      {"instance_nearest", {0, 0, 1}, 100002},  // equal distances: the first in the list wins
      {"instance_furthest", {0, 0, 1}, 100002}, {"instance_nearest", {0, 0, 100001}, -4},
      {"instance_nearest", {0, 0, 9}, -4},      {"instance_id_get", {0}, 100002},
      {"instance_id_get", {-1}, -4},            {"instance_id_get", {4}, -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.args[0].Real()));
    EXPECT_EQ(c.expected, CallBuiltin(self, nullptr, c.name, c.args).Real());
  }
}

// 100001 six pixels below the origin, 100002 five to its right: the distance is measured along
// both axes, so the one to the right is the nearer and the one below the further.
TEST(InstanceQueries, NearestAndFurthestMeasureAlongBothAxes) {
  TestGame game;
  const int32_t dot = game.AddObject("oDot");
  game.AddRoom("rRoom");
  game.Place(0, dot, 0, 6);
  game.Place(0, dot, 5, 0);
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  EXPECT_EQ(100002, CallBuiltin("instance_nearest", {0, 0, dot}).Real());
  EXPECT_EQ(100001, CallBuiltin("instance_furthest", {0, 0, dot}).Real());
  // From (4, 6) the one below is four pixels away and the other more than six.
  EXPECT_EQ(100001, CallBuiltin("instance_nearest", {4, 6, dot}).Real());
  EXPECT_EQ(100002, CallBuiltin("instance_furthest", {4, 6, dot}).Real());
}

TEST(InstanceQueries, DestroyedAndDeactivatedInstancesAreSkippedAtOnce) {
  QueryRoom w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CallBuiltin(InstanceTable_Lookup(100002), nullptr, "instance_destroy", {});
  EXPECT_EQ(0, CallBuiltin("instance_exists", {100002}).Real());
  EXPECT_EQ(2, CallBuiltin("instance_number", {0}).Real());
  EXPECT_EQ(100003, CallBuiltin("instance_find", {1, 0}).Real());
  CallBuiltin("instance_deactivate_object", {100003});
  EXPECT_EQ(0, CallBuiltin("instance_exists", {1}).Real());
  EXPECT_EQ(1, CallBuiltin("instance_number", {0}).Real());
  // Activated again in the same step: it counts for instance_exists before the lists move.
  CallBuiltin("instance_activate_object", {100003});
  EXPECT_EQ(1, CallBuiltin("instance_exists", {1}).Real());
  EXPECT_EQ(1, CallBuiltin("instance_exists", {0}).Real());
}

TEST(InstanceLifetime, DestroyRunsItsEventOnceAndAnInstanceDestroyedInItsCreateEventComesBackMarked) {
  g_InstanceLog.clear();
  QueryRoom w;
  const int32_t note = w.game.AddCode("gml_Note", NoteInstanceEvent);
  const int32_t destroySelf = w.game.AddCode("gml_DestroySelf", DestroySelf);
  w.game.On(w.base, EV_DESTROY, 0, note);
  const int32_t doomed = w.game.AddObject("oDoomed");
  w.game.On(doomed, EV_CREATE, 0, destroySelf);
  w.game.On(doomed, EV_DESTROY, 0, note);
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* base = InstanceTable_Lookup(100001);
  CallBuiltin(base, nullptr, "instance_destroy", {});
  CallBuiltin(base, nullptr, "instance_destroy", {});
  EXPECT_EQ((std::vector<std::string>{"100001 1"}), g_InstanceLog);
  g_InstanceLog.clear();
  const double id = CallBuiltin("instance_create", {0, 0, static_cast<double>(doomed)}).Real();
  EXPECT_EQ(100005, id);
  EXPECT_EQ((std::vector<std::string>{"100005 0", "100005 1"}), g_InstanceLog);
  CInstance* made = InstanceTable_Lookup(100005);
  ASSERT_NE(nullptr, made);
  EXPECT_TRUE(made->marked);
  EXPECT_EQ(0, CallBuiltin("instance_exists", {100005}).Real());
  host.Step(1);
  EXPECT_EQ(nullptr, InstanceTable_Lookup(100005));
  EXPECT_EQ(nullptr, InstanceTable_Lookup(100001));
}

TEST(InstanceLifetime, CreatingAnObjectThatDoesNotExistReportsAndGivesMinusOne) {
  QueryRoom w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  EXPECT_EQ(-1, CallBuiltin("instance_create", {0, 0, 42}).Real());
  ASSERT_FALSE(host.Errors().Messages().empty());
  EXPECT_EQ("Creating instance for non-existing object: 42", host.Errors().Last());
  EXPECT_FALSE(host.HadFatal());
}

TEST(InstanceLifetime, ChangeRunsDestroyAndCreateUnlessItIsTheSameObject) {
  g_InstanceLog.clear();
  QueryRoom w;
  const int32_t note = w.game.AddCode("gml_Note", NoteInstanceEvent);
  w.game.On(w.base, EV_DESTROY, 0, note);
  w.game.On(w.lone, EV_CREATE, 0, note);
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  g_InstanceLog.clear();
  CInstance* in = InstanceTable_Lookup(100001);
  CallBuiltin(in, nullptr, "instance_change", {static_cast<double>(w.base), 1});
  EXPECT_TRUE(g_InstanceLog.empty());
  CallBuiltin(in, nullptr, "instance_change", {static_cast<double>(w.lone), 1});
  EXPECT_EQ((std::vector<std::string>{"100001 1", "100001 0"}), g_InstanceLog);
  // Counted as the new object while the lists wait for the next update.
  EXPECT_EQ(2, CallBuiltin("instance_number", {static_cast<double>(w.lone)}).Real());
  UpdateActiveLists();
  EXPECT_EQ(2, CallBuiltin("instance_number", {static_cast<double>(w.lone)}).Real());
  EXPECT_EQ(2, CallBuiltin("instance_number", {static_cast<double>(w.base)}).Real());
  CallBuiltin(in, nullptr, "instance_change", {99, 1});
  EXPECT_EQ("Asking to change into non-existing object: 99", host.Errors().Last());
}

TEST(InstanceLifetime, CopyHasItsOwnIdTheSourcesStateAndAlarms) {
  QueryRoom w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* in = InstanceTable_Lookup(100004);
  in->SetAlarm(3, 9);
  in->x = 77;
  // The source came in from another room; the copy never did, so no room entry may skip its
  // create event as it does for a carried instance.
  in->carried_over = 1;
  const double copy = CallBuiltin(in, nullptr, "instance_copy", {0}).Real();
  EXPECT_EQ(100005, copy);
  CInstance* made = InstanceTable_Lookup(100005);
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(100005, made->id);
  EXPECT_EQ(9, made->GetAlarm(3));
  EXPECT_EQ(77, made->x);
  EXPECT_EQ(0, made->carried_over);
  EXPECT_EQ(2, CallBuiltin("instance_number", {static_cast<double>(w.lone)}).Real());
}

namespace {

// Puts the instance on every list of changes pending for the next step.
void QueueOnEveryPendingList(CInstance* in) {
  PtrArray_AddUnique(&g_PendingDepthChanges, in);
  PtrArray_AddUnique(&g_PendingObjectChanges, in);
  PtrArray_AddUnique(&g_PendingActivations, in);
}

// No pending list holds any of the instances.
void ExpectNoPendingListHolds(const std::vector<CInstance*>& gone) {
  for (const PtrArray* list : {&g_PendingDepthChanges, &g_PendingObjectChanges, &g_PendingActivations})
    for (int32_t i = 0; i < list->count; ++i)
      for (const CInstance* in : gone) EXPECT_NE(static_cast<const void*>(in), list->items[i]);
}

}  // namespace

TEST(RoomRemoval, AnInstanceDestroyedWhileDeactivatedIsDeletedAndLeavesEveryPendingList) {
  QueryRoom w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* in = InstanceTable_Lookup(100002);
  CallBuiltin("instance_deactivate_object", {100002});
  UpdateActiveLists();  // now on the deactivated list
  ASSERT_TRUE(in->in_deactivated_list);
  // Reached by id, destroyed while deactivated, and queued on every list again.
  CallBuiltin(in, nullptr, "instance_destroy", {});
  QueueOnEveryPendingList(in);
  Run_CurrentRoom()->RemoveDestroyedInstances();
  EXPECT_EQ(nullptr, InstanceTable_Lookup(100002));
  EXPECT_EQ(0, Run_CurrentRoom()->deactivated.count);
  ExpectNoPendingListHolds({in});
  host.Step(2);  // the lists are applied without touching the deleted instance
  EXPECT_EQ(3, Run_CurrentRoom()->active.count);
}

// The room's end deletes every instance, active or deactivated, and no pending list keeps any of them.
TEST(RoomRemoval, TheRoomsEndDeletesEveryInstanceAndLeavesNoneOnAPendingList) {
  QueryRoom w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CallBuiltin("instance_deactivate_object", {100002});
  UpdateActiveLists();
  ASSERT_EQ(1, Run_CurrentRoom()->deactivated.count);
  std::vector<CInstance*> all;
  for (int32_t id = 100001; id <= 100004; ++id) {
    CInstance* in = InstanceTable_Lookup(id);
    ASSERT_NE(nullptr, in);
    all.push_back(in);
    QueueOnEveryPendingList(in);
  }
  Run_CurrentRoom()->DeleteAllInstances();
  EXPECT_EQ(0, Run_CurrentRoom()->active.count);
  EXPECT_EQ(0, Run_CurrentRoom()->deactivated.count);
  for (int32_t id = 100001; id <= 100004; ++id) EXPECT_EQ(nullptr, InstanceTable_Lookup(id)) << id;
  ExpectNoPendingListHolds(all);
}

// The destroyed instances of a frame leave their object's lists and every ancestor's together; the
// instances left keep the order they were made in, which instance_find and with-statements walk.
TEST(RoomRemoval, DestroyedInstancesLeaveTheirObjectsListsAndTheRestKeepTheirOrder) {
  TestGame game;
  const int32_t base = game.AddObject("oBase", -1, 10);
  const int32_t derived = game.AddObject("oDerived", base);
  const int32_t lone = game.AddObject("oLone");
  game.AddRoom("rRoom");
  // 100001 .. 100008 in turn.
  for (int32_t object : {base, derived, lone, derived, base, derived, lone, derived}) game.Place(0, object, 0, 0);
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  // One of each object, one of them deactivated first (so in no object's list), then the room end.
  CallBuiltin("instance_deactivate_object", {100007});
  UpdateActiveLists();
  for (int32_t id : {100002, 100005, 100007}) CallBuiltin(InstanceTable_Lookup(id), nullptr, "instance_destroy", {});
  Run_CurrentRoom()->RemoveDestroyedInstances();
  auto ids = [](const std::vector<CInstance*>& list) {
    std::vector<int32_t> out;
    for (const CInstance* in : list) out.push_back(in->id);
    return out;
  };
  using Ids = std::vector<int32_t>;
  EXPECT_EQ(ids(ObjectTable_Get(base)->OwnInstances()), (Ids{100001}));
  EXPECT_EQ(ids(ObjectTable_Get(base)->AllInstances()), (Ids{100001, 100004, 100006, 100008}));
  EXPECT_EQ(ids(ObjectTable_Get(derived)->OwnInstances()), (Ids{100004, 100006, 100008}));
  EXPECT_EQ(ids(ObjectTable_Get(derived)->AllInstances()), (Ids{100004, 100006, 100008}));
  EXPECT_EQ(ids(ObjectTable_Get(lone)->AllInstances()), (Ids{100003}));
  EXPECT_EQ(3, CallBuiltin("instance_number", {static_cast<double>(derived)}).Real());
  EXPECT_EQ(100006, CallBuiltin("instance_find", {static_cast<double>(base), 2}).Real());
  // Instances taken out together are gone from the lists before either is deleted, and their
  // deletion a frame later leaves the lists as they are.
  CGameObject::RemoveLeaving({InstanceTable_Lookup(100004), InstanceTable_Lookup(100003)});
  EXPECT_EQ(ids(ObjectTable_Get(base)->AllInstances()), (Ids{100001, 100006, 100008}));
  EXPECT_EQ(ids(ObjectTable_Get(derived)->OwnInstances()), (Ids{100006, 100008}));
  EXPECT_TRUE(ObjectTable_Get(lone)->AllInstances().empty());
  for (int32_t id : {100004, 100003}) CallBuiltin(InstanceTable_Lookup(id), nullptr, "instance_destroy", {});
  Run_CurrentRoom()->RemoveDestroyedInstances();
  EXPECT_EQ(ids(ObjectTable_Get(base)->AllInstances()), (Ids{100001, 100006, 100008}));
  EXPECT_EQ(ids(ObjectTable_Get(derived)->AllInstances()), (Ids{100006, 100008}));
  // The room's end takes every instance out of every list.
  Run_CurrentRoom()->DeleteAllInstances();
  for (int32_t object : {base, derived, lone}) {
    EXPECT_TRUE(ObjectTable_Get(object)->OwnInstances().empty());
    EXPECT_TRUE(ObjectTable_Get(object)->AllInstances().empty());
  }
}

}  // namespace
