// The runner's own modal dialog in a window: each frame it draws (the box, the words, each field
// and which has the focus, a password as blocks), the keys a player presses frame by frame, what
// the caller receives, the frame a script asked from closed and opened again, and the three ways
// it cannot open. The window's back end is a stand-in whose pump plays the player's frames; the
// drawing goes to the test host's recording device.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "graphics/display_device.h"
#include "graphics/draw_assets.h"
#include "graphics/draw_colour.h"
#include "graphics/frame.h"
#include "graphics/render_core.h"
#include "graphics/vertex_forms.h"
#include "graphics/window.h"
#include "input/dialog_modal.h"
#include "input/input_state.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"
#include "support/test_host.h"

namespace dialog_modal_test {

struct DrawnText {
  float x, y;
  std::string text;
  uint32_t colour;  // the draw colour in force, without its alpha
};
struct DrawnRect {
  float left, top, right, bottom;
  uint32_t colour;  // 0xAARRGGBB as the device receives it
  bool outline;
};
// What one frame of the modal drew.
struct Frame {
  std::vector<DrawnText> texts;
  std::vector<DrawnRect> rects;
  std::vector<uint32_t> clears;
  size_t presents = 0;
  std::vector<std::string> sceneCalls;  // BeginScene, EndScene, Clear and Present in their order
};

struct Player {
  int width = 640, height = 480;
  bool headless = false;
  std::vector<std::function<void()>> frames;  // the player's input before each frame, in turn
  size_t next = 0;
  int pumps = 0;
  bool quitWhenDone = false;
  std::vector<DrawnText> texts;
};
Player* g_Player = nullptr;

VideoBackend StandIn() {
  VideoBackend b{};
  b.name = "stand-in window";
  b.init = [](bool) { return true; };
  b.shutdown = [] {};
  b.createWindow = [](const VideoWindowDesc&) { return true; };
  b.destroyWindow = [] {};
  b.hasWindow = [] { return true; };
  b.setCaption = [](const char*) {};
  b.getClientSize = [](int* w, int* h) { *w = g_Player->width, *h = g_Player->height; };
  b.getClientPosition = [](int* x, int* y) { *x = *y = 0; };
  b.setClientPosition = [](int, int) {};
  b.setClientSize = [](int, int) {};
  b.getFrameExtents = [](int* l, int* t, int* r, int* bottom) { *l = *t = *r = *bottom = 0; };
  b.setFullScreen = [](bool, int, int) {};
  b.setWindowed = [](bool, bool) {};
  b.showWindow = [] {};
  b.raiseWindow = [] {};
  b.setCursor = [](int) {};
  b.warpMouse = [](int, int) {};
  b.setMinMaxSize = [](int, int, int, int) {};
  b.displayCount = [] { return 1; };
  b.displayInfo = [](int, VideoDisplayInfo* out) {
    out->x = out->y = 0;
    out->width = 1920, out->height = 1080;
    out->bitsPerPixel = 32, out->refreshRate = 60, out->interlaced = false;
    return true;
  };
  b.pumpEvents = [](VideoEventHandler handler, void* user) {
    Player& p = *g_Player;
    ++p.pumps;
    if (p.next < p.frames.size()) {
      p.frames[p.next++]();
    } else if (p.quitWhenDone) {
      handler(VideoEvent{VEV_QUIT}, user);
    } else {
      ADD_FAILURE() << "the modal asked for a frame the player has no input for";
      Input_OnKeyDown(27, false);  // Escape, so the run ends
    }
  };
  b.showMessageBox = [](const char*, const char*) {};
  b.showErrorDialog = [](const char*, const char*, bool) { return -1; };
  b.createDevice = [](const VideoPresentParams&, VideoDeviceCaps*) -> VideoDevice* { return nullptr; };
  b.destroyDevice = [](VideoDevice*) {};
  b.isHeadless = [] { return g_Player->headless; };
  return b;
}

void CaptureText(float x, float y, const char* text, float, float) {
  g_Player->texts.push_back({x, y, text, F_DrawGetColour() & 0xFFFFFFu});
}

// A run on the recording device (which draws nothing of its own between the test's calls) with the
// stand-in window in front of it and the text layer recorded.
class DialogModalRun : public ::testing::Test {
 protected:
  TestHost host;
  Player player;
  VideoBackend backend = StandIn();
  const VideoBackend* saved = nullptr;
  bool savedExists = false, savedQuit = false;
  void (*savedText)(float, float, const char*, float, float) = nullptr;

