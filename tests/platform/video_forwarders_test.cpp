// The video layer's window calls against a stand-in back end that writes down every call it is
// given: each call reaches its own operation with its own arguments, each answer comes back, and
// with no back end installed every call answers its plain default and reaches nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/video/video.h"

namespace video_forwarders_test {

// Each operation of a recording back end is a lambda without captures, so this pointer is the one
// route from it to the running test's list. The fixture aims it at its own vector, and the lambdas
// append a line of text per call or, for some queries, just hand back fixed values. One test
// drives the layer and compares the whole list, order included; the other removes the back end and
// expects the list to stay empty.
std::vector<std::string>* g_calls = nullptr;

// Follows g_calls unchecked, so the recording operations may run only between SetUp and TearDown.
void Note(const std::string& call) { g_calls->push_back(call); }
// Joins with commas: Ints({5, 6}) gives "5,6". A bool in the list becomes 1 or 0, so
// setFullScreen(true, 800, 600) is noted as "1,800,600".
std::string Ints(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += (out.empty() ? "" : ",") + std::to_string(v);
  return out;
}

VideoBackend Recording() {
  VideoBackend b{};
  b.name = "writes down";
  b.init = [](bool headless) {
    Note(std::string("init ") + (headless ? "headless" : "windowed"));
    return true;
  };
  b.shutdown = [] { Note("shutdown"); };
  b.createWindow = [](const VideoWindowDesc&) {
    Note("createWindow");
    return true;
  };
  b.destroyWindow = [] { Note("destroyWindow"); };
  b.hasWindow = [] {
    Note("hasWindow");
    return true;
  };
  // Appending a null pointer to a std::string is undefined, so this relies on the layer passing an
  // empty string when the caller's caption is null.
  b.setCaption = [](const char* text) { Note(std::string("setCaption ") + text); };
  // Writes its answer and notes nothing, so the call is missing from the expected list and is
  // checked by its values. Unequal numbers make swapped pointers show.
  b.getClientSize = [](int* w, int* h) { *w = 321, *h = 123; };
  b.getClientPosition = [](int* x, int* y) { *x = 45, *y = 67; };
  b.setClientPosition = [](int x, int y) { Note("setClientPosition " + Ints({x, y})); };
  b.setClientSize = [](int w, int h) { Note("setClientSize " + Ints({w, h})); };
  b.getFrameExtents = [](int* l, int* t, int* r, int* bottom) { *l = 1, *t = 22, *r = 3, *bottom = 4; };
  b.setFullScreen = [](bool on, int w, int h) { Note("setFullScreen " + Ints({on, w, h})); };
  b.setWindowed = [](bool sizeable, bool borderless) { Note("setWindowed " + Ints({sizeable, borderless})); };
  b.showWindow = [] { Note("showWindow"); };
  b.raiseWindow = [] { Note("raiseWindow"); };
  b.setCursor = [](int index) { Note("setCursor " + Ints({index})); };
  b.warpMouse = [](int x, int y) { Note("warpMouse " + Ints({x, y})); };
  b.setMinMaxSize = [](int a, int c, int d, int e) { Note("setMinMaxSize " + Ints({a, c, d, e})); };
  // Not noted either; 3 differs from the 0 answered with no back end, so the two cases can't be
  // confused.
  b.displayCount = [] { return 3; };
  b.displayInfo = [](int index, VideoDisplayInfo* out) {
    Note("displayInfo " + Ints({index}));
    out->width = 1920;
    return true;
  };
  // Reads the user pointer as a null-terminated string, so a test that reaches this operation must
  // pass one.
  b.pumpEvents = [](VideoEventHandler, void* user) { Note(std::string("pumpEvents ") + static_cast<const char*>(user)); };
  b.showMessageBox = [](const char* title, const char* text) { Note(std::string("showMessageBox ") + title + "/" + text); };
  b.showErrorDialog = [](const char* title, const char* text, bool ignore) {
    Note(std::string("showErrorDialog ") + title + "/" + text + (ignore ? " ignorable" : ""));
    return 2;
  };
  b.createDevice = nullptr;
  b.destroyDevice = nullptr;
  // The opposite of the answer given with no back end, so a false can only have come from here.
  b.isHeadless = [] { return false; };
  b.setDisplayMode = [](const VideoDisplayMode& m) {
    Note("setDisplayMode " + Ints({m.width, m.height}));
    return true;
  };
  return b;
}

class VideoForwarders : public ::testing::Test {
 protected:
  std::vector<std::string> calls;
  const VideoBackend* saved = nullptr;
  // Installed by address, so it must stay alive until TearDown puts the saved back end back.
  VideoBackend backend = Recording();
  void SetUp() override {
    g_calls = &calls;
    saved = Video_Backend();
  }
  // The order matters: the recorder is replaced before g_calls is cleared, so a recording
  // operation is never installed with no list to write to.
  void TearDown() override {
    Video_InstallBackend(saved);
    g_calls = nullptr;
  }
};

TEST_F(VideoForwarders, EachCallReachesItsOwnOperationWithItsArguments) {
  Video_InstallBackend(&backend);
  EXPECT_TRUE(Video_Init(true));
  EXPECT_TRUE(Video_CreateWindow(VideoWindowDesc{}));
  EXPECT_TRUE(Video_HasWindow());
  EXPECT_FALSE(Video_IsHeadless());
  Video_SetCaption("Driftwake");
  Video_SetCaption(nullptr);
  // None of the fixed answers is -1, so a pointer left unwritten would fail the comparison.
  int a = -1, b = -1, c = -1, d = -1;
  Video_GetClientSize(&a, &b);
  EXPECT_EQ(Ints({321, 123}), Ints({a, b}));
  Video_GetClientPosition(&a, &b);
  EXPECT_EQ(Ints({45, 67}), Ints({a, b}));
  Video_GetFrameExtents(&a, &b, &c, &d);
  EXPECT_EQ(Ints({1, 22, 3, 4}), Ints({a, b, c, d}));
  Video_SetClientPosition(5, 6);
  Video_SetClientSize(700, 500);
  Video_SetFullScreen(true, 800, 600);
  Video_SetWindowed(true, false);
  Video_ShowWindow();
  Video_RaiseWindow();
  Video_SetCursor(7);
  Video_WarpMouse(8, 9);
  Video_SetMinMaxSize(10, 11, 12, 13);
  EXPECT_EQ(3, Video_DisplayCount());
  VideoDisplayInfo info;
  EXPECT_TRUE(Video_GetDisplayInfo(2, &info));
  EXPECT_EQ(1920, info.width);
  VideoDisplayMode mode{};
  mode.width = 640, mode.height = 480;
  EXPECT_TRUE(Video_SetDisplayMode(mode));
  // A writable array, because a string literal doesn't convert to the void* parameter.
  char user[] = "user";
  Video_PumpEvents(nullptr, user);
  Video_ShowMessageBox("Title", nullptr);
  EXPECT_EQ(2, Video_ShowErrorDialog(nullptr, "Text", true));
  Video_DestroyWindow();
  Video_Shutdown();
  const std::vector<std::string> want = {"init headless",
                                         "createWindow",
                                         "hasWindow",
                                         "setCaption Driftwake",
                                         "setCaption ",
                                         "setClientPosition 5,6",
                                         "setClientSize 700,500",
                                         "setFullScreen 1,800,600",
                                         "setWindowed 1,0",
                                         "showWindow",
                                         "raiseWindow",
                                         "setCursor 7",
                                         "warpMouse 8,9",
                                         "setMinMaxSize 10,11,12,13",
                                         "displayInfo 2",
                                         "setDisplayMode 640,480",
                                         "pumpEvents user",
                                         "showMessageBox Title/",
                                         "showErrorDialog /Text ignorable",
                                         "destroyWindow",
                                         "shutdown"};
  EXPECT_EQ(want, calls);
  // A back end that cannot change display modes changes none.
  backend.setDisplayMode = nullptr;
  // The member was changed after it was installed, and the layer sees the change without a second
  // install.
  EXPECT_FALSE(Video_SetDisplayMode(mode));
}

TEST_F(VideoForwarders, WithNoBackEndEachCallAnswersItsDefaultAndReachesNothing) {
  // The recorder goes in first so that the null install has something to remove; a call that still
  // reached it would leave a line in the list.
  Video_InstallBackend(&backend);
  Video_InstallBackend(nullptr);
  EXPECT_FALSE(Video_Init(false));
  EXPECT_FALSE(Video_CreateWindow(VideoWindowDesc{}));
  EXPECT_FALSE(Video_HasWindow());
  EXPECT_TRUE(Video_IsHeadless());
  int a = -1, b = -1, c = -1, d = -1;
  Video_GetClientSize(&a, &b);
  EXPECT_EQ(Ints({0, 0}), Ints({a, b}));
  // Without this reset, the zeros from the size query would let a position query that wrote
  // nothing pass.
  a = b = -1;
  Video_GetClientPosition(&a, &b);
  EXPECT_EQ(Ints({0, 0}), Ints({a, b}));
  a = b = -1;
  Video_GetFrameExtents(&a, &b, &c, &d);
  EXPECT_EQ(Ints({0, 0, 0, 0}), Ints({a, b, c, d}));
  Video_SetCaption("x");
  Video_SetClientPosition(1, 2);
  Video_SetClientSize(3, 4);
  Video_SetFullScreen(true, 5, 6);
  Video_SetWindowed(false, true);
  Video_ShowWindow();
  Video_RaiseWindow();
  Video_SetCursor(1);
  Video_WarpMouse(1, 2);
  Video_SetMinMaxSize(1, 2, 3, 4);
  EXPECT_EQ(0, Video_DisplayCount());
  VideoDisplayInfo info;
  EXPECT_FALSE(Video_GetDisplayInfo(0, &info));
  EXPECT_FALSE(Video_FindDisplayMode(640, 480, 60, 32, nullptr));
  EXPECT_FALSE(Video_SetDisplayMode(VideoDisplayMode{}));
  Video_PumpEvents(nullptr, nullptr);
  Video_ShowMessageBox("t", "x");
  EXPECT_EQ(-1, Video_ShowErrorDialog("t", "x", false));
  Video_DestroyWindow();
  Video_Shutdown();
  // Covers the operations that write a line; the silent ones are covered by the values above, such
  // as 0,0 instead of 321,123.
  EXPECT_TRUE(calls.empty());
}

}  // namespace video_forwarders_test
