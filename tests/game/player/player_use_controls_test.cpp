// What the player is offered to use: handles listed in the square reach but offered only within
// their radius and with nothing solid between, the first of equals, loot on the ground apart,
// "Use" consumed and "Loot" not, and handles of things gone or asleep mended.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "player_controls_fixture.h"

using namespace game;

namespace {

class PlayerUseControlsTest : public PlayerControlsTest {
 protected:
  PlayerUseControlsTest() {
    InState("Free", false);
    On(id_, iv::InventoryCount) = 0;
    On(id_, iv::InventorySlots) = 3;
    // The ship's own prompts stay out of these tests.
    for (int32_t id = 100001, misses = 0; misses < 64; ++id) {
      CInstance* in = InstanceTable_Lookup(id);
      misses = in ? 0 : misses + 1;
      if (in && in->object_index == oUseHandle) On(Value(id), iv::Interactive) = 0;
    }
  }
  // A thing aboard at an offset from the player in the ship's frame, with an interactive handle of
  // that radius on it.
  Value Thing(int32_t object, double dFore, double dStarboard, double radius, Value* handleOut = nullptr) {
    CInstance* thing = Make(object);
    Value id = thing->id;
    const double f = Get(iv::Fore) + dFore, s = Get(iv::Starboard) + dStarboard;
    On(id, iv::Parent) = ship_->id;
    On(id, iv::Fore) = f;
    On(id, iv::Starboard) = s;
    On(id, bv::x) = X(f, s);
    On(id, bv::y) = Y(f, s);
    On(id, iv::Name) = "Thing";
    On(id, iv::Owner) = oNoone;
    On(id, iv::ForSale) = 0;
    CInstance* handle = Make(oUseHandle);
    On(handle->id, iv::MyObject) = id;
    On(handle->id, iv::Interactive) = 1;
    On(handle->id, iv::Radius) = radius;
    On(handle->id, iv::OffsetX) = 0;
    On(handle->id, iv::OffsetY) = 0;
    On(handle->id, iv::ThingType) = "Thing";
    On(id, iv::UseHandle) = handle->id;
    if (handleOut) *handleOut = handle->id;
    return id;
  }
  void UseControls() {
    Frame();
    Do(qsl_Script_PlayerUseControls);
  }
  std::vector<double> Listed() {
    std::vector<double> out;
    for (int i = 0; i < Get(iv::NearbyHandleCount); ++i) out.push_back(On(On(id_, iv::NearbyHandles)[i], iv::MyObject).Real());
    return out;
  }
};

TEST_F(PlayerUseControlsTest, AHandleIsListedInItsSquareReachButOfferedOnlyWithinItsRadius) {
  // The ship's frame may be turned, so distances are measured in it; the square reach is taken
  // in the room, and a thing straight fore is as far along one room axis as along the ship's.
  const struct {
    const char* what;
    double distance, radius;
    bool listed, offered;
  } cases[] = {
      {"well within", 20, 40, true, true},
      {"just inside the radius", 39, 40, true, true},
      {"at the radius", 40, 40, true, false},
      {"beyond the radius, inside the square", 50, 40, true, false},
      {"beyond the square", 80, 40, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Value thing = Thing(oMissionComputer, 0, 0, c.radius);
    // Put it straight along a room axis from the player.
    On(thing, bv::x) = Get(bv::x) + c.distance;
    On(thing, bv::y) = Get(bv::y);
    UseControls();
    const std::vector<double> listed = Listed();
    EXPECT_EQ(listed.size(), c.listed ? 1u : 0u);
    EXPECT_EQ(Get(iv::UseObject), c.offered ? thing.Real() : double(oNoone));
    EXPECT_EQ(Get(iv::ShowUsePrompt), c.offered ? 1 : 0);
    On(On(thing, iv::UseHandle), iv::Interactive) = 0;
  }
}

TEST_F(PlayerUseControlsTest, AWallBetweenKeepsAThingFromBeingOffered) {
  double f0, s0, f1, s1;
  ASSERT_TRUE(WallBetween(&f0, &s0, &f1, &s1)) << Picture(ship_);
  PlaceAt(f0, s0);
  const double d = std::hypot(X(f1, s1) - X(f0, s0), Y(f1, s1) - Y(f0, s0));
  Value thing = Thing(oMissionComputer, f1 - f0, s1 - s0, d + 10);
  UseControls();
  EXPECT_EQ(Listed().size(), 1u);
  EXPECT_EQ(Get(iv::UseObject), oNoone);
  // The same distance with a clear line is offered.
  On(thing, iv::Fore) = f0;
  On(thing, iv::Starboard) = s0;
  UseControls();
  EXPECT_EQ(Get(iv::UseObject), thing.Real());
}

// The runner's with-loop visits the newest instance first: of two handles as near, the later made.
TEST_F(PlayerUseControlsTest, OfTwoThingsEquallyNearTheFirstVisitedStays) {
  Value older = Thing(oMissionComputer, 0, 0, 60);
  Value newer = Thing(oMissionComputer, 0, 0, 60);
  On(older, bv::x) = Get(bv::x) + 30;
  On(newer, bv::x) = Get(bv::x) - 30;
  On(older, bv::y) = Get(bv::y);
  On(newer, bv::y) = Get(bv::y);
  UseControls();
  EXPECT_EQ(Get(iv::UseObject), newer.Real());
  // Nearer wins, visited first or not.
  On(older, bv::x) = Get(bv::x) + 29;
  UseControls();
  EXPECT_EQ(Get(iv::UseObject), older.Real());
}

TEST_F(PlayerUseControlsTest, UseActsOnTheOfferedThingAndIsConsumed) {
  Value handle;
  Value thing = Thing(oMissionComputer, 10, 0, 60, &handle);
  On(handle, iv::OffsetX) = 7;
  On(id_, iv::CarriedObject) = 12345;
  Key(kUse, true);
  UseControls();
  EXPECT_EQ(On(thing, iv::Activate).Real(), 1);
  EXPECT_EQ(On(handle, iv::OffsetX).Real(), 0);
  EXPECT_EQ(Get(iv::CarriedObject), oNoone);
  EXPECT_FALSE(Run(qsl_Script_ControlPressed, {On(controls_->id, iv::Use)}) > 0.5);
}

TEST_F(PlayerUseControlsTest, LootOnTheGroundIsOfferedApartAndTakenWithLoot) {
  Value computer = Thing(oMissionComputer, 30, 0, 60);
  Value loot = Thing(oFrazzler, 10, 0, 60);
  Run(qsl_Script_AddToParentsContents, {loot});
  UseControls();
  const std::vector<double> listed = Listed();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0], computer.Real());
  EXPECT_EQ(Get(iv::NearestLoot), loot.Real());
  EXPECT_EQ(Get(iv::UseObject), computer.Real());
  Key(kLoot, true);
  UseControls();
  EXPECT_EQ(On(loot, iv::Owner).Real(), id_.Real());
  // "Loot" is left for the rest of the step.
  EXPECT_TRUE(Run(qsl_Script_ControlPressed, {On(controls_->id, iv::Loot)}) > 0.5);
  EXPECT_EQ(On(computer, iv::Activate).Real(), 0);
}

