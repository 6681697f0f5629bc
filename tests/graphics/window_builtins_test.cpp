// The window builtins that answer from the window and hand figures on to it, against a windowing
// back end whose client area stands at its own figures (none equal to another), so that each query
// is seen to read its own figure and each setter to hand on its own arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console.h"
#include "graphics/builtins_graphics.h"
#include "graphics/display_device.h"
#include "graphics/room_draw_source.h"
#include "graphics/window_screen.h"
#include "platform/video/video.h"
#include "support/builtin_harness.h"
#include "value/ref_array.h"

namespace {

struct FakeWindow {
  int x = 45, y = 67, width = 321, height = 123;
  int placedX = -1, placedY = -1;
  std::vector<int> minMax;
  int minMaxCalls = 0;
};
FakeWindow* g_Fake = nullptr;

void FakeClientSize(int* w, int* h) { *w = g_Fake->width, *h = g_Fake->height; }
void FakeClientPosition(int* x, int* y) { *x = g_Fake->x, *y = g_Fake->y; }
void FakePlace(int x, int y) { g_Fake->placedX = x, g_Fake->placedY = y; }
void FakeMinMax(int minW, int minH, int maxW, int maxH) {
  g_Fake->minMax = {minW, minH, maxW, maxH};
  ++g_Fake->minMaxCalls;
}
bool FakeYes() { return true; }

class WindowBuiltins : public ::testing::Test {
 protected:
  FakeWindow fake;
  VideoBackend backend{};
  const VideoBackend* saved = nullptr;
  WindowSettings savedSettings;
  void SetUp() override {
    g_Fake = &fake;
    backend.name = "window figures";
    backend.hasWindow = FakeYes;
    backend.getClientSize = FakeClientSize;
    backend.getClientPosition = FakeClientPosition;
    backend.setClientPosition = FakePlace;
    backend.setMinMaxSize = FakeMinMax;
    saved = Video_Backend();
    Video_InstallBackend(&backend);
    savedSettings = g_WindowSettings;
    g_WindowSettings.minWidth = g_WindowSettings.maxWidth = g_WindowSettings.minHeight = g_WindowSettings.maxHeight = 0;
    EnsureRegistered("window_get_x", RegisterWindowBuiltins);
  }
  void TearDown() override {
    g_WindowSettings.minWidth = savedSettings.minWidth, g_WindowSettings.maxWidth = savedSettings.maxWidth;
    g_WindowSettings.minHeight = savedSettings.minHeight, g_WindowSettings.maxHeight = savedSettings.maxHeight;
    Video_InstallBackend(saved);
    g_Fake = nullptr;
  }
  static std::vector<double> Reals(const TestValue& v) {
    std::vector<double> out;
    if (v.Kind() != KIND_ARRAY || !v.v.arr || v.v.arr->rowCount < 1) return out;
    for (int i = 0; i < v.v.arr->rows[0].length; ++i) out.push_back(v.v.arr->rows[0].items[i].real);
    return out;
  }
};

TEST_F(WindowBuiltins, EachQueryAnswersItsOwnFigureOfTheClientArea) {
  const struct {
    const char* name;
    double want;
  } rows[] = {{"window_get_x", 45}, {"window_get_y", 67}, {"window_get_width", 321}, {"window_get_height", 123}};
  for (const auto& row : rows) {
    const TestValue got = CallBuiltin(row.name, {});
    EXPECT_EQ(KIND_REAL, got.Kind()) << row.name;
    EXPECT_EQ(row.want, got.Real()) << row.name;
  }
  EXPECT_EQ(1, CallBuiltin("window_get_visible", {}).Real());
}

std::vector<std::string>* g_WindowLog = nullptr;

// A client area the back end cannot give (no width or height) reads as 0, never a negative size;
// only the width's reading is told, once per reading.
TEST_F(WindowBuiltins, AClientAreaOfNoSizeReadsAsNothing) {
  std::vector<std::string> log;
  g_WindowLog = &log;
  Console_SetCaptureHook([](bool main, const char* line) {
    if (main) g_WindowLog->push_back(line);
  });
  fake.width = -4, fake.height = -9;
  EXPECT_EQ(0, CallBuiltin("window_get_width", {}).Real());
  EXPECT_EQ((std::vector<std::string>{"GetClientRect failed\n"}), log);
  EXPECT_EQ(0, CallBuiltin("window_get_height", {}).Real());
  EXPECT_EQ(1u, log.size());
  fake.width = 10;
  EXPECT_EQ(10, CallBuiltin("window_get_width", {}).Real());
  EXPECT_EQ(1u, log.size());
  Console_SetCaptureHook(nullptr);
  g_WindowLog = nullptr;
}

TEST_F(WindowBuiltins, TheVisibleRectanglesAreTheAskedAreaWithinTheWindowThenTheWindow) {
  const std::vector<double> window = {45, 67, 366, 190};
  struct Case {
    double x1, y1, x2, y2;
    std::vector<double> part;  // empty: the asked area misses the window
  };
  const Case cases[] = {
      {0, 0, 1000, 1000, {45, 67, 366, 190}},
      {100, 100, 200, 150, {100, 100, 200, 150}},
      {300, 180, 400, 300, {300, 180, 366, 190}},
      {0, 0, 45, 500, {}},     // ends at the window's left edge
      {0, 190, 500, 600, {}},  // starts at its bottom edge
  };
  for (const Case& c : cases) {
    const TestValue answer = CallBuiltin("window_get_visible_rects", {c.x1, c.y1, c.x2, c.y2});
    if (!c.part.empty()) {
      EXPECT_EQ(KIND_ARRAY, answer.Kind()) << c.x1 << "," << c.y1;
    }
    const std::vector<double> got = Reals(answer);
    std::vector<double> want = c.part;
    if (!want.empty()) want.insert(want.end(), window.begin(), window.end());
    EXPECT_EQ(want, got) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST_F(WindowBuiltins, SettersHandTheirFiguresOn) {
  CallBuiltin("window_set_position", {12, 34});
  EXPECT_EQ(12, fake.placedX);
  EXPECT_EQ(34, fake.placedY);
  // Each limit keeps the others: min width, max width, min height, max height in turn.
  CallBuiltin("window_set_min_width", {100});
  EXPECT_EQ((std::vector<int>{100, 0, 0, 0}), fake.minMax);
  CallBuiltin("window_set_max_width", {800});
  EXPECT_EQ((std::vector<int>{100, 0, 800, 0}), fake.minMax);
  CallBuiltin("window_set_min_height", {50});
  EXPECT_EQ((std::vector<int>{100, 50, 800, 0}), fake.minMax);
  CallBuiltin("window_set_max_height", {600});
  EXPECT_EQ((std::vector<int>{100, 50, 800, 600}), fake.minMax);
  EXPECT_EQ(4, fake.minMaxCalls);
}


// A room of eight views for the mouse builtins: each view's room rectangle and its port.
class ViewsRoom : public RoomDrawSource {
 public:
  RoomViewState views[8];
  bool HasRoom() override { return true; }
  RoomDrawSettings Settings() override { return RoomDrawSettings{}; }
  RoomViewState View(int i) override { return views[i]; }
  void SetViewPosition(int, float, float) override {}
  RoomBackgroundState Background(int) override { return RoomBackgroundState{}; }
  int InstanceCount() override { return 0; }
  DrawInstanceState Instance(int) override { return DrawInstanceState{}; }
  bool HasDrawEvent(void*, int) override { return false; }
  void PerformDrawEvent(void*, int) override {}
  bool FollowTarget(int, float*, float*) override { return false; }
};

// The mouse in a view is the window's mouse taken through the view's port into its room rectangle;
// a view out of 0 to 7, a port of no size or no room give 0. The "views" forms read view 0, and the
// window's own mouse where view 0 gives none.
TEST_F(WindowBuiltins, TheMouseInAViewIsTakenThroughItsPort) {
  ViewsRoom room;
  room.views[0] = RoomViewState{};
  room.views[0].x = 100, room.views[0].y = 200, room.views[0].width = 400, room.views[0].height = 300;
  room.views[0].portX = 10, room.views[0].portY = 20, room.views[0].portWidth = 200, room.views[0].portHeight = 100;
  room.views[7] = room.views[0];
  room.views[7].x = -50, room.views[7].portX = 0, room.views[7].portWidth = 400;
  room.views[3].portWidth = 0, room.views[3].portHeight = 100;
  room.views[4].portWidth = 100, room.views[4].portHeight = 0;
  RoomDrawSource* savedSource = RoomDraw_Source();
  const WindowMouseState savedMouse = g_WindowMouse;
  RoomDraw_SetSource(&room);
  g_WindowMouse.x = 60, g_WindowMouse.y = 45;
  EXPECT_EQ(CallBuiltin("window_mouse_get_x", {}).Real(), 60);
  EXPECT_EQ(CallBuiltin("window_mouse_get_y", {}).Real(), 45);
  // View 0: (60 - 10) × 400 / 200 + 100 across, (45 - 20) × 300 / 100 + 200 down.
  EXPECT_EQ(CallBuiltin("window_view_mouse_get_x", {0}).Real(), 200);
  EXPECT_EQ(CallBuiltin("window_view_mouse_get_y", {0}).Real(), 275);
  EXPECT_EQ(CallBuiltin("window_views_mouse_get_x", {}).Real(), 200);
  EXPECT_EQ(CallBuiltin("window_views_mouse_get_y", {}).Real(), 275);
  // View 7: 60 × 400 / 400 - 50.
  EXPECT_EQ(CallBuiltin("window_view_mouse_get_x", {7}).Real(), 10);
  for (const int view : {-1, 8, 3, 4}) {
    EXPECT_EQ(CallBuiltin("window_view_mouse_get_x", {view}).Real(), 0) << view;
    EXPECT_EQ(CallBuiltin("window_view_mouse_get_y", {view}).Real(), 0) << view;
  }
  RoomDraw_SetSource(nullptr);
  EXPECT_EQ(CallBuiltin("window_view_mouse_get_x", {0}).Real(), 0);
  EXPECT_EQ(CallBuiltin("window_views_mouse_get_x", {}).Real(), 60);
  EXPECT_EQ(CallBuiltin("window_views_mouse_get_y", {}).Real(), 45);
  RoomDraw_SetSource(savedSource);
  g_WindowMouse = savedMouse;
}

// Centring puts the whole window, its frame included, in the middle of the primary display: the
// client area lands the frame's left and top inside that; with no display known nothing moves.
TEST_F(WindowBuiltins, CentringPutsTheFramedWindowInTheMiddleOfTheDisplay) {
  backend.getFrameExtents = [](int* l, int* t, int* r, int* b) { *l = 4, *t = 30, *r = 6, *b = 2; };
  const std::vector<AdapterRecord> savedAdapters = g_Adapters;
  g_Adapters.assign(1, AdapterRecord{});
  g_Adapters[0].desktopWidth = 1920, g_Adapters[0].desktopHeight = 1080;
  CallBuiltin("window_center", {});
  // (1920 - (321 + 10)) / 2 + 4 across, (1080 - (123 + 32)) / 2 + 30 down.
  EXPECT_EQ(fake.placedX, 794 + 4);
  EXPECT_EQ(fake.placedY, 462 + 30);
  fake.placedX = fake.placedY = -1;
  g_Adapters.clear();
  CallBuiltin("window_center", {});
  EXPECT_EQ(fake.placedX, -1);
  EXPECT_EQ(fake.placedY, -1);
  g_Adapters = savedAdapters;
}

}  // namespace