  void SetUp() override {
    TestGame game;
    game.AddObject("oNothing");
    game.AddRoom("rRoom");
    ASSERT_TRUE(host.Start(game));
    g_Player = &player;
    saved = Video_Backend();
    Video_InstallBackend(&backend);
    savedExists = g_MainWindow.exists;
    savedQuit = g_MainWindow.quitRequested;
    g_MainWindow.exists = true;
    g_MainWindow.quitRequested = false;
    savedText = g_DrawAssets.textDraw;
    g_DrawAssets.textDraw = CaptureText;
    GraphicsFlush();
    host.Device().ClearCalls();
  }
  void TearDown() override {
    g_DrawAssets.textDraw = savedText;
    g_MainWindow.exists = savedExists;
    g_MainWindow.quitRequested = savedQuit;
    Video_InstallBackend(saved);
    g_Player = nullptr;
  }

  // Runs the modal; the frames it drew, one for each frame of the player's input.
  std::vector<Frame> Run(const DialogQuery& query, DialogAnswer* answer, bool* opened = nullptr) {
    std::vector<Frame> frames;
    std::vector<std::function<void()>> inputs = player.frames;
    player.frames.clear();
    // Each frame's input, then what the frame after it drew is collected at the next pump.
    for (size_t i = 0; i < inputs.size(); ++i) {
      player.frames.push_back([this, &frames, input = inputs[i], i] {
        if (i > 0) frames.push_back(Collect());
        input();
      });
    }
    const bool ran = DialogModal_Run(query, answer);
    if (opened) *opened = ran;
    if (!inputs.empty()) frames.push_back(Collect());
    return frames;
  }

