// A new-format room owns the cameras its views hold: a restart or the room's end frees them, so a
// room whose creation code makes a camera each time does not grow the camera table.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/view_camera.h"
#include "room/game_room.h"
#include "room/run_state.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"

namespace {
// Handle of the camera made last. It is file-wide because the scripts below are lambdas without
// captures, so a test can learn the handle only through a global.
int32_t g_LastCamera = -1;

// Builds a room that makes a camera for view 0 in its creation code and holds one object that
// restarts the room in its step event, so each step costs one camera.
TestGame RestartingRoomGame(uint32_t roomFormat) {
  TestGame game;
  const int32_t make = game.AddCode("gml_RoomMakesCamera", [](CInstance* self, CInstance*, ScriptValue* r, int,
                                                              ScriptValue**) {
    g_LastCamera = static_cast<int32_t>(CallBuiltin(self, self, "camera_create", {}).Real());
    CallBuiltin(self, self, "view_set_camera", {0, g_LastCamera});
    return r;
  });
  const int32_t restart = game.AddCode("gml_Restart", [](CInstance* self, CInstance*, ScriptValue* r, int,
                                                         ScriptValue**) {
    CallBuiltin(self, self, "room_restart", {});
    return r;
  });
  const int32_t room = game.AddRoom("rCameras", 60, false, make);
  // The format sits above the low 16 bits: format 2 gives 0x20000. The plain assignment also
  // leaves the low flag bits at zero.
  game.desc.rooms[room]->flags = roomFormat << 16;
  // The list is present but empty for either format, so games built here for different formats
  // differ in their flags alone.
  game.desc.rooms[room]->layers = std::vector<container::LayerDesc>{};
  const int32_t object = game.AddObject("oRestarter");
  game.On(object, EV_STEP, EV_STEP_NORMAL, restart);
  game.Place(room, object);
  return game;
}

TEST(RoomCameras, ARoomRestartedAThousandTimesKeepsTheCameraTableItsSize) {
  TestHost host;
  ASSERT_TRUE(host.Start(RestartingRoomGame(2)));
  host.Step(3);
  const int settled = g_Cameras.Count();
  const int32_t early = g_LastCamera;
  host.Step(1000);
  // Handles keep rising as cameras are made. Without this check a room that never restarted would
  // also pass the count below; 900 leaves slack under the 1000 steps.
  EXPECT_GT(g_LastCamera, early + 900) << "the room was restarted and made a camera each time";
  EXPECT_EQ(g_Cameras.Count(), settled);
  ASSERT_NE(Run_CurrentRoom(), nullptr);
  EXPECT_EQ(Run_CurrentRoom()->views[0].camera, g_LastCamera);
  EXPECT_NE(g_Cameras.Get(g_LastCamera), nullptr) << "the running room's own camera stays";
}

// Ten steps are ten restarts, and with format 0 each leaves its camera in the table, hence exactly
// ten more.
TEST(RoomCameras, ALegacyRoomLeavesItsViewsCamerasAlone) {
  TestHost host;
  ASSERT_TRUE(host.Start(RestartingRoomGame(0)));
  host.Step(3);
  const int settled = g_Cameras.Count();
  host.Step(10);
  EXPECT_EQ(g_Cameras.Count(), settled + 10);
}

TEST(RoomCameras, TheDefaultCameraOutlivesARoomThatShowedIt) {
  TestGame game = RestartingRoomGame(2);
  // Script 0 is the creation code, the first one added. This replacement makes a camera only while
  // there is no default, then shows that same one in view 0 after every restart.
  game.scripts[0].function = [](CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
    if (g_DefaultCamera == -1) {
      g_LastCamera = static_cast<int32_t>(CallBuiltin(self, self, "camera_create", {}).Real());
      CallBuiltin(self, self, "camera_set_default", {g_LastCamera});
    }
    CallBuiltin(self, self, "view_set_camera", {0, g_DefaultCamera});
    return r;
  };
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  host.Step(5);
  EXPECT_EQ(g_DefaultCamera, g_LastCamera);
  EXPECT_NE(g_Cameras.Get(g_DefaultCamera), nullptr);
}
// A room with one visible view, 320 x 240 at (100, 50), following object 0.
TestGame ViewedRoomGame(uint32_t roomFormat) {
  TestGame game;
  const int32_t room = game.AddRoom("rViewed");
  container::RoomDesc& r = *game.desc.rooms[room];
  r.flags = roomFormat << 16 | 1u;
  // Format 0 leaves the layers unset, unlike the restarting room above.
  if (roomFormat > 1) r.layers = std::vector<container::LayerDesc>{};
  container::RoomViewDesc view;
  view.visible = true;
  view.viewX = 100, view.viewY = 50, view.viewWidth = 320, view.viewHeight = 240;
  // Object 0 is the one added below. No instance of it is placed, so there is nothing to follow
  // and the view stays at (100, 50).
  view.borderX = 12, view.borderY = 8, view.speedX = 3, view.speedY = 4, view.followObject = 0;
  r.views = {view};
  game.AddObject("oFollowed");
  return game;
}

TEST(RoomCameras, ANewFormatRoomsViewsLookThroughCamerasMadeFromThem) {
  TestHost host;
  ASSERT_TRUE(host.Start(ViewedRoomGame(2)));
  host.Step(1);
  const double camera = CallBuiltin("view_get_camera", {0}).Real();
  ASSERT_GE(camera, 0) << "the view has no camera";
  EXPECT_NE(camera, g_DefaultCamera);
  // The figures differ from one another, so a getter that returned a neighbouring field would
  // show.
  const struct {
    const char* getter;
    double want;
  } cases[] = {
      {"camera_get_view_x", 100},       {"camera_get_view_y", 50},        {"camera_get_view_width", 320},
      {"camera_get_view_height", 240},  {"camera_get_view_border_x", 12}, {"camera_get_view_border_y", 8},
      {"camera_get_view_speed_x", 3},   {"camera_get_view_speed_y", 4},   {"camera_get_view_target", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CallBuiltin(c.getter, {camera}).Real(), c.want) << c.getter;
  // Restarts free the room's cameras and make them again: the table keeps its size.
  const int settled = g_Cameras.Count();
  // One step per request, so that there are twenty separate restarts.
  for (int i = 0; i < 20; ++i) {
    CallBuiltin("room_restart", {});
    host.Step(1);
  }
  EXPECT_EQ(g_Cameras.Count(), settled);
  EXPECT_GE(CallBuiltin("view_get_camera", {0}).Real(), 0);
}

// Same view as in the test before, with only the format changed; -1 means the view holds no
// camera.
TEST(RoomCameras, ALegacyRoomsViewsHaveNoCameraOfTheirOwn) {
  TestHost host;
  ASSERT_TRUE(host.Start(ViewedRoomGame(0)));
  host.Step(1);
  EXPECT_EQ(CallBuiltin("view_get_camera", {0}).Real(), -1);
}
}  // namespace
