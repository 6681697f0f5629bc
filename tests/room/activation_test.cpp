// Deactivation and activation: flags at once, list moves at the next update.
#include <gtest/gtest.h>

#include <vector>
#include <cstdint>

#include "main/frame_loop.h"
#include "room/run_state.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/game_object.h"
#include "room/game_room.h"
#include "room/object_table.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"

namespace {

// oBase (0), oDerived (1, of oBase), oLone (2); 100001 oBase at (0,0), 100002 oDerived at
// (100,0), 100003 oLone at (50,50), 100004 oLone at (200,200).
struct ActivationRoom {
  TestGame game;
  ActivationRoom() {
    const int32_t base = game.AddObject("oBase");
    const int32_t derived = game.AddObject("oDerived", base);
    const int32_t lone = game.AddObject("oLone");
    game.AddRoom("rRoom");
    game.Place(0, base, 0, 0);
    game.Place(0, derived, 100, 0);
    game.Place(0, lone, 50, 50);
    game.Place(0, lone, 200, 200);
  }
};

std::vector<int32_t> Deactivated() {
  std::vector<int32_t> ids;
  for (int32_t id = 100001; id <= 100004; ++id)
    if (InstanceTable_Lookup(id)->deactivated) ids.push_back(id);
  return ids;
}

TEST(Activation, DeactivateAllNotMeLeavesSelfActive) {
  ActivationRoom w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CallBuiltin(InstanceTable_Lookup(100003), nullptr, "instance_deactivate_all", {1});
  EXPECT_EQ((std::vector<int32_t>{100001, 100002, 100004}), Deactivated());
  UpdateActiveLists();
  EXPECT_EQ(1, Run_CurrentRoom()->active.count);
  EXPECT_EQ(3, Run_CurrentRoom()->deactivated.count);
  CallBuiltin("instance_activate_all", {});
  UpdateActiveLists();
  EXPECT_TRUE(Deactivated().empty());
  EXPECT_EQ(4, Run_CurrentRoom()->active.count);
}

TEST(Activation, ByObjectReachesDescendantsAndAnIdOnlyWhenItIsActive) {
  ActivationRoom w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CallBuiltin("instance_deactivate_object", {0});
  EXPECT_EQ((std::vector<int32_t>{100001, 100002}), Deactivated());
  CallBuiltin("instance_activate_object", {1});
  EXPECT_EQ((std::vector<int32_t>{100001}), Deactivated());
  CallBuiltin("instance_activate_object", {9});  // names no object: nothing
  EXPECT_EQ((std::vector<int32_t>{100001}), Deactivated());
  // Deactivated and activated again in one step: it never leaves the active list.
  CallBuiltin("instance_deactivate_object", {100003});
  CallBuiltin("instance_activate_object", {100003});
  UpdateActiveLists();
  EXPECT_EQ(3, Run_CurrentRoom()->active.count);
}

// The object argument's keywords: self (-1) and other (-2) name the one instance each, all (-3)
// every active one.
TEST(Activation, DeactivateObjectTakesSelfOtherAndAll) {
  const struct {
    int32_t target;
    std::vector<int32_t> deactivated;
  } rows[] = {{-1, {100003}}, {-2, {100004}}, {-3, {100001, 100002, 100003, 100004}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.target);
    ActivationRoom w;
    TestHost host;
    ASSERT_TRUE(host.Start(w.game));
    CallBuiltin(InstanceTable_Lookup(100003), InstanceTable_Lookup(100004), "instance_deactivate_object",
                {row.target});
    EXPECT_EQ(row.deactivated, Deactivated());
  }
}

TEST(Activation, AReactivatedInstanceJoinsTheEndOfItsObjectsList) {
  ActivationRoom w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  EXPECT_EQ(100003, CallBuiltin("instance_find", {2, 0}).Real());
  CallBuiltin("instance_deactivate_object", {100003});
  UpdateActiveLists();
  CallBuiltin("instance_activate_object", {100003});
  UpdateActiveLists();
  EXPECT_EQ(100004, CallBuiltin("instance_find", {2, 0}).Real());
  EXPECT_EQ(100003, CallBuiltin("instance_find", {2, 1}).Real());
}

struct RegionCase {
  std::vector<TestValue> args;
  std::vector<int32_t> deactivated;
};

TEST(Activation, RegionsCountTheEdgeAsInside) {
  const RegionCase cases[] = {
      {{0, 0, 100, 100, 1, 0}, {100001, 100002, 100003}},  // (100, 0) lies on the edge
      {{0, 0, 99, 100, 1, 0}, {100001, 100003}},
      {{0, 0, 100, 100, 0, 0}, {100004}},
      {{40, 40, 20, 20, 1, 1}, {}},  // only self is inside, and notme keeps it
  };
  for (const RegionCase& c : cases) {
    ActivationRoom w;
    TestHost host;
    ASSERT_TRUE(host.Start(w.game));
    CallBuiltin(InstanceTable_Lookup(100003), nullptr, "instance_deactivate_region", c.args);
    EXPECT_EQ(c.deactivated, Deactivated());
  }
}

TEST(Activation, ActivateRegionTakesOnlyDeactivatedInstances) {
  ActivationRoom w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  CallBuiltin("instance_deactivate_all", {0});
  UpdateActiveLists();
  CallBuiltin("instance_activate_region", {0, 0, 60, 60, 1});
  EXPECT_EQ((std::vector<int32_t>{100002, 100004}), Deactivated());
  CallBuiltin("instance_activate_region", {0, 0, 60, 60, 0});
  EXPECT_TRUE(Deactivated().empty());
}

}  // namespace