TEST_F(PlayerUseControlsTest, OffsetsDecayAUnitAStepAndHandlesOfThingsGoneAreMended) {
  Value handle;
  Value thing = Thing(oMissionComputer, 500, 0, 10, &handle);
  On(handle, iv::OffsetX) = 2.5;
  On(handle, iv::OffsetY) = -3;
  const double xs[] = {1.5, 0.5, 0, 0}, ys[] = {-2, -1, 0, 0};
  for (int i = 0; i < 4; ++i) {
    UseControls();
    EXPECT_EQ(On(handle, iv::OffsetX).Real(), xs[i]) << i;
    EXPECT_EQ(On(handle, iv::OffsetY).Real(), ys[i]) << i;
  }
  Doom(InstanceTable_Lookup(static_cast<int32_t>(thing.Int())));
  UseControls();
  EXPECT_TRUE(Destroyed(handle) || InstanceTable_Lookup(static_cast<int32_t>(handle.Int()))->marked);
}

TEST_F(PlayerUseControlsTest, ThePromptStaysAsItWasWhenTheCameraIsElsewhereOrTheMenuOpen) {
  Value thing = Thing(oMissionComputer, 10, 0, 60);
  UseControls();
  ASSERT_EQ(Get(iv::UseObject), thing.Real());
  On(On(thing, iv::UseHandle), iv::Interactive) = 0;
  On(menu_->id, iv::Mode) = "Pause";
  UseControls();
  EXPECT_EQ(Get(iv::UseObject), thing.Real());
  On(menu_->id, iv::Mode) = "Game";
  CInstance* pod = Make(oPlayerShip);
  On(camera_->id, iv::Object) = pod->id;
  UseControls();
  EXPECT_EQ(Get(iv::UseObject), thing.Real());
  On(camera_->id, iv::Object) = id_;
  UseControls();
  EXPECT_EQ(Get(iv::UseObject), oNoone);
  EXPECT_EQ(Get(iv::ShowUsePrompt), 0);
}

}  // namespace
