// The debug overlay's pointer input through the running frame loop: the opening gesture shows the
// banner, a wrong tap starts a gesture over, the menu gesture opens the menu, its switches turn
// the timing bars and the audio views on and off, and "CLOSE" hides the banner and the menu.
#include <gtest/gtest.h>

#include "font/debug_overlay.h"
#include "graphics/display_device.h"
#include "input/debug_overlay_input.h"
#include "main/command_line.h"
#include "support/test_host.h"

namespace {

class DebugOverlayInput : public ::testing::Test {
 protected:
  void SetUp() override {
    TestGame game;
    game.AddRoom("rRoom");
    ASSERT_TRUE(host.Start(game));
    w = g_Display.backBufferWidth;
    h = g_Display.backBufferHeight;
    ASSERT_GT(w, 0);
  }
  // A left-button click at the pixel; the frame that sees its release handles it.
  void Click(int x, int y) {
    host.MouseMove(x, y);
    host.MouseDown(1);
    host.Step(1);
    host.MouseUp(1);
    host.Step(1);
  }
  // A click in the middle of a cell of the 10 x 10 grid.
  void Tap(int cx, int cy) { Click(cx * w / 10 + w / 20, cy * h / 10 + h / 20); }
  void Gesture(const DebugOverlayTap* steps, int count) {
    for (int i = 0; i < count; ++i) Tap(steps[i].x, steps[i].y);
  }

  TestHost host;
  int w = 0, h = 0;
};

TEST_F(DebugOverlayInput, TheOpeningGestureShowsTheBannerAndAWrongTapStartsItOver) {
  Gesture(kDebugOverlayOpenGesture, kDebugOverlayOpenSteps - 1);
  EXPECT_EQ(0, g_Runner.debugOverlay);
  Tap(2, 7);  // not the last step: the gesture starts over
  Tap(5, 5);
  EXPECT_EQ(0, g_Runner.debugOverlay);
  Gesture(kDebugOverlayOpenGesture, kDebugOverlayOpenSteps);
  EXPECT_EQ(kDebugOverlayMenu, g_Runner.debugOverlay);
}

TEST_F(DebugOverlayInput, TheMenuSwitchesAndClose) {
  Gesture(kDebugOverlayOpenGesture, kDebugOverlayOpenSteps);
  Gesture(kDebugOverlayMenuGesture, kDebugOverlayMenuSteps);
  ASSERT_EQ(kDebugOverlayMenu | kDebugOverlayMenuOpen, g_Runner.debugOverlay);
  Click(40, 18);  // "FPS : ON/OFF"
  EXPECT_EQ(kDebugOverlayMenu | kDebugOverlayMenuOpen | kDebugOverlayBars, g_Runner.debugOverlay);
  Click(40, 38);  // "AUDIO : ON/OFF"
  EXPECT_EQ(kDebugOverlayMenu | kDebugOverlayMenuOpen | kDebugOverlayBars | kDebugOverlayAudio, g_Runner.debugOverlay);
  Click(40, 18);
  EXPECT_EQ(kDebugOverlayMenu | kDebugOverlayMenuOpen | kDebugOverlayAudio, g_Runner.debugOverlay);
  Click(w - 50, 88);  // "CLOSE"
  EXPECT_EQ(kDebugOverlayAudio, g_Runner.debugOverlay);
  Click(w - 50, 88);  // no banner: a click there is only a tap
  EXPECT_EQ(kDebugOverlayAudio, g_Runner.debugOverlay);
}

}  // namespace