  Frame Collect() {
    Frame f;
    f.texts.swap(player.texts);
    for (const RecordedCall* call : host.Device().Find("Clear")) f.clears.push_back(static_cast<uint32_t>(call->args[1]));
    f.presents = host.Device().Find("Present").size();
    for (const RecordedCall& call : host.Device().calls)
      if (call.op == "BeginScene" || call.op == "EndScene" || call.op == "Clear" || call.op == "Present")
        f.sceneCalls.push_back(call.op);
    const float ox = g_PrimitiveOffset[0], oy = g_PrimitiveOffset[1];
    for (const RecordedCall& call : host.Device().calls) {
      if (call.op != "DrawUser") continue;
      const size_t stride = static_cast<size_t>(call.args[2]);
      std::vector<Vertex16> v;
      for (size_t at = 0; stride >= 16 && at + stride <= call.data.size(); at += stride) {
        Vertex16 one{};
        std::memcpy(&one, call.data.data() + at, 16);
        v.push_back(one);
      }
      if (call.args[0] == PR_TRIANGLELIST) {
        // A filled rectangle: its corner and the far corner, which carries the offset.
        for (size_t k = 0; k + 6 <= v.size(); k += 6)
          f.rects.push_back({v[k].x, v[k].y, v[k + 2].x - ox, v[k + 2].y - oy, v[k].colour, false});
      } else if (call.args[0] == PR_LINESTRIP && v.size() == 5) {
        f.rects.push_back({v[0].x - ox, v[0].y - oy, v[2].x - ox, v[2].y - oy, v[0].colour, true});
      }
    }
    host.Device().ClearCalls();
    return f;
  }
};

const DrawnText* FindText(const Frame& f, const std::string& text) {
  for (const DrawnText& t : f.texts)
    if (t.text == text) return &t;
  return nullptr;
}
std::string Texts(const Frame& f) {
  std::string out;
  for (const DrawnText& t : f.texts) out += "[" + t.text + " at " + std::to_string(t.x) + "," + std::to_string(t.y) + "] ";
  return out;
}
std::vector<DrawnRect> Outlines(const Frame& f) {
  std::vector<DrawnRect> out;
  for (const DrawnRect& r : f.rects)
    if (r.outline) out.push_back(r);
  return out;
}
std::vector<DrawnRect> Filled(const Frame& f) {
  std::vector<DrawnRect> out;
  for (const DrawnRect& r : f.rects)
    if (!r.outline) out.push_back(r);
  return out;
}

void ExpectRect(const DrawnRect& r, float left, float top, float right, float bottom, uint32_t colour) {
  EXPECT_FLOAT_EQ(r.left, left);
  EXPECT_FLOAT_EQ(r.top, top);
  EXPECT_FLOAT_EQ(r.right, right);
  EXPECT_FLOAT_EQ(r.bottom, bottom);
  EXPECT_EQ(r.colour, colour) << std::hex << r.colour;
}

void ExpectText(const Frame& f, const std::string& text, float x, float y, uint32_t colour) {
  const DrawnText* t = FindText(f, text);
  ASSERT_NE(t, nullptr) << text << " not among " << Texts(f);
  EXPECT_FLOAT_EQ(t->x, x) << text;
  EXPECT_FLOAT_EQ(t->y, y) << text;
  EXPECT_EQ(t->colour, colour) << text << std::hex << " " << t->colour;
}

// In a 640 x 480 window the box is 500 wide, centred, its top 80 above the middle: left 70, top 160.
TEST_F(DialogModalRun, ALineOfTextIsTypedErasedAndAcceptedFrameByFrame) {
  DialogQuery query;
  query.kind = DialogKind::Input;
  query.caption = "Title";
  query.text = "Your name?";
  query.defaultText = "ab";
  player.frames = {
      [] {
        Input_OnChar('c');
        Input_OnChar(0xE9);  // é, two bytes of UTF-8
      },
      [] { Input_OnKeyDown(8, false); },  // Backspace takes the whole é
      [] { Input_OnKeyDown(13, false); },
  };
  F_DrawSetColour(0x123456);
  DialogAnswer answer;
  bool opened = false;
  const std::vector<Frame> frames = Run(query, &answer, &opened);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(answer.accepted);
  EXPECT_EQ("abc", answer.text);
  EXPECT_EQ(3, player.pumps);
  EXPECT_EQ(0x123456u, F_DrawGetColour() & 0xFFFFFFu) << "the script's colour is given back";
  ASSERT_EQ(frames.size(), 3u);
  for (const Frame& each : frames) EXPECT_EQ(each.presents, 1u);

  const Frame& f = frames[0];
  ASSERT_EQ(f.clears.size(), 1u);
  EXPECT_EQ(f.clears[0] & 0xFFFFFFu, 0x202020u);
  ExpectText(f, "Title", 80, 168, 0xFFFFFF);
  ExpectText(f, "Your name?", 80, 192, 0xFFFFFF);
  ExpectText(f, "abc\xC3\xA9", 84, 218, 0xFFFFFF);
  ExpectText(f, "Return: OK    Escape: Cancel", 80, 296, 0xC0C0C0);
  EXPECT_EQ(FindText(f, "Username"), nullptr);
  EXPECT_EQ(FindText(f, "Password"), nullptr);
  EXPECT_EQ(f.texts.size(), 4u) << Texts(f);
  const std::vector<DrawnRect> filled = Filled(f), outlines = Outlines(f);
  ASSERT_EQ(filled.size(), 1u);
  ExpectRect(filled[0], 70, 160, 570, 320, 0xFF3C3C3C);
  ASSERT_EQ(outlines.size(), 1u);
  ExpectRect(outlines[0], 80, 216, 560, 236, 0xFFFFFFFF);  // the one field has the focus

  ExpectText(frames[1], "abc", 84, 218, 0xFFFFFF);
  ExpectText(frames[2], "abc", 84, 218, 0xFFFFFF);  // the frame of the Return still shows the answer
}

// A narrow window: the box is the window less ten each side.
TEST_F(DialogModalRun, ABoxInANarrowWindowKeepsTenPixelsEachSide) {
  for (const int width : {519, 520}) {
    SCOPED_TRACE(width);
    player.width = width;
    player.height = 300;
    player.next = 0;
    player.frames = {[] { Input_OnKeyDown(27, false); }};
    DialogQuery query;
    query.kind = DialogKind::Input;
    DialogAnswer answer;
    answer.text = "left alone";
    const std::vector<Frame> frames = Run(query, &answer);
    EXPECT_FALSE(answer.accepted);
    EXPECT_EQ("left alone", answer.text);
    ASSERT_EQ(frames.size(), 1u);
    const std::vector<DrawnRect> filled = Filled(frames[0]);
    ASSERT_EQ(filled.size(), 1u);
    const float box = width < 520 ? width - 20.0f : 500.0f, left = (width - box) / 2;
    ExpectRect(filled[0], left, 70, left + box, 230, 0xFF3C3C3C);
    // Neither caption nor text given: both lines are drawn empty.
    ExpectText(frames[0], "", left + 10, 78, 0xFFFFFF);
  }
}

// The login's two fields: the user name with its label, the password behind it as a block per
// character, Tab moving the focus (drawn white, the other grey) and each field's typing its own.
TEST_F(DialogModalRun, ALoginHasItsLabelsItsMaskedPasswordAndTheFocusMovesWithTab) {
  DialogQuery query;
  query.kind = DialogKind::Login;
  query.caption = "Sign in";
  query.defaultText = "ann";
  query.password = "pw";
  player.frames = {
      [] { Input_OnChar('e'); },
      [] { Input_OnKeyDown(9, false); },
      [] { Input_OnChar('x'); },
      [] { Input_OnKeyDown(13, false); },
  };
  DialogAnswer answer;
  const std::vector<Frame> frames = Run(query, &answer);
  EXPECT_TRUE(answer.accepted);
  EXPECT_EQ("anne", answer.text);
  EXPECT_EQ("pwx", answer.password);
  ASSERT_EQ(frames.size(), 4u);

  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    const Frame& f = frames[i];
    const bool firstFocused = i == 0;
    ExpectText(f, "Sign in", 80, 168, 0xFFFFFF);
    ExpectText(f, "Username", 80, 192, 0xFFFFFF);
    ExpectText(f, "Password", 80, 244, 0xFFFFFF);
    ExpectText(f, "anne", 174, 218, firstFocused ? 0xFFFFFF : 0x808080);
    for (const DrawnText& t : f.texts) EXPECT_EQ(t.text.find("pw"), std::string::npos) << "the password shows";
    const std::vector<DrawnRect> outlines = Outlines(f);
    ASSERT_EQ(outlines.size(), 2u);
    ExpectRect(outlines[0], 170, 216, 560, 236, firstFocused ? 0xFFFFFFFF : 0xFF808080);
    ExpectRect(outlines[1], 170, 246, 560, 266, firstFocused ? 0xFF808080 : 0xFFFFFFFF);
    // The box, then one block per character of the password, eight apart.
    const std::vector<DrawnRect> filled = Filled(f);
    const size_t blocks = i < 2 ? 2 : 3;
    ASSERT_EQ(filled.size(), 1 + blocks);
    for (size_t k = 0; k < blocks; ++k) {
      const float x = 174 + 8.0f * k;
      ExpectRect(filled[1 + k], x, 251, x + 5, 260, firstFocused ? 0xFF808080 : 0xFFFFFFFF);
    }
  }
}

