// The display builtins as scripts call them: a reset asks for the multisample level (its low byte)
// and vsync and for the display to be made again; the mouse on the display is the screen position
// the input layer saw, and setting it moves the window's mouse to that place less the window's; the
// draw event switch, the vertex buffer method (0 to 2, others ignored) and the alternate sync read
// back as set.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "graphics/builtins_graphics.h"
#include "graphics/display_device.h"
#include "graphics/render_core.h"
#include "graphics/room_draw.h"
#include "graphics/window_screen.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"
#include "support/builtin_harness.h"

namespace display_builtins_test {

std::vector<std::pair<int, int>> g_Warps;

class DisplayBuiltins : public ::testing::Test {
 protected:
  VideoBackend backend{};
  const VideoBackend* saved = nullptr;
  DisplayState savedDisplay;
  WindowSettings savedSettings;
  WindowMouseState savedMouse;
  bool savedUpdate = false, savedDraw = true;
  int savedMethod = 0;
  void SetUp() override {
    EnsureRegistered("display_reset", RegisterDisplayBuiltins);
    g_Warps.clear();
    backend.name = "display builtins";
    backend.hasWindow = [] { return true; };
    backend.getClientPosition = [](int* x, int* y) { *x = 100, *y = 40; };
    backend.warpMouse = [](int x, int y) { g_Warps.push_back({x, y}); };
    saved = Video_Backend();
    Video_InstallBackend(&backend);
    savedDisplay = g_Display;
    savedSettings = g_WindowSettings;
    savedMouse = g_WindowMouse;
    savedUpdate = g_DisplayUpdateRequested;
    savedDraw = g_RoomDraw.drawEnabled;
    savedMethod = g_VertexBufferMethod;
    g_WindowSettings.active = true;
  }
  void TearDown() override {
    Video_InstallBackend(saved);
    g_Display.multisampleType = savedDisplay.multisampleType;
    g_Display.vsync = savedDisplay.vsync;
    g_Display.alternateSync = savedDisplay.alternateSync;
    g_WindowSettings.active = savedSettings.active;
    g_WindowMouse = savedMouse;
    g_DisplayUpdateRequested = savedUpdate;
    g_RoomDraw.drawEnabled = savedDraw;
    g_VertexBufferMethod = savedMethod;
  }
};

TEST_F(DisplayBuiltins, AResetAsksForItsLevelAndVsyncAndAnUpdate) {
  const struct {
    double level;
    bool vsync;
    int multisample;
  } rows[] = {{4, true, 4}, {0x108, false, 8}, {0x90, true, 0}, {3, true, 0}, {16, false, 16}};
  for (const auto& r : rows) {
    g_DisplayUpdateRequested = false;
    g_Display.multisampleType = 99;
    g_Display.vsync = !r.vsync;
    CallBuiltin("display_reset", {r.level, TestValue::Bool(r.vsync)});
    EXPECT_EQ(g_Display.multisampleType, r.multisample) << r.level;
    EXPECT_EQ(g_Display.vsync, r.vsync) << r.level;
    EXPECT_TRUE(g_DisplayUpdateRequested) << r.level;
  }
}

TEST_F(DisplayBuiltins, TheMouseOnTheDisplayIsTheScreenPositionAndSetsTheWindowsLessItsPlace) {
  g_WindowMouse.x = 5, g_WindowMouse.y = 6, g_WindowMouse.screenX = 705, g_WindowMouse.screenY = 406;
  EXPECT_EQ(CallBuiltin("display_mouse_get_x", {}).Real(), 705);
  EXPECT_EQ(CallBuiltin("display_mouse_get_y", {}).Real(), 406);
  CallBuiltin("display_mouse_set", {300, 200});
  EXPECT_EQ(g_Warps, (std::vector<std::pair<int, int>>{{200, 160}}));
}

TEST_F(DisplayBuiltins, SwitchesAndMethodsReadBackAsSet) {
  CallBuiltin("draw_enable_drawevent", {TestValue::Bool(false)});
  EXPECT_FALSE(g_RoomDraw.drawEnabled);
  CallBuiltin("draw_enable_drawevent", {TestValue::Bool(true)});
  EXPECT_TRUE(g_RoomDraw.drawEnabled);
  for (const auto& [given, held] : {std::pair{2, 2}, std::pair{3, 2}, std::pair{0, 0}, std::pair{-1, 0}, std::pair{1, 1}}) {
    EXPECT_EQ(CallBuiltin("display_set_windows_vertex_buffer_method", {given}).Real(), 0);
    EXPECT_EQ(CallBuiltin("display_get_windows_vertex_buffer_method", {}).Real(), held) << given;
  }
  for (const bool on : {true, false}) {
    g_DisplayUpdateRequested = false;
    CallBuiltin("display_set_windows_alternate_sync", {TestValue::Bool(on)});
    EXPECT_EQ(g_Display.alternateSync, on);
    EXPECT_EQ(CallBuiltin("display_get_windows_alternate_sync", {}).Real(), on ? 1 : 0);
    EXPECT_TRUE(g_DisplayUpdateRequested);
  }
}

// Each frame begins by reading the window's client size: a window the player resized is the size
// the frame is laid out for; a window that answers no size leaves the last one known.
TEST_F(DisplayBuiltins, EachFrameTakesTheWindowsClientSizeAndKeepsTheLastWhenItHasNone) {
  static int s_width = 0, s_height = 0;
  backend.getClientSize = [](int* w, int* h) { *w = s_width, *h = s_height; };
  RecordingDevice device;
  Video_SetDevice(&device);
  const int savedWidth = g_Display.clientWidth, savedHeight = g_Display.clientHeight;
  g_Display.clientWidth = 640, g_Display.clientHeight = 480;
  const struct {
    int width, height;
    int wantWidth, wantHeight;
  } rows[] = {{900, 700, 900, 700}, {1280, 720, 1280, 720}, {0, 0, 1280, 720}, {0, 600, 1280, 720}, {800, 0, 1280, 720}};
  for (const auto& r : rows) {
    s_width = r.width, s_height = r.height;
    GR_D3D_BeginFrame();
    EXPECT_EQ(g_Display.clientWidth, r.wantWidth) << r.width << " by " << r.height;
    EXPECT_EQ(g_Display.clientHeight, r.wantHeight) << r.width << " by " << r.height;
    GR_D3D_EndFrame();
  }
  Video_SetDevice(nullptr);
  g_Display.clientWidth = savedWidth, g_Display.clientHeight = savedHeight;
}

}  // namespace display_builtins_test
