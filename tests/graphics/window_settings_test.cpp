// The window's own settings as scripts set them and read them back: the cursor each cursor
// constant selects, the caption and colour, the size and full-screen requests the display takes
// up on a later frame, the mouse warp, and the letterbox the game is shown in.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "graphics/builtins_graphics.h"
#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "graphics/window_screen.h"
#include "platform/video/video.h"
#include "support/builtin_harness.h"
#include "variable/constants.h"

namespace window_settings_test {

struct Recorded {
  int clientWidth = 640, clientHeight = 480, clientX = 0, clientY = 0;
  std::vector<std::pair<int, int>> sized;
  std::string order;  // 's' for each size set, 'p' for each place
  std::vector<int> cursors;
  std::vector<std::string> captions;
  std::vector<std::pair<int, int>> warps, placed;
};
Recorded* g_Seen = nullptr;

class WindowSettingsTest : public ::testing::Test {
 protected:
  Recorded seen;
  VideoBackend backend{};
  const VideoBackend* saved = nullptr;
  WindowSettings savedSettings;
  DisplayState savedDisplay;
  void SetUp() override {
    g_Seen = &seen;
    backend.name = "window settings";
    backend.hasWindow = [] { return true; };
    backend.getClientSize = [](int* w, int* h) { *w = g_Seen->clientWidth, *h = g_Seen->clientHeight; };
    backend.getClientPosition = [](int* x, int* y) { *x = g_Seen->clientX, *y = g_Seen->clientY; };
    backend.setClientSize = [](int w, int h) {
      g_Seen->sized.push_back({w, h});
      g_Seen->order += 's';
    };
    backend.setCursor = [](int index) { g_Seen->cursors.push_back(index); };
    backend.setCaption = [](const char* text) { g_Seen->captions.push_back(text); };
    backend.warpMouse = [](int x, int y) { g_Seen->warps.push_back({x, y}); };
    backend.setClientPosition = [](int x, int y) {
      g_Seen->placed.push_back({x, y});
      g_Seen->order += 'p';
    };
    saved = Video_Backend();
    Video_InstallBackend(&backend);
    savedSettings = g_WindowSettings;
    savedDisplay = g_Display;
    g_WindowSettings.cursorShown = true;
    g_WindowSettings.active = true;
    EnsureRegistered("window_set_cursor", RegisterWindowBuiltins);
  }
  void TearDown() override {
    g_WindowSettings.cursor = savedSettings.cursor;
    g_WindowSettings.colour = savedSettings.colour;
    g_WindowSettings.cursorShown = savedSettings.cursorShown;
    g_WindowSettings.active = savedSettings.active;
    g_Display.fullScreen = savedDisplay.fullScreen;
    g_Display.displayChangeCountdown = savedDisplay.displayChangeCountdown;
    g_Display.pendingWidth = savedDisplay.pendingWidth, g_Display.pendingHeight = savedDisplay.pendingHeight;
    g_Display.rememberedWidth = savedDisplay.rememberedWidth;
    g_Display.rememberedHeight = savedDisplay.rememberedHeight;
    g_Display.backBufferWidth = savedDisplay.backBufferWidth;
    g_Display.backBufferHeight = savedDisplay.backBufferHeight;
    g_Display.placedByScript = savedDisplay.placedByScript;
    g_Display.letterbox = savedDisplay.letterbox;
    Window_SetApplicationSurface(false, 0, 0);
    Video_InstallBackend(saved);
    g_Seen = nullptr;
  }
};

// Every cursor constant scripts have, by its name, selects its system cursor at once and reads back
// as itself; -5, which no constant names, hides the cursor.
TEST_F(WindowSettingsTest, EachCursorConstantSelectsItsSystemCursor) {
  // arrow 0, none 1, cross 2, beam 3, the four sizing arrows 4-7, up arrow 8, wait 9, hand 10, no 11,
  // application starting 12, help 13, size all 14
  const std::pair<const char*, int> rows[] = {
      {"cr_default", 0},    {"cr_none", 1},       {"cr_arrow", 0},      {"cr_cross", 2},     {"cr_beam", 3},
      {"cr_size_nesw", 4},  {"cr_size_ns", 5},    {"cr_size_nwse", 6},  {"cr_size_we", 7},   {"cr_uparrow", 8},
      {"cr_hourglass", 9},  {"cr_drag", 10},      {"cr_nodrop", 11},    {"cr_hsplit", 11},   {"cr_vsplit", 11},
      {"cr_multidrag", 11}, {"cr_sqlwait", 11},   {"cr_no", 11},        {"cr_appstart", 12}, {"cr_help", 13},
      {"cr_handpoint", 10}, {"cr_size_all", 14},
  };
  const bool hadTable = Code_Constant_Find("self") != nullptr;
  if (!hadTable) Code_Constant_Init();
  for (const auto& [name, entry] : rows) {
    const ScriptValue* constant = Code_Constant_Find(name);
    ASSERT_NE(nullptr, constant) << name;
    seen.cursors.clear();
    CallBuiltin("window_set_cursor", {constant->real});
    EXPECT_EQ((std::vector<int>{entry}), seen.cursors) << name;
    EXPECT_EQ(constant->real, CallBuiltin("window_get_cursor", {}).Real()) << name;
  }
  if (!hadTable) Code_Constant_Free();
  seen.cursors.clear();
  CallBuiltin("window_set_cursor", {-5});
  EXPECT_EQ((std::vector<int>{1}), seen.cursors);
}

// A figure past either end of the constants is kept but selects nothing; so is every constant
// while the cursor is hidden.
TEST_F(WindowSettingsTest, ACursorFigurePastTheConstantsIsKeptButSelectsNothing) {
  for (double figure : {1.0, 5.0, -23.0, -100.0}) {
    seen.cursors.clear();
    CallBuiltin("window_set_cursor", {figure});
    EXPECT_TRUE(seen.cursors.empty()) << figure;
    EXPECT_EQ(figure, CallBuiltin("window_get_cursor", {}).Real());
  }
  for (int constant : {0, -22}) EXPECT_LE(0, Window_CursorTableIndex(constant)) << constant;
  g_WindowSettings.cursorShown = false;
  seen.cursors.clear();
  CallBuiltin("window_set_cursor", {-3});
  EXPECT_TRUE(seen.cursors.empty());
  EXPECT_EQ(-3, CallBuiltin("window_get_cursor", {}).Real());
}

TEST_F(WindowSettingsTest, TheCaptionIsKeptAndHandedToTheWindow) {
  CallBuiltin("window_set_caption", {TestValue("Driftwake: the long way")});
  EXPECT_EQ((std::vector<std::string>{"Driftwake: the long way"}), seen.captions);
  EXPECT_EQ("Driftwake: the long way", CallBuiltin("window_get_caption", {}).Text());
  Window_SetCaption(nullptr);
  EXPECT_EQ("", std::string(Window_GetCaption()));
  EXPECT_EQ("", seen.captions.back());
}

// The colour keeps its three channels and is stored opaque; what reads back has no alpha.
TEST_F(WindowSettingsTest, TheColourReadsBackWithoutItsAlpha) {
  for (const char* setter : {"window_set_colour", "window_set_color"})
    for (double colour : {0.0, double(0x123456), double(0xFFFFFF), double(0x7F010203)}) {
      CallBuiltin(setter, {colour});
      EXPECT_EQ(static_cast<uint32_t>(colour) & 0xFFFFFFu, g_WindowSettings.colour & 0xFFFFFFu) << setter;
      EXPECT_EQ(0xFF000000u, g_WindowSettings.colour & 0xFF000000u) << setter << " " << colour;
      for (const char* getter : {"window_get_colour", "window_get_color"})
        EXPECT_EQ(static_cast<double>(static_cast<uint32_t>(colour) & 0xFFFFFFu), CallBuiltin(getter, {}).Real())
            << setter << " " << getter << " " << colour;
    }
}

// A new size is kept as pending and starts the ten-frame countdown, unless the window already has
// it, or the display is in full screen, or a change is due at the next frame (1) or later than ten.
TEST_F(WindowSettingsTest, ASizeRequestWaitsTenFramesUnlessNothingChanges) {
  struct Row {
    int w, h;
    bool fullScreen;
    int countdownBefore, countdownAfter;
    bool pending;
  };
  const Row rows[] = {
      {800, 600, false, 0, 10, true},  {800, 600, false, 5, 10, true},    {800, 600, false, 10, 10, true},
      {800, 600, false, 1, 1, true},   {800, 600, false, 11, 11, true},   {640, 480, false, 0, 0, true},
      {640, 600, false, 0, 10, true},  {800, 480, false, 0, 10, true},    {800, 600, true, 0, 0, true},
      {1, 1, false, 0, 10, true},      {0, 600, false, 0, 0, false},    {800, 0, false, 0, 0, false},      {-1, -1, false, 0, 0, false},
  };
  for (const Row& row : rows) {
    g_Display.pendingWidth = g_Display.pendingHeight = -7;
    g_Display.fullScreen = row.fullScreen;
    g_Display.displayChangeCountdown = row.countdownBefore;
    CallBuiltin("window_set_size", {double(row.w), double(row.h)});
    EXPECT_EQ(row.countdownAfter, g_Display.displayChangeCountdown) << row.w << "x" << row.h << " " << row.fullScreen
                                                                    << " " << row.countdownBefore;
    EXPECT_EQ(row.pending ? row.w : -7, g_Display.pendingWidth) << row.w << "x" << row.h;
    EXPECT_EQ(row.pending ? row.h : -7, g_Display.pendingHeight) << row.w << "x" << row.h;
  }
  g_Display.fullScreen = false;
  g_Display.displayChangeCountdown = 0;
  g_Display.placedByScript = false;
  CallBuiltin("window_set_rectangle", {10, 20, 300, 200});
  EXPECT_EQ((std::vector<std::pair<int, int>>{{10, 20}}), seen.placed);
  EXPECT_EQ(300, g_Display.pendingWidth);
  EXPECT_EQ(200, g_Display.pendingHeight);
  EXPECT_EQ(10, g_Display.displayChangeCountdown);
  EXPECT_TRUE(g_Display.placedByScript);
}

// Going to full screen remembers the windowed back buffer to come back to and asks for the change
// at the next frame; asking for the state already held changes nothing.
TEST_F(WindowSettingsTest, FullScreenRemembersTheWindowedSizeAndSwitchesNextFrame) {
  g_Display.fullScreen = false;
  g_Display.backBufferWidth = 512, g_Display.backBufferHeight = 384;
  g_Display.rememberedWidth = g_Display.rememberedHeight = -1;
  g_Display.displayChangeCountdown = 0;
  CallBuiltin("window_set_fullscreen", {0});
  EXPECT_EQ(0, g_Display.displayChangeCountdown);
  EXPECT_EQ(-1, g_Display.rememberedWidth);
  CallBuiltin("window_set_fullscreen", {1});
  EXPECT_TRUE(g_Display.fullScreen);
  EXPECT_EQ(1, CallBuiltin("window_get_fullscreen", {}).Real());
  EXPECT_EQ(1, g_Display.displayChangeCountdown);
  EXPECT_EQ(512, g_Display.rememberedWidth);
  EXPECT_EQ(384, g_Display.rememberedHeight);
  g_Display.displayChangeCountdown = 0;
  g_Display.backBufferWidth = 1920, g_Display.backBufferHeight = 1080;
  CallBuiltin("window_set_fullscreen", {1});
  EXPECT_EQ(0, g_Display.displayChangeCountdown);
  CallBuiltin("window_set_fullscreen", {0});
  EXPECT_FALSE(g_Display.fullScreen);
  EXPECT_EQ(0, CallBuiltin("window_get_fullscreen", {}).Real());
  EXPECT_EQ(1, g_Display.displayChangeCountdown);
  EXPECT_EQ(512, g_Display.rememberedWidth);  // leaving full screen keeps the size to go back to
  EXPECT_EQ(384, g_Display.rememberedHeight);
}

// The client area's figures read as themselves down to one pixel; a width of nothing reads as 0 and
// is told.
TEST_F(WindowSettingsTest, TheClientAreaReadsDownToOnePixel) {
  seen.clientWidth = 1, seen.clientHeight = 1;
  EXPECT_EQ(1, CallBuiltin("window_get_width", {}).Real());
  EXPECT_EQ(1, CallBuiltin("window_get_height", {}).Real());
  seen.clientWidth = 0, seen.clientHeight = 0;
  EXPECT_EQ(0, CallBuiltin("window_get_width", {}).Real());
  EXPECT_EQ(0, CallBuiltin("window_get_height", {}).Real());
}

TEST_F(WindowSettingsTest, TheMouseIsMovedOnlyWhileTheWindowIsActive) {
  CallBuiltin("window_mouse_set", {33, 44});
  EXPECT_EQ((std::vector<std::pair<int, int>>{{33, 44}}), seen.warps);
  g_WindowSettings.active = false;
  CallBuiltin("window_mouse_set", {55, 66});
  EXPECT_EQ(1u, seen.warps.size());
}

// The letterbox keeps the application surface's shape in the back buffer, centred, bars on the
// long sides; without the flag that keeps the shape, or without the surface, it is the whole back buffer.
TEST_F(WindowSettingsTest, TheLetterboxKeepsTheSurfacesShape) {
  struct Row {
    int bbw, bbh;
    bool letterbox, inUse;
    int sw, sh;
    int left, top, right, bottom;
  };
  const Row rows[] = {
      {1920, 1080, true, true, 1024, 768, 240, 0, 1680, 1080},   // pillars
      {1024, 1000, true, true, 1024, 768, 0, 116, 1024, 884},    // bars above and below
      {800, 600, true, true, 1024, 768, 0, 0, 800, 600},         // the same shape
      {1920, 1080, false, true, 1024, 768, 0, 0, 1920, 1080},    // not asked
      {1920, 1080, true, false, 1024, 768, 0, 0, 1920, 1080},    // no surface
      {1920, 1080, true, true, 0, 768, 0, 0, 1920, 1080},        // a surface of no width
      {1920, 1080, true, true, 1024, 0, 0, 0, 1920, 1080},       // nor height
      {1001, 700, true, true, 300, 300, 150, 0, 850, 700},       // odd bars: the left one truncated
      {1920, 1080, true, true, 1, 768, 959, 0, 960, 1080},       // a surface one pixel wide
      // The same shape in figures whose products round: 147 is exactly 3 / (1 / 49), so the image is
      // 147 high and 147 / 49 wide, which falls a hair short of 3.
      {3, 147, true, true, 1, 49, 0, 0, 2, 147},
  };
  for (const Row& r : rows) {
    g_Display.backBufferWidth = r.bbw, g_Display.backBufferHeight = r.bbh;
    g_Display.letterbox = r.letterbox;
    Window_SetApplicationSurface(r.inUse, r.sw, r.sh);
    int left = -1, top = -1, right = -1, bottom = -1;
    Window_GetLetterboxRect(&left, &top, &right, &bottom);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{left, top, right, bottom}))
        << r.bbw << "x" << r.bbh << " " << r.letterbox << r.inUse << " " << r.sw << "x" << r.sh;
  }
}