// Without a text layer a field still shows one block per character (up to sixty), unmasked text too.
TEST_F(DialogModalRun, WithoutATextLayerEachCharacterIsABlockUpToSixty) {
  g_DrawAssets.textDraw = nullptr;
  for (const size_t length : {3u, 60u, 61u}) {
    SCOPED_TRACE(length);
    player.next = 0;
    player.frames = {[] { Input_OnKeyDown(27, false); }};
    const std::string typed(length, 'z');
    DialogQuery query;
    query.kind = DialogKind::Input;
    query.defaultText = typed.c_str();
    DialogAnswer answer;
    const std::vector<Frame> frames = Run(query, &answer);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].texts.empty());
    const std::vector<DrawnRect> filled = Filled(frames[0]);
    ASSERT_EQ(filled.size(), 1 + std::min<size_t>(length, 60));
    ExpectRect(filled[1], 84, 221, 89, 230, 0xFFFFFFFF);
    ExpectRect(filled.back(), 84 + 8.0f * (filled.size() - 2), 221, 89 + 8.0f * (filled.size() - 2), 230, 0xFFFFFFFF);
  }
}

// Asked from inside the step's frame, the modal closes that frame for its own and opens it again.
TEST_F(DialogModalRun, AFrameOpenWhenAskedIsOpenAgainAfterwards) {
  ASSERT_TRUE(Start_Frame());
  ASSERT_EQ(g_Display.sceneDepth, 1);
  player.frames = {[] { Input_OnKeyDown(13, false); }};
  DialogQuery query;
  query.kind = DialogKind::Input;
  DialogAnswer answer;
  const std::vector<Frame> frames = Run(query, &answer);
  EXPECT_TRUE(answer.accepted);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].presents, 1u) << "the modal's own frame is shown";
  EXPECT_EQ(frames[0].clears.size(), 1u);
  EXPECT_EQ(g_Display.sceneDepth, 1) << "the step's frame begun again";
  // The step's frame closed unshown before the modal's own begins; the modal's shown; the step's
  // begun again.
  const std::vector<std::string> want = {"EndScene", "BeginScene", "Clear", "EndScene", "Present", "BeginScene"};
  EXPECT_EQ(frames[0].sceneCalls, want);
  End_Frame(false);
  EXPECT_EQ(g_Display.sceneDepth, 0);
}

