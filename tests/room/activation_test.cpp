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
#include "tools/container/sample_games.h"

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


// The object argument's keywords when activating: self (-1) and other (-2) bring back the one
// instance each, all (-3) every deactivated one.
TEST(Activation, ActivateObjectTakesSelfOtherAndAll) {
  const struct {
    int32_t target;
    std::vector<int32_t> stillDeactivated;
  } rows[] = {{-1, {100001, 100002, 100004}}, {-2, {100001, 100002, 100003}}, {-3, {}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.target);
    ActivationRoom w;
    TestHost host;
    ASSERT_TRUE(host.Start(w.game));
    CallBuiltin("instance_deactivate_all", {0});
    UpdateActiveLists();
    CallBuiltin(InstanceTable_Lookup(100003), InstanceTable_Lookup(100004), "instance_activate_object", {row.target});
    EXPECT_EQ(row.stillDeactivated, Deactivated());
  }
}

// A region is judged by an instance's box when it has a sprite and by its position when it has
// none: each of the four sides just touching counts as inside, one pixel beyond as outside.
TEST(Activation, EachSideOfARegionTouchingTheBoxOrThePositionIsInside) {
  const struct {
    const char* side;
    float left, top, width, height;
    bool boxInside, pointInside;
  } rows[] = {
      // The box spans 50..53 on each axis; the point without a sprite stands at (50, 50).
      {"right edge on the box's left", 40, 40, 10, 20, true, true},
      {"right edge short of it", 40, 40, 9, 20, false, false},
      {"left edge on the box's right", 53, 40, 10, 20, true, false},
      {"left edge past it", 54, 40, 10, 20, false, false},
      {"left edge on the point", 50, 40, 10, 20, true, true},
      {"bottom edge on the box's top", 40, 40, 20, 10, true, true},
      {"bottom edge short of it", 40, 40, 20, 9, false, false},
      {"top edge on the box's bottom", 40, 53, 20, 10, true, false},
      {"top edge past it", 40, 54, 20, 10, false, false},
      {"top edge on the point", 40, 50, 20, 10, true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.side);
    TestGame game;
    game.desc.pages = {{0, container::ColourPng(16, 16, 0xFFFFFFFF)}};
    game.desc.pageEntries = {{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}};
    container::SpriteDesc box;
    box.name = "sBox";
    box.width = box.height = 4;
    box.bboxRight = box.bboxBottom = 3;
    box.frames = {0};
    game.desc.sprites = {box};
    const int32_t boxed = game.AddObject("oBoxed");
    game.desc.objects[static_cast<size_t>(boxed)]->sprite = 0;
    const int32_t bare = game.AddObject("oBare");
    game.AddRoom("rRoom");
    game.Place(0, boxed, 50, 50);  // 100001
    game.Place(0, bare, 50, 50);   // 100002
    TestHost host;
    ASSERT_TRUE(host.Start(game));
    CallBuiltin("instance_deactivate_region", {row.left, row.top, row.width, row.height, 1, 0});
    EXPECT_EQ(row.boxInside, InstanceTable_Lookup(100001)->deactivated != 0);
    EXPECT_EQ(row.pointInside, InstanceTable_Lookup(100002)->deactivated != 0);
  }
}

}  // namespace
