// The instance query and lifetime builtins, and the room's removal of destroyed instances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/frame_loop.h"
#include "room/run_state.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "object/pending_instances.h"
#include "room/event_dispatch.h"
#include "room/game_room.h"
#include "support/test_host.h"

namespace {

std::vector<std::string> g_Log;

ScriptValue* Note(CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
  g_Log.push_back(std::to_string(self->id) + " " + std::to_string(g_CurrentEvent.type));
  return r;
}

ScriptValue* DestroySelf(CInstance* self, CInstance* other, ScriptValue* r, int argc, ScriptValue** args) {
  Note(self, other, r, argc, args);
  CallBuiltinAs(self, self, "instance_destroy", {});
  CallBuiltinAs(self, self, "instance_destroy", {});
  return r;
}

// Objects 0 oBase, 1 oDerived (of oBase), 2 oLone; instances: 100001 oBase at (0,0) depth 10,
// 100002 oDerived at (10,0), 100003 oDerived at (-10,0), 100004 oLone at (5,5).
struct World {
  TestGame game;
  int32_t base, derived, lone;
  World() {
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

double Q(const char* name, std::vector<double> args, CInstance* self = nullptr, CInstance* other = nullptr) {
  return CallBuiltinAs(self, other, name, args);
}

TEST(InstanceQueries, ExistsNumberAndFindOverTargets) {
  World w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* self = InstanceTable_Lookup(100004);
  struct Case {
    const char* name;
    std::vector<double> args;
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
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.args[0]));
    EXPECT_EQ(c.expected, Q(c.name, c.args, self, nullptr));
  }
}

TEST(InstanceQueries, DestroyedAndDeactivatedInstancesAreSkippedAtOnce) {
  World w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  Q("instance_destroy", {}, InstanceTable_Lookup(100002));
  EXPECT_EQ(0, Q("instance_exists", {100002}));
  EXPECT_EQ(2, Q("instance_number", {0}));
  EXPECT_EQ(100003, Q("instance_find", {1, 0}));
  Q("instance_deactivate_object", {100003});
  EXPECT_EQ(0, Q("instance_exists", {1}));
  EXPECT_EQ(1, Q("instance_number", {0}));
  // Activated again in the same step: it counts for instance_exists before the lists move.
  Q("instance_activate_object", {100003});
  EXPECT_EQ(1, Q("instance_exists", {1}));
  EXPECT_EQ(1, Q("instance_exists", {0}));
}

TEST(InstanceLifetime, DestroyRunsItsEventOnceAndAnInstanceDestroyedInItsCreateEventComesBackMarked) {
  g_Log.clear();
  World w;
  const int32_t note = w.game.AddCode("gml_Note", Note);
  const int32_t destroySelf = w.game.AddCode("gml_DestroySelf", DestroySelf);
  w.game.On(w.base, EV_DESTROY, 0, note);
  const int32_t doomed = w.game.AddObject("oDoomed");
  w.game.On(doomed, EV_CREATE, 0, destroySelf);
  w.game.On(doomed, EV_DESTROY, 0, note);
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* base = InstanceTable_Lookup(100001);
  Q("instance_destroy", {}, base);
  Q("instance_destroy", {}, base);
  EXPECT_EQ((std::vector<std::string>{"100001 1"}), g_Log);
  g_Log.clear();
  const double id = Q("instance_create", {0, 0, static_cast<double>(doomed)});
  EXPECT_EQ(100005, id);
  EXPECT_EQ((std::vector<std::string>{"100005 0", "100005 1"}), g_Log);
  CInstance* made = InstanceTable_Lookup(100005);
  ASSERT_NE(nullptr, made);
  EXPECT_TRUE(made->marked);
  EXPECT_EQ(0, Q("instance_exists", {100005}));
  host.Step(1);
  EXPECT_EQ(nullptr, InstanceTable_Lookup(100005));
  EXPECT_EQ(nullptr, InstanceTable_Lookup(100001));
}

TEST(InstanceLifetime, CreatingAnObjectThatDoesNotExistReportsAndGivesMinusOne) {
  World w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  EXPECT_EQ(-1, Q("instance_create", {0, 0, 42}));
  ASSERT_FALSE(host.Errors().Messages().empty());
  EXPECT_EQ("Creating instance for non-existing object: 42", host.Errors().Last());
  EXPECT_FALSE(host.HadFatal());
}

TEST(InstanceLifetime, ChangeRunsDestroyAndCreateUnlessItIsTheSameObject) {
  g_Log.clear();
  World w;
  const int32_t note = w.game.AddCode("gml_Note", Note);
  w.game.On(w.base, EV_DESTROY, 0, note);
  w.game.On(w.lone, EV_CREATE, 0, note);
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  g_Log.clear();
  CInstance* in = InstanceTable_Lookup(100001);
  Q("instance_change", {static_cast<double>(w.base), 1}, in);
  EXPECT_TRUE(g_Log.empty());
  Q("instance_change", {static_cast<double>(w.lone), 1}, in);
  EXPECT_EQ((std::vector<std::string>{"100001 1", "100001 0"}), g_Log);
  // Counted as the new object while the lists wait for the next update.
  EXPECT_EQ(2, Q("instance_number", {static_cast<double>(w.lone)}));
  UpdateActiveLists();
  EXPECT_EQ(2, Q("instance_number", {static_cast<double>(w.lone)}));
  EXPECT_EQ(2, Q("instance_number", {static_cast<double>(w.base)}));
  Q("instance_change", {99, 1}, in);
  EXPECT_EQ("Asking to change into non-existing object: 99", host.Errors().Last());
}

TEST(InstanceLifetime, CopyHasItsOwnIdTheSourcesStateAndAlarms) {
  World w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* in = InstanceTable_Lookup(100004);
  in->SetAlarm(3, 9);
  in->x = 77;
  const double copy = Q("instance_copy", {0}, in);
  EXPECT_EQ(100005, copy);
  CInstance* made = InstanceTable_Lookup(100005);
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(100005, made->id);
  EXPECT_EQ(9, made->GetAlarm(3));
  EXPECT_EQ(77, made->x);
  EXPECT_EQ(2, Q("instance_number", {static_cast<double>(w.lone)}));
}

TEST(RoomRemoval, AnInstanceDestroyedWhileDeactivatedIsDeletedAndLeavesEveryPendingList) {
  World w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CInstance* in = InstanceTable_Lookup(100002);
  Q("instance_deactivate_object", {100002});
  UpdateActiveLists();  // now on the deactivated list
  ASSERT_TRUE(in->in_deactivated_list);
  // Reached by id, destroyed while deactivated, and queued on every list again.
  Q("instance_destroy", {}, in);
  PtrArray_AddUnique(&g_PendingDepthChanges, in);
  PtrArray_AddUnique(&g_PendingObjectChanges, in);
  PtrArray_AddUnique(&g_PendingActivations, in);
  Run_CurrentRoom()->RemoveDestroyedInstances();
  EXPECT_EQ(nullptr, InstanceTable_Lookup(100002));
  EXPECT_EQ(0, Run_CurrentRoom()->deactivated.count);
  for (const PtrArray* list : {&g_PendingDepthChanges, &g_PendingObjectChanges, &g_PendingActivations})
    for (int32_t i = 0; i < list->count; ++i) EXPECT_NE(static_cast<void*>(in), list->items[i]);
  host.Step(2);  // the lists are applied without touching the deleted instance
  EXPECT_EQ(3, Run_CurrentRoom()->active.count);
}

}  // namespace
