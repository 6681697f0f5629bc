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
int32_t g_LastCamera = -1;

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
  game.desc.rooms[room]->flags = roomFormat << 16;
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
  EXPECT_GT(g_LastCamera, early + 900) << "the room was restarted and made a camera each time";
  EXPECT_EQ(g_Cameras.Count(), settled);
  ASSERT_NE(Run_CurrentRoom(), nullptr);
  EXPECT_EQ(Run_CurrentRoom()->views[0].camera, g_LastCamera);
  EXPECT_NE(g_Cameras.Get(g_LastCamera), nullptr) << "the running room's own camera stays";
}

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
}  // namespace