// The size a script asked for is given to the window when the display takes it up, and the window is
// put back where it stood, as a resize may move it; in full screen, or with no size asked for, the
// window is left alone.
TEST_F(WindowSettingsTest, TakingUpAnAskedSizeKeepsTheWindowWhereItStood) {
  int screenWidth = 0, screenHeight = 0;
  GR_GetScreenSize(&screenWidth, &screenHeight);
  seen.clientX = 37, seen.clientY = 55;
  g_Display.fullScreen = false;
  g_Display.pendingWidth = 320, g_Display.pendingHeight = 200;
  GR_D3D_ApplyWindowSize();
  EXPECT_EQ((std::vector<std::pair<int, int>>{{320, 200}}), seen.sized);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{37, 55}}), seen.placed);
  EXPECT_EQ("sp", seen.order);
  int w = 0, h = 0;
  GR_GetScreenSize(&w, &h);
  EXPECT_EQ(320, w);
  EXPECT_EQ(200, h);
  seen.order.clear();
  g_Display.fullScreen = true;
  GR_D3D_ApplyWindowSize();
  g_Display.fullScreen = false;
  g_Display.pendingWidth = g_Display.pendingHeight = -1;
  GR_D3D_ApplyWindowSize();
  EXPECT_EQ("", seen.order);
  GR_SetScreenSize(screenWidth, screenHeight);
}

}  // namespace window_settings_test