// Closing the window cancels: the answer is not accepted, whatever was typed.
TEST_F(DialogModalRun, ClosingTheWindowCancels) {
  player.frames = {[] { Input_OnChar('q'); }};
  player.quitWhenDone = true;
  DialogQuery query;
  query.kind = DialogKind::Input;
  DialogAnswer answer;
  bool opened = false;
  Run(query, &answer, &opened);
  EXPECT_TRUE(opened);
  EXPECT_FALSE(answer.accepted);
  EXPECT_EQ("", answer.text);
  EXPECT_EQ(2, player.pumps);
}

// No window, a headless back end or no device: the modal does not open and draws nothing.
TEST_F(DialogModalRun, ItDoesNotOpenWithoutAWindowADisplayOrADevice) {
  for (const int missing : {0, 1, 2}) {
    SCOPED_TRACE(missing);
    g_MainWindow.exists = missing != 0;
    player.headless = missing == 1;
    if (missing == 2) Video_SetDevice(nullptr);
    DialogQuery query;
    query.kind = DialogKind::Input;
    DialogAnswer answer;
    bool opened = true;
    Run(query, &answer, &opened);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(answer.accepted);
    EXPECT_EQ(player.pumps, 0);
    if (missing == 2) Video_SetDevice(&host.Device());
    g_MainWindow.exists = true;
    player.headless = false;
  }
  EXPECT_TRUE(host.Device().Find("DrawUser").empty());
}

}  // namespace dialog_modal_test
