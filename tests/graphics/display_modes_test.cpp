// Display modes set and tested through a display of our own: it lists three modes, and full
// screen covers it at whatever mode it is in.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "graphics/builtins_graphics.h"
#include "graphics/display_device.h"
#include "graphics/display_modes.h"
#include "graphics/frame.h"
#include "recording_fixture.h"
#include "support/builtin_harness.h"

namespace {
// Stands in for a monitor and the window on it, so that mode changes can be checked without
// touching a real screen. The free functions below are the video backend's hooks; they take no
// context and reach the test's display through g_ModeDisplay, which must be set while the backend
// is installed. Tests call the display builtins or reset the device, then compare what reached
// this display with what g_Display holds.
struct ModeDisplay {
  VideoDisplayMode current{1024, 768, 32, 60};
  std::vector<VideoDisplayMode> modes{{1024, 768, 32, 60}, {800, 600, 32, 60}, {800, 600, 32, 75},
                                      {640, 480, 16, 60}};
  int clientWidth = 640, clientHeight = 480;
  // Minus one means unset, because 0 is itself an answer the tests need: a window that reports no
  // width or height.
  int answerWidth = -1, answerHeight = -1;  // what the layer reports of the window instead, when set
  bool fullScreen = false;
  std::vector<VideoDisplayMode> modeChanges;
};
ModeDisplay* g_ModeDisplay = nullptr;

bool ModeDisplayInfo(int index, VideoDisplayInfo* out) {
  if (index != 0) return false;
  const VideoDisplayMode& m = g_ModeDisplay->current;
  *out = VideoDisplayInfo{0, 0, m.width, m.height, m.bitsPerPixel, m.refreshRate, false, "modes", g_ModeDisplay->modes};
  return true;
}
// Takes whatever mode it is given without looking in the list, so an unlisted mode has to be
// refused before this call. That is why an empty modeChanges shows that a refusal came in time.
bool ModeDisplaySetMode(const VideoDisplayMode& mode) {
  g_ModeDisplay->modeChanges.push_back(mode);
  g_ModeDisplay->current = mode;
  return true;
}
// Entering copies the size of the current mode and ignores w and h, so a mode change made
// afterwards would leave the window at the old size. Leaving takes w and h only when both are
// positive.
void ModeDisplayFullScreen(bool on, int w, int h) {
  g_ModeDisplay->fullScreen = on;
  if (on) {
    g_ModeDisplay->clientWidth = g_ModeDisplay->current.width;
    g_ModeDisplay->clientHeight = g_ModeDisplay->current.height;
  } else if (w > 0 && h > 0) {
    g_ModeDisplay->clientWidth = w;
    g_ModeDisplay->clientHeight = h;
  }
}
void ModeDisplayClientSize(int* w, int* h) {
  *w = g_ModeDisplay->answerWidth >= 0 ? g_ModeDisplay->answerWidth : g_ModeDisplay->clientWidth;
  *h = g_ModeDisplay->answerHeight >= 0 ? g_ModeDisplay->answerHeight : g_ModeDisplay->clientHeight;
}
void ModeDisplaySetClientSize(int w, int h) { g_ModeDisplay->clientWidth = w, g_ModeDisplay->clientHeight = h; }
void ModeDisplayPoint(int* x, int* y) { *x = *y = 0; }
void ModeDisplayPlace(int, int) {}
void ModeDisplayExtents(int* l, int* t, int* r, int* b) { *l = *t = *r = *b = 0; }
int ModeDisplayCount() { return 1; }
bool ModeDisplayYes() { return true; }

class DisplayModes : public RecordingTest {
 protected:
  ModeDisplay display;
  VideoBackend backend{};
  const VideoBackend* saved = nullptr;
  void SetUp() override {
    // Comes before the backend is installed, since its hooks dereference this pointer.
    g_ModeDisplay = &display;
    backend.name = "modes";
    backend.hasWindow = ModeDisplayYes;
    backend.isHeadless = ModeDisplayYes;
    backend.getClientSize = ModeDisplayClientSize;
    backend.setClientSize = ModeDisplaySetClientSize;
    backend.getClientPosition = ModeDisplayPoint;
    backend.setClientPosition = ModeDisplayPlace;
    backend.getFrameExtents = ModeDisplayExtents;
    backend.setFullScreen = ModeDisplayFullScreen;
    backend.displayCount = ModeDisplayCount;
    backend.displayInfo = ModeDisplayInfo;
    backend.setDisplayMode = ModeDisplaySetMode;
    saved = Video_Backend();
    Video_InstallBackend(&backend);
    // The base set-up runs with this backend already in place, so what it asks of the video layer
    // is answered by this display.
    RecordingTest::SetUp();
    EnsureRegistered("display_set_size", InitGraphicsFunctions);
    g_Display.fullScreen = false;
    // Matches the 640 by 480 window that ModeDisplay starts with, so both sides agree before a
    // test begins.
    g_Display.windowedWidth = g_Display.clientWidth = g_Display.backBufferWidth = 640;
    g_Display.windowedHeight = g_Display.clientHeight = g_Display.backBufferHeight = 480;
  }
  void TearDown() override {
    g_Display.fullScreen = false;
    RecordingTest::TearDown();
    Video_InstallBackend(saved);
    // Cleared last, once the saved backend is back and no hook can be reached through the
    // installed one.
    g_ModeDisplay = nullptr;
  }
};

TEST_F(DisplayModes, ATestAnswersFromTheListedModesWithoutChangingAny) {
  const struct {
    int w, h, f, b;
    double want;
  } cases[] = {
      {800, 600, 75, 32, 1}, {800, 600, 0, 0, 1},  {800, 600, 85, 32, 0}, {640, 480, -1, 16, 1},
      {640, 480, 0, 32, 0},  {1280, 720, 0, 0, 0}, {0, 0, 75, 0, 0},      {0, 0, 0, 0, 1},
  };
  // A size of 0 by 0 is not a wildcard: with 75 Hz it answers 0 although 800x600 is listed at 75,
  // because the current 1024x768 is listed only at 60. Depth counts as well, so 640x480 at 32 bits
  // fails while the same size at 16 passes.
  for (const auto& c : cases)
    EXPECT_EQ(CallBuiltin("display_test_all", {c.w, c.h, c.f, c.b}).Real(), c.want) << c.w << "x" << c.h << "@" << c.f;
  EXPECT_TRUE(display.modeChanges.empty());
  EXPECT_EQ(Display_GetWidth(), 1024);
}

TEST_F(DisplayModes, InAWindowASizeChangeResizesTheWindowAndBackBuffer) {
  EXPECT_EQ(CallBuiltin("display_set_size", {800, 600}).Real(), 1);
  EXPECT_EQ(display.clientWidth, 800);
  EXPECT_EQ(display.clientHeight, 600);
  EXPECT_EQ(g_Display.backBufferWidth, 800);
  EXPECT_EQ(g_Display.backBufferHeight, 600);
  EXPECT_TRUE(display.modeChanges.empty()) << "the desktop keeps its mode while the game is in a window";
  EXPECT_EQ(Display_GetWidth(), 1024);
}

TEST_F(DisplayModes, InFullScreenTheModeChangesAndTheBackBufferFollows) {
  g_Display.fullScreen = true;
  // Setting the flag alone moves nothing; the reset applies it and brings the back buffer from 640
  // to the mode's 1024.
  ASSERT_TRUE(GR_D3D_ResetDevice());
  EXPECT_EQ(g_Display.backBufferWidth, 1024);
  EXPECT_EQ(CallBuiltin("display_set_all", {800, 600, 75, 32}).Real(), 1);
  ASSERT_EQ(display.modeChanges.size(), 1u);
  // 800x600 is listed at both 60 and 75, so this shows that the rate asked for picked the mode.
  EXPECT_EQ(display.modeChanges[0].refreshRate, 75);
  EXPECT_EQ(Display_GetWidth(), 800);
  EXPECT_EQ(Display_GetFrequency(), 75);
  EXPECT_EQ(g_Display.backBufferWidth, 800);
  EXPECT_EQ(g_Display.backBufferHeight, 600);
  // The mode hook leaves the window's size alone, so 800 shows that the window was sized again
  // after the mode changed.
  EXPECT_EQ(display.clientWidth, 800);
  // Only the rate named changes; the size stays.
  EXPECT_EQ(CallBuiltin("display_set_frequency", {60}).Real(), 1);
  EXPECT_EQ(display.current.width, 800);
  EXPECT_EQ(display.current.refreshRate, 60);
  // What a call does not name is kept from the current mode, here 800x600 at 32 bits, and the
  // combination must be listed as a whole.
  EXPECT_EQ(CallBuiltin("display_set_colordepth", {16}).Real(), 0) << "800x600 is not listed at 16 bits";
  EXPECT_EQ(CallBuiltin("display_set_size", {640, 480}).Real(), 0) << "640x480 is listed at 16 bits only";
}

// Leaving full screen for a 1280 by 720 window, the reset keeps the size the window layer cut the
// window down to, in either direction or both; where the layer reports the size asked, a larger one
// in either direction, or no width or height, the window keeps the size asked.
TEST_F(DisplayModes, LeavingFullScreenKeepsTheSizeTheWindowLayerCutTheWindowTo) {
  // The reported size is kept only when neither direction exceeds the one asked and both are
  // positive. It is all or nothing: 1400 by 700 keeps 1280 by 720, not 1280 by 700.
  const struct {
    const char* what;
    int reportedWidth, reportedHeight;
    int width, height;  // the window's size after the reset
  } cases[] = {
      {"cut down both ways", 1000, 700, 1000, 700},
      {"cut down in height only", 1280, 700, 1280, 700},
      {"cut down in width only", 1000, 720, 1000, 720},
      {"as asked", 1280, 720, 1280, 720},
      {"larger than asked", 1400, 800, 1280, 720},
      {"wider, but lower", 1400, 700, 1280, 720},
      {"narrower, but higher", 1000, 800, 1280, 720},
      {"no width", 0, 700, 1280, 720},
      {"no height", 1000, 0, 1280, 720},
      {"no size", 0, 0, 1280, 720},
  };
  for (const auto& c : cases) {
    // Every row enters full screen first, so that the second reset is a real return to a window.
    g_Display.fullScreen = true;
    ASSERT_TRUE(GR_D3D_ResetDevice()) << c.what;
    // Asked for anew in each row, because a row that was cut down leaves its smaller size here.
    g_Display.windowedWidth = 1280;
    g_Display.windowedHeight = 720;
    g_Display.fullScreen = false;
    display.answerWidth = c.reportedWidth;
    display.answerHeight = c.reportedHeight;
    ASSERT_TRUE(GR_D3D_ResetDevice()) << c.what;
    // Back to unset, so that the next row's full-screen reset reads the window's real size.
    display.answerWidth = display.answerHeight = -1;
    EXPECT_EQ(g_Display.backBufferWidth, c.width) << c.what;
    EXPECT_EQ(g_Display.backBufferHeight, c.height) << c.what;
    EXPECT_EQ(g_Display.windowedWidth, c.width) << c.what;
    EXPECT_EQ(g_Display.windowedHeight, c.height) << c.what;
    EXPECT_EQ(g_Display.clientWidth, c.width) << c.what;
    EXPECT_EQ(g_Display.clientHeight, c.height) << c.what;
  }
}

TEST_F(DisplayModes, AModeTheDisplayCannotTakeAnswersZeroAndChangesNothing) {
  // Each row misses the list in its own way: in the last, 800x600 at 60 exists but only at 32
  // bits, and the one 16-bit mode is 640x480.
  const struct {
    const char* name;
    std::initializer_list<TestValue> args;
  } cases[] = {
      {"display_set_size", {1280, 720}},
      {"display_set_frequency", {144}},
      {"display_set_colordepth", {24}},
      {"display_set_all", {800, 600, 60, 16}},
  };
  // The list binds in a window too: 1280 by 720 is refused there although no mode would change.
  for (bool full : {false, true}) {
    g_Display.fullScreen = full;
    ASSERT_TRUE(GR_D3D_ResetDevice());
    // Read after the reset, since the size to be preserved differs: 640 by 480 in the window, 1024
    // by 768 in full screen.
    const int w = display.clientWidth, h = display.clientHeight;
    for (const auto& c : cases) {
      EXPECT_EQ(CallBuiltin(c.name, c.args).Real(), 0) << c.name;
      EXPECT_EQ(display.clientWidth, w) << c.name;
      EXPECT_EQ(display.clientHeight, h) << c.name;
      EXPECT_EQ(g_Display.backBufferWidth, w) << c.name;
    }
  }
  // The record is not emptied between the two passes, so this covers both.
  EXPECT_TRUE(display.modeChanges.empty());
  EXPECT_EQ(Display_GetWidth(), 1024);
}
}  // namespace
