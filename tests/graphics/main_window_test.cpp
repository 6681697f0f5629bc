// The runner's one window against a windowing back end that records every call: what creation
// asks of it for each header flag and display size, what it logs when the back end refuses, the
// events the pump turns into requests, and what destruction leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console.h"
#include "graphics/display_device.h"
#include "graphics/window.h"
#include "graphics/window_screen.h"
#include "platform/dialog/dialog.h"
#include "platform/video/video.h"

namespace main_window_test {

// Stands in for the windowing back end: it answers as a test tells it to and keeps what it was
// asked. MakeBackend builds the table of callbacks, the fixture installs it, and window calls such
// as Window_Create then land in these records. Input goes the other way: a test fills `pending`,
// and the pump hands those events to the window's handler, whose effect shows in the global window
// and display states. The fixture sets up those states and the console capture before each test
// and puts them back after it.
struct FakeBackend {
  bool initAnswer = true, createAnswer = true, headless = false, hasDisplay = true;
  int displayWidth = 1000, displayHeight = 700;
  // Four different extents, so a height cut by the wrong pair, or a width cut by the sides, would
  // give a wrong figure.
  int frameLeft = 3, frameTop = 20, frameRight = 5, frameBottom = 7;
  std::vector<std::string> calls;
  std::vector<VideoWindowDesc> created;
  std::vector<std::string> captions;
  std::vector<int> cursors;
  std::vector<VideoEvent> pending;
  int errorAnswer = 1;
  std::string errorText, messageText;
};
// The callbacks capture nothing and find the running test's fake through this pointer. It is null
// between tests, so the back end must not be installed then.
FakeBackend* g_Fake = nullptr;

// Captions and cursors have lists of their own and stay out of `calls`, so tests can compare
// `calls` whole without naming them. Callbacks with empty bodies are ones whose use these tests do
// not check.
VideoBackend MakeBackend() {
  VideoBackend b{};
  b.name = "recorded window";
  b.init = [](bool headless) {
    g_Fake->calls.push_back(headless ? "init headless" : "init");
    return g_Fake->initAnswer;
  };
  b.shutdown = [] { g_Fake->calls.push_back("shutdown"); };
  b.createWindow = [](const VideoWindowDesc& d) {
    // Recorded before the answer is given, so a refused creation still shows that it was tried.
    g_Fake->calls.push_back("create");
    g_Fake->created.push_back(d);
    return g_Fake->createAnswer;
  };
  b.destroyWindow = [] { g_Fake->calls.push_back("destroy"); };
  // Says yes even after the window is destroyed, so a test that finds no window learns it from the
  // runner's own state.
  b.hasWindow = [] { return true; };
  b.setCaption = [](const char* text) { g_Fake->captions.push_back(text); };
  b.getClientSize = [](int* w, int* h) { *w = 320, *h = 200; };
  b.getClientPosition = [](int* x, int* y) { *x = 0, *y = 0; };
  b.setClientPosition = [](int, int) {};
  b.setClientSize = [](int, int) {};
  b.getFrameExtents = [](int* l, int* t, int* r, int* bottom) {
    *l = g_Fake->frameLeft, *t = g_Fake->frameTop, *r = g_Fake->frameRight, *bottom = g_Fake->frameBottom;
  };
  b.setFullScreen = [](bool, int, int) {};
  b.setWindowed = [](bool, bool) {};
  b.showWindow = [] { g_Fake->calls.push_back("show"); };
  b.raiseWindow = [] { g_Fake->calls.push_back("raise"); };
  b.setCursor = [](int index) { g_Fake->cursors.push_back(index); };
  b.warpMouse = [](int, int) {};
  b.setMinMaxSize = [](int, int, int, int) {};
  b.displayCount = [] { return g_Fake->hasDisplay ? 1 : 0; };
  b.displayInfo = [](int index, VideoDisplayInfo* out) {
    if (!g_Fake->hasDisplay || index != 0) return false;
    out->x = out->y = 0;
    out->width = g_Fake->displayWidth, out->height = g_Fake->displayHeight;
    out->bitsPerPixel = 32, out->refreshRate = 60, out->interlaced = false;
    return true;
  };
  b.pumpEvents = [](VideoEventHandler handler, void* user) {
    std::vector<VideoEvent> events;
    // Swapping first empties the queue, so an event is delivered once and a later pump without new
    // events delivers nothing. It also keeps the loop on a list the handler cannot change.
    events.swap(g_Fake->pending);
    for (const VideoEvent& e : events) handler(e, user);
  };
  b.showMessageBox = [](const char*, const char* text) { g_Fake->messageText = text; };
  b.showErrorDialog = [](const char*, const char* text, bool) {
    g_Fake->errorText = text;
    return g_Fake->errorAnswer;
  };
  b.createDevice = [](const VideoPresentParams&, VideoDeviceCaps*) -> VideoDevice* { return nullptr; };
  b.destroyDevice = [](VideoDevice*) {};
  // Set apart from the flag handed to init: a test can ask for an ordinary window and still have
  // the back end say it has no screen.
  b.isHeadless = [] { return g_Fake->headless; };
  return b;
}

std::vector<std::string>* g_Log = nullptr;

class MainWindow : public ::testing::Test {
 protected:
  FakeBackend fake;
  // Installed by address, so it has to live until TearDown puts the saved back end in its place.
  VideoBackend backend = MakeBackend();
  const VideoBackend* saved = nullptr;
  MainWindowState savedWindow;
  DisplayState savedDisplay;
  WindowSettings savedSettings;
  std::vector<std::string> log;
  void SetUp() override {
    // Comes before the installation, because any call through the back end follows this pointer.
    g_Fake = &fake;
    saved = Video_Backend();
    Video_InstallBackend(&backend);
    savedWindow = g_MainWindow;
    savedDisplay = g_Display;
    savedSettings = g_WindowSettings;
    g_MainWindow = MainWindowState{};
    // Just the display fields these tests depend on are set; the rest of g_Display stays as it was
    // found.
    g_Display.fullScreen = false;
    g_Display.borderless = false;
    g_Display.showWindowRequest = false;
    g_Display.displayChangeCountdown = 0;
    g_Log = &log;
    Console_SetCaptureHook([](bool main, const char* line) {
      // Lines not marked as main are dropped, so the logs compared below hold main console lines
      // alone.
      if (main) g_Log->push_back(line);
    });
  }
  void TearDown() override {
    Console_SetCaptureHook(nullptr);
    g_Log = nullptr;
    // A test stopped by a failed ASSERT may leave its window standing, and the dialog presenters
    // with it.
    Dialog_SetPresenters(nullptr, nullptr);
    g_MainWindow = savedWindow;
    // The display and window settings are put back field by field, so a new test that changes
    // another field must add it here. g_MainWindow is restored whole.
    g_Display.fullScreen = savedDisplay.fullScreen;
    g_Display.borderless = savedDisplay.borderless;
    g_Display.showWindowRequest = savedDisplay.showWindowRequest;
    g_Display.displayChangeCountdown = savedDisplay.displayChangeCountdown;
    g_WindowSettings.cursor = savedSettings.cursor;
    g_WindowSettings.active = savedSettings.active;
    // The old back end returns before g_Fake is cleared; the other way round, the installed
    // callbacks would have a null pointer to follow.
    Video_InstallBackend(saved);
    g_Fake = nullptr;
  }
  // Drops the pump's answer, so the checks on quitting call Window_PumpMessages themselves.
  void Pump(std::vector<VideoEvent> events) {
    fake.pending = std::move(events);
    Window_PumpMessages();
  }
};

// Before any window is made, the state says there is none: nothing has focus, nothing has asked
// to quit, no resize is waiting, and the first resize to come is the creation's own.
TEST_F(MainWindow, AStateNotYetCreatedHasNoWindow) {
  const MainWindowState fresh;
  EXPECT_FALSE(fresh.exists);
  EXPECT_TRUE(fresh.focused);
  EXPECT_TRUE(fresh.skipNextSize);
  EXPECT_FALSE(fresh.quitRequested);
  EXPECT_FALSE(fresh.displaySizeChanged);
  EXPECT_EQ(-1, fresh.newClientWidth);
  EXPECT_EQ(-1, fresh.newClientHeight);
  EXPECT_TRUE(fresh.fullScreenSwitchAllowed);
  EXPECT_TRUE(fresh.showCursorOption);
  EXPECT_EQ(0, fresh.pauseRequests);
  // The fixture's state is as new as `fresh`, with `focused` true, so that field alone is not
  // enough for a yes.
  EXPECT_FALSE(Window_HasFocus());
  Window_BringToFront();
  EXPECT_TRUE(fake.calls.empty());
}

TEST_F(MainWindow, EachHeaderFlagReachesTheWindowItAsksFor) {
  struct Row {
    uint32_t flags;
    bool fullScreen, sizeable, borderless;
  };
  // 0x1 asks for full screen, 0x40 for a sizeable frame and 0x4000 for no border. The last row,
  // 0x4041, is the three together, so one flag may not hide another.
  for (const Row& row : {Row{0, false, false, false}, Row{0x1, true, false, false}, Row{0x40, false, true, false},
                         Row{0x4000, false, false, true}, Row{0x4041, true, true, true}}) {
    fake.created.clear();
    // Starts as the opposite of what is wanted, so creation has to write the value even when it is
    // false.
    g_Display.borderless = !row.borderless;
    Window_Create(320, 200, row.flags, "flags", false);
    ASSERT_EQ(1u, fake.created.size()) << row.flags;
    const VideoWindowDesc& d = fake.created[0];
    EXPECT_EQ(row.fullScreen, d.fullScreen) << row.flags;
    EXPECT_EQ(row.sizeable, d.sizeable) << row.flags;
    EXPECT_EQ(row.borderless, d.borderless) << row.flags;
    // The window is made hidden, whatever the flags, and the request checked below leaves the
    // showing for later.
    EXPECT_TRUE(d.hidden) << row.flags;
    EXPECT_EQ(320, d.clientWidth);
    EXPECT_EQ(200, d.clientHeight);
    EXPECT_EQ(row.borderless, g_Display.borderless) << row.flags;
    EXPECT_TRUE(g_Display.showWindowRequest);
    EXPECT_TRUE(g_MainWindow.exists);
    Window_Destroy();
  }
}

// A window asked larger than its display is cut to the display: the whole width, and the height
// less the frame's top and bottom unless it is borderless. Exactly the limit is kept as asked.
TEST_F(MainWindow, ASizePastTheDisplayIsCutToIt) {
  // With a frame the height limit is 700 - 20 - 7 = 673; without a border it is the full 700.
  // Sizes lie on the limit, one past it and one short of it, so a bound wrong by one shows. Width
  // and height are cut separately, without keeping the asked proportions.
  struct Row {
    int w, h;
    uint32_t flags;
    int wantW, wantH;
  };
  // display 1000 x 700, frame top 20 and bottom 7: 673 high with a frame
  for (const Row& row : {Row{1000, 673, 0, 1000, 673}, Row{1001, 674, 0, 1000, 673}, Row{1500, 900, 0, 1000, 673},
                         Row{1000, 700, 0x4000, 1000, 700}, Row{1001, 701, 0x4000, 1000, 700},
                         Row{999, 672, 0, 999, 672}}) {
    fake.created.clear();
    Window_Create(row.w, row.h, row.flags, "", false);
    ASSERT_EQ(1u, fake.created.size());
    EXPECT_EQ(row.wantW, fake.created[0].clientWidth) << row.w << "x" << row.h << " " << row.flags;
    EXPECT_EQ(row.wantH, fake.created[0].clientHeight) << row.w << "x" << row.h << " " << row.flags;
    Window_Destroy();
  }
  // Without a display to ask, the asked size goes through.
  fake.hasDisplay = false;
  fake.created.clear();
  // The same size was cut to 1000 x 673 above; here there is nothing to measure it against.
  Window_Create(1500, 900, 0, "", false);
  ASSERT_EQ(1u, fake.created.size());
  EXPECT_EQ(1500, fake.created[0].clientWidth);
  EXPECT_EQ(900, fake.created[0].clientHeight);
  Window_Destroy();
}

TEST_F(MainWindow, ABackEndThatRefusesLeavesNoWindowAndSaysSoOnce) {
  fake.initAnswer = false;
  Window_Create(320, 200, 0x20, "refused", false);
  // A failed init ends creation before the window call is announced, so there is one line here and
  // two in the second half, where the back end starts but refuses the window.
  EXPECT_EQ((std::vector<std::string>{"Failed to create mainwindow\n"}), log);
  EXPECT_EQ((std::vector<std::string>{"init"}), fake.calls);
  EXPECT_FALSE(g_MainWindow.exists);
  EXPECT_FALSE(g_Display.showWindowRequest);
  EXPECT_FALSE(Dialog_HasErrorPresenter());
  EXPECT_TRUE(fake.captions.empty());

  log.clear();
  fake.calls.clear();
  fake.initAnswer = true;
  fake.createAnswer = false;
  Window_Create(320, 200, 0x20, "refused", true);
  EXPECT_EQ((std::vector<std::string>{"CreateWindowEx\n", "Failed to create mainwindow\n"}), log);
  // The whole list is compared, which also shows that a refusal is not followed by a destroy or
  // shutdown call.
  EXPECT_EQ((std::vector<std::string>{"init headless", "create"}), fake.calls);
  EXPECT_FALSE(g_MainWindow.exists);
  EXPECT_FALSE(g_Display.showWindowRequest);
  EXPECT_FALSE(Dialog_HasErrorPresenter());
  EXPECT_TRUE(fake.captions.empty());
  // The header flag 0x20 asked for a cursor, so an empty list means creation stopped before
  // setting one.
  EXPECT_TRUE(fake.cursors.empty());
}

TEST_F(MainWindow, TheCaptionIsTheGamesOrTheRunnersOwn) {
  // The cast gives the list a single element type; a bare nullptr beside string literals would not
  // let it be deduced.
  for (const char* caption : {static_cast<const char*>(nullptr), "", "Driftwake"}) {
    fake.captions.clear();
    Window_Create(320, 200, 0, caption, false);
    // Null and empty captions both take the runner's own; any other text is used as given.
    const std::string want = caption && *caption ? caption : "Made with Quillforge: Bureau";
    EXPECT_EQ((std::vector<std::string>{want}), fake.captions);
    EXPECT_EQ(want, Window_GetCaption());
    EXPECT_EQ((std::vector<std::string>{"CreateWindowEx\n"}), log);
    log.clear();
    Window_Destroy();
  }
}

// The cursor shows only when the header asks for it (0x20) and the option allows it.
TEST_F(MainWindow, TheCursorShowsWhenTheHeaderAndTheOptionBothAskForIt) {
  struct Row {
    uint32_t flags;
    bool option;
    int cursor, tableEntry;
  };
  // A shown cursor is stored as 0 and sets entry 0; a hidden one is stored as -1 and sets entry 1.
  // 0x1F has all five bits below 0x20, so a test for any flag at all would fail here.
  for (const Row& row : {Row{0x20, true, 0, 0}, Row{0x20, false, -1, 1}, Row{0, true, -1, 1}, Row{0x1F, true, -1, 1}}) {
    fake.cursors.clear();
    g_MainWindow.showCursorOption = row.option;
    // 77 is neither outcome, so creation must write the setting in both cases.
    g_WindowSettings.cursor = 77;
    Window_Create(320, 200, row.flags, "", false);
    EXPECT_EQ(row.cursor, g_WindowSettings.cursor) << row.flags << " " << row.option;
    EXPECT_EQ((std::vector<int>{row.tableEntry}), fake.cursors) << row.flags << " " << row.option;
    Window_Destroy();
  }
}

// Dialogs are shown over the window only while it stands, and never by a window without a screen.
TEST_F(MainWindow, DialogsGoThroughTheWindowWhileItStands) {
  Window_Create(320, 200, 0, "", false);
  ASSERT_TRUE(Dialog_HasErrorPresenter());
  const struct {
    int answer;
    ErrorDialogChoice choice;
  } rows[] = {{0, ErrorDialogChoice::Ignore},
              {1, ErrorDialogChoice::Abort},
              {2, ErrorDialogChoice::Copy},
              {3, ErrorDialogChoice::Clear},
              {-1, ErrorDialogChoice::NotShown},
              {7, ErrorDialogChoice::NotShown}};
  // Answers 0 to 3 map to a choice; one below and one beyond that range both count as not shown.
  for (const auto& row : rows) {
    fake.errorAnswer = row.answer;
    EXPECT_EQ(row.choice, Dialog_ShowError("caption", "one\r\ntwo\rthree\n", true)) << row.answer;
    // A pair of carriage return and line feed becomes one line feed, not two, and a carriage
    // return alone becomes one as well.
    EXPECT_EQ("one\ntwo\nthree\n", fake.errorText);
  }
  EXPECT_TRUE(Dialog_ShowMessageBox("caption", "a\rb"));
  EXPECT_EQ("a\nb", fake.messageText);
  fake.calls.clear();
  Window_Destroy();
  EXPECT_EQ((std::vector<std::string>{"destroy"}), fake.calls);
  EXPECT_FALSE(g_MainWindow.exists);
  EXPECT_FALSE(Dialog_HasErrorPresenter());
  fake.errorText.clear();
  EXPECT_EQ(ErrorDialogChoice::NotShown, Dialog_ShowError("caption", "after", true));
  // The fake still answers 7, which also means NotShown, so the choice alone proves nothing. The
  // text staying empty shows that the back end was not reached.
  EXPECT_EQ("", fake.errorText);

  fake.headless = true;
  Window_Create(320, 200, 0, "", false);
  EXPECT_TRUE(g_MainWindow.exists);
  // Creation was asked for an ordinary window, its last argument false; the back end's own
  // headless answer keeps the presenter away.
  EXPECT_FALSE(Dialog_HasErrorPresenter());
  Window_Destroy();
}

TEST_F(MainWindow, BringingToFrontShowsAndRaisesAStandingWindow) {
  Window_Create(320, 200, 0, "", false);
  // Drops the calls creation made, so the two below are those of bringing to front, in the order
  // they must come.
  fake.calls.clear();
  Window_BringToFront();
  EXPECT_EQ((std::vector<std::string>{"show", "raise"}), fake.calls);
  Window_Destroy();
  fake.calls.clear();
  Window_BringToFront();
  EXPECT_TRUE(fake.calls.empty());
}

// The creation's own resize is passed over once; later ones ask for a display change in 10 frames
// with the new size, or -1 for a size of nothing; none counts in full screen.
TEST_F(MainWindow, ResizesAfterTheFirstAskForADisplayChange) {
  Window_Create(320, 200, 0, "", false);
  // This size differs from the 320 x 200 asked for and is still passed over: the first resize is
  // skipped for being first, not for matching.
  Pump({{VEV_RESIZED, 640, 480}});
  EXPECT_FALSE(g_MainWindow.displaySizeChanged);
  EXPECT_FALSE(g_MainWindow.skipNextSize);
  EXPECT_EQ(0, g_Display.displayChangeCountdown);
  Pump({{VEV_RESIZED, 641, 481}});
  EXPECT_TRUE(g_MainWindow.displaySizeChanged);
  EXPECT_EQ(641, g_MainWindow.newClientWidth);
  EXPECT_EQ(481, g_MainWindow.newClientHeight);
  EXPECT_EQ(10, g_Display.displayChangeCountdown);
  // One side of zero is enough to void both: 0 x 481 gives -1 and -1, not -1 and 481.
  for (const VideoEvent& nothing : {VideoEvent{VEV_RESIZED, 0, 481}, VideoEvent{VEV_RESIZED, 641, 0}}) {
    Pump({nothing});
    EXPECT_EQ(-1, g_MainWindow.newClientWidth) << nothing.a << "x" << nothing.b;
    EXPECT_EQ(-1, g_MainWindow.newClientHeight) << nothing.a << "x" << nothing.b;
  }
  g_MainWindow.displaySizeChanged = false;
  // 3 is not a value a resize sets, so it would turn to 10 if the event counted in full screen.
  g_Display.displayChangeCountdown = 3;
  g_Display.fullScreen = true;
  Pump({{VEV_RESIZED, 800, 600}});
  EXPECT_FALSE(g_MainWindow.displaySizeChanged);
  EXPECT_EQ(3, g_Display.displayChangeCountdown);
  EXPECT_EQ(-1, g_MainWindow.newClientWidth);
  g_Display.fullScreen = false;
  Window_Destroy();
  // A new window passes over its own first resize again.
  Window_Create(320, 200, 0, "", false);
  // The first window's resize had turned this false, so creation must have set it again.
  EXPECT_TRUE(g_MainWindow.skipNextSize);
  Window_Destroy();
}

TEST_F(MainWindow, FocusPauseQuitAndTheFullScreenKey) {
  Window_Create(320, 200, 0, "", false);
  Pump({{VEV_FOCUS_LOST}});
  EXPECT_FALSE(g_MainWindow.focused);
  EXPECT_FALSE(g_WindowSettings.active);
  EXPECT_FALSE(Window_HasFocus());
  Pump({{VEV_FOCUS_GAINED}});
  EXPECT_TRUE(g_MainWindow.focused);
  EXPECT_TRUE(g_WindowSettings.active);
  EXPECT_TRUE(Window_HasFocus());
  Pump({{VEV_DEACTIVATED}, {VEV_ACTIVATED}, {VEV_DEACTIVATED}});
  // The count goes from 0 to 2: the activation between the two deactivations takes nothing back,
  // and none of the three touches focus.
  EXPECT_EQ(2, g_MainWindow.pauseRequests);
  EXPECT_TRUE(g_MainWindow.focused);

  Pump({{VEV_TOGGLE_FULLSCREEN}});
  EXPECT_TRUE(Window_GetFullScreen());
  // The key asks for the change after 1 frame, where a resize waits 10.
  EXPECT_EQ(1, g_Display.displayChangeCountdown);
  Pump({{VEV_TOGGLE_FULLSCREEN}});
  EXPECT_FALSE(Window_GetFullScreen());
  g_MainWindow.fullScreenSwitchAllowed = false;
  // Cleared so that a refused switch can be seen to ask for no display change either.
  g_Display.displayChangeCountdown = 0;
  Pump({{VEV_TOGGLE_FULLSCREEN}});
  EXPECT_FALSE(Window_GetFullScreen());
  EXPECT_EQ(0, g_Display.displayChangeCountdown);

  fake.pending = {{VEV_DISPLAY_CHANGED}};
  EXPECT_TRUE(Window_PumpMessages());
  EXPECT_FALSE(g_MainWindow.quitRequested);
  fake.pending = {{VEV_QUIT}};
  EXPECT_FALSE(Window_PumpMessages());
  EXPECT_TRUE(g_MainWindow.quitRequested);
  // Nothing is pending now, so the false comes from the request kept in the state, not from a new
  // event.
  EXPECT_FALSE(Window_PumpMessages());  // stays asked
  Window_Destroy();
}

}  // namespace main_window_test
