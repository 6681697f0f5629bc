// Deactivation and activation: flags at once, list moves at the next update.
#include <gtest/gtest.h>

#include <vector>

#include "main/frame_loop.h"
#include "room/run_state.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/game_object.h"
#include "room/game_room.h"
#include "room/object_table.h"
#include "support/test_host.h"

namespace {

double Q(const char* name, std::vector<double> args, CInstance* self = nullptr) {
  return CallBuiltinAs(self, nullptr, name, args);
}

// oBase (0), oDerived (1, of oBase), oLone (2); 100001 oBase at (0,0), 100002 oDerived at
// (100,0), 100003 oLone at (50,50), 100004 oLone at (200,200).
struct World {
  TestGame game;
  World() {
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
  World w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  Q("instance_deactivate_all", {1}, InstanceTable_Lookup(100003));
  EXPECT_EQ((std::vector<int32_t>{100001, 100002, 100004}), Deactivated());
  UpdateActiveLists();
  EXPECT_EQ(1, Run_CurrentRoom()->active.count);
  EXPECT_EQ(3, Run_CurrentRoom()->deactivated.count);
  Q("instance_activate_all", {});
  UpdateActiveLists();
  EXPECT_TRUE(Deactivated().empty());
  EXPECT_EQ(4, Run_CurrentRoom()->active.count);
}

TEST(Activation, ByObjectReachesDescendantsAndAnIdOnlyWhenItIsActive) {
  World w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  Q("instance_deactivate_object", {0});
  EXPECT_EQ((std::vector<int32_t>{100001, 100002}), Deactivated());
  Q("instance_activate_object", {1});
  EXPECT_EQ((std::vector<int32_t>{100001}), Deactivated());
  Q("instance_activate_object", {9});  // names no object: nothing
  EXPECT_EQ((std::vector<int32_t>{100001}), Deactivated());
  // Deactivated and activated again in one step: it never leaves the active list.
  Q("instance_deactivate_object", {100003});
  Q("instance_activate_object", {100003});
  UpdateActiveLists();
  EXPECT_EQ(3, Run_CurrentRoom()->active.count);
}

TEST(Activation, AReactivatedInstanceJoinsTheEndOfItsObjectsList) {
  World w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  EXPECT_EQ(100003, Q("instance_find", {2, 0}));
  Q("instance_deactivate_object", {100003});
  UpdateActiveLists();
  Q("instance_activate_object", {100003});
  UpdateActiveLists();
  EXPECT_EQ(100004, Q("instance_find", {2, 0}));
  EXPECT_EQ(100003, Q("instance_find", {2, 1}));
}

struct RegionCase {
  std::vector<double> args;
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
    World w;
    TestHost host;
    ASSERT_TRUE(host.Start(w.game));
    Q("instance_deactivate_region", c.args, InstanceTable_Lookup(100003));
    EXPECT_EQ(c.deactivated, Deactivated());
  }
}

TEST(Activation, ActivateRegionTakesOnlyDeactivatedInstances) {
  World w;
  TestHost host;
  ASSERT_TRUE(host.Start(w.game));
  Q("instance_deactivate_all", {0});
  UpdateActiveLists();
  Q("instance_activate_region", {0, 0, 60, 60, 1});
  EXPECT_EQ((std::vector<int32_t>{100002, 100004}), Deactivated());
  Q("instance_activate_region", {0, 0, 60, 60, 0});
  EXPECT_TRUE(Deactivated().empty());
}

}  // namespace
