// Two module draw events that add nothing of their own: the retired terminal room draws exactly
// as a standard room, and the bridge's own empty GUI draw keeps the GUI layer clear of it.
#include <gtest/gtest.h>

#include "camera_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"

using namespace game;

namespace {

class ModulesDrawEventsTest : public CameraTest {
 protected:
  // A room of a ship near enough to be drawn to its surfaces, with no surfaces and every room
  // already on them, so that drawing only marks the room as drawn.
  CInstance* RoomOfNearShip(int32_t object) {
    ship_ = Make(oMarker);
    On(ship_->id, iv::InSurfaceRange) = 1;
    On(ship_->id, iv::ModulesOnSurface) = 4;
    On(ship_->id, iv::ModuleCount) = 4;
    On(ship_->id, iv::ShipSurfaceCount) = 0;
    On(ship_->id, iv::ExteriorAlpha) = 1;
    On(ship_->id, iv::ExteriorAlphaDesired) = 1;
    CInstance* room = Make(object);
    On(room->id, iv::Parent) = ship_->id;
    On(room->id, iv::Index) = 2;
    On(room->id, iv::AlreadyDrawnToSurface) = 0;
    On(room->id, iv::DrawToSurface) = 0;
    return room;
  }
  CInstance* ship_ = nullptr;
};

TEST_F(ModulesDrawEventsTest, TheTerminalRoomDrawsAsAStandardRoom) {
  CInstance* terminal = RoomOfNearShip(oTerminalModule);
  EXPECT_EQ(HandlerFor(oTerminalModule, 8, 0), qsl_Object_oTerminalModule_Draw_0);
  RunPass(8, 0);
  EXPECT_EQ(On(terminal->id, iv::AlreadyDrawnToSurface).Real(), 1);
  EXPECT_EQ(On(terminal->id, iv::DrawToSurface).Real(), 1);
  // Out of the surfaces' range a standard room is not drawn, and neither is the terminal.
  CInstance* far = RoomOfNearShip(oTerminalModule);
  On(ship_->id, iv::InSurfaceRange) = 0;
  RunPass(8, 0);
  EXPECT_EQ(On(far->id, iv::AlreadyDrawnToSurface).Real(), 0);
  EXPECT_EQ(On(far->id, iv::DrawToSurface).Real(), 0);
}

TEST_F(ModulesDrawEventsTest, TheBridgeHasItsOwnEmptyGuiDraw) {
  CInstance* bridge = RoomOfNearShip(oBridgeModule);
  EXPECT_EQ(HandlerFor(oBridgeModule, 8, 64), qsl_Object_oBridgeModule_Draw_64);
  DeviceCalls().clear();
  EXPECT_TRUE(Run(qsl_Object_oBridgeModule_Draw_64, {}, bridge).IsUndefined());
  EXPECT_TRUE(DeviceCalls().empty());
  EXPECT_EQ(On(bridge->id, iv::AlreadyDrawnToSurface).Real(), 0);
}

}  // namespace
