// Virtual buttons: their configuration in the options file, touches that press keys and mouse
// buttons, every record of the table able to be pressed, and their block in saved games.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "graphics/display_device.h"
#include "graphics/gui_space.h"
#include "graphics/render_core.h"
#include "graphics/vertex_forms.h"
#include "input/input_state.h"
#include "input/virtual_buttons.h"
#include "io/buffer.h"
#include "io/ini_file.h"
#include "platform/video/recording/recording_device.h"
#include "support/test_host.h"

namespace {

// A started game supplies the key and mouse constants; the GUI space is the window's pixels.
class VirtualButtons : public testing::Test {
 protected:
  void SetUp() override {
    game_.AddRoom("rRoom");
    ASSERT_TRUE(host_.Start(game_));
    std::memcpy(savedInverse_, g_GUIInverse, sizeof savedInverse_);
    std::memset(g_GUIInverse, 0, sizeof g_GUIInverse);
    g_GUIInverse[0] = g_GUIInverse[5] = g_GUIInverse[10] = g_GUIInverse[15] = 1.0f;
    Input_Init();
    Input_StartStep();
  }
  void TearDown() override {
    std::memcpy(g_GUIInverse, savedInverse_, sizeof savedInverse_);
    host_.End();
  }
  // One step with the pointer down at (x, y), or up.
  static void Step(bool down, int x = 0, int y = 0) {
    g_Input.pointers[0] = PointerRecord{down ? 0x80000003u : 0u, x, y, 0, 0};
    Input_StartStep();
  }
  static void Configure(const char* text) {
    CIniFile ini;
    ini.ParseText(text);
    VirtualButtons_ReadConfig(&ini);
  }

  TestGame game_;
  TestHost host_;
  float savedInverse_[16];
};

TEST_F(VirtualButtons, TheOptionsFileConfiguresKeysAndMouseButtons) {
  Configure(
      "[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=4\nTEXTURE=pad\n"
      "[IO_BUTTON_0]\nX=10\nY=20\nW=30\nH=40\nU=5\nV=6\nKEY=VK_SPACE\n"
      "[IO_BUTTON_1]\nKEY=a\n"
      "[IO_BUTTON_2]\nKEY=MB_LEFT\nBUTTON=MB_RIGHT\n"
      "[IO_BUTTON_3]\nKEY=VK_NOSUCHKEY\nBUTTON=left\n");
  struct Expected {
    int x, y, right, bottom, u, v, key, mouse;
  };
  const Expected expected[] = {
      {10, 20, 40, 60, 5, 6, 32, 0}, {0, 0, 0, 0, 0, 0, 97, 0}, {0, 0, 0, 0, 0, 0, 0, 2}, {0, 0, 0, 0, 0, 0, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    const VirtualButton* b = VirtualButtons_Get(i);
    ASSERT_NE(nullptr, b);
    const Expected& e = expected[i];
    EXPECT_EQ(VIRTUAL_BUTTON_IN_USE, b->flags) << i;
    EXPECT_EQ(i, b->index);
    EXPECT_EQ((std::vector<int>{e.x, e.y, e.right, e.bottom, e.u, e.v, e.key, e.mouse}),
              (std::vector<int>{b->x, b->y, b->right, b->bottom, b->u, b->v, b->key, b->mouseButton}))
        << i;
  }
  EXPECT_STREQ("pad", VirtualButtons_TextureName());
  EXPECT_EQ(4, VirtualButtons_FindFree());
}

TEST_F(VirtualButtons, ATouchPressesThenHoldsThenReleasesItsKey) {
  Configure(
      "[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=2\n[IO_BUTTON_0]\nX=10\nY=10\nW=20\nH=20\nKEY=VK_SPACE\n"
      "[IO_BUTTON_1]\nX=100\nY=10\nW=20\nH=20\nBUTTON=MB_MIDDLE\n");
  Step(true, 15, 29);
  EXPECT_TRUE(Input_KeyPressed(32));
  EXPECT_FALSE(Input_KeyDown(32));
  EXPECT_EQ(0u, g_Input.pointers[0].flags);  // the pointer was consumed
  Step(true, 15, 29);
  EXPECT_FALSE(Input_KeyPressed(32));
  EXPECT_TRUE(Input_KeyDown(32));
  Step(false);
  EXPECT_TRUE(Input_KeyReleased(32));
  Step(true, 30, 10);  // the right edge is outside
  EXPECT_FALSE(Input_KeyPressed(32));
  Step(true, 119, 10);
  EXPECT_TRUE(Input_MouseButtonPressed(3, 0));
}

TEST_F(VirtualButtons, EveryRecordOfTheTableCanBePressed) {
  for (int i = 0; i < VIRTUAL_BUTTON_COUNT; ++i) {
    VirtualButton* b = VirtualButtons_Get(i);
    ASSERT_NE(nullptr, b);
    *b = VirtualButton{VIRTUAL_BUTTON_IN_USE,
                       static_cast<int16_t>(i),
                       i * 10,
                       0,
                       i * 10 + 10,
                       10,
                       10,
                       10,
                       0,
                       0,
                       i < 100 ? 0 : 100 + (i - 100),
                       1};
  }
  for (int i : {0, 31, 32, 63, 64, 100, 127}) {
    Step(false);
    Step(true, i * 10 + 5, 5);
    if (i < 100)
      EXPECT_TRUE(Input_MouseButtonPressed(1, 0)) << i;
    else
      EXPECT_TRUE(Input_KeyPressed(100 + (i - 100))) << i;
  }
}

TEST_F(VirtualButtons, AButtonConfiguredAtStartLastsUntilTheFirstRoomEnds) {
  Configure("[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=1\n[IO_BUTTON_0]\nW=5\nH=5\nKEY=Q\n");
  ASSERT_EQ(VIRTUAL_BUTTON_IN_USE, VirtualButtons_Get(0)->flags);
  VirtualButtons_Reset();
  Step(true, 1, 1);
  EXPECT_FALSE(Input_KeyPressed('Q'));
}

TEST_F(VirtualButtons, TheSavedBlockRoundTripsAndAnotherTagChangesNothing) {
  Configure("[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=1\n[IO_BUTTON_0]\nX=1\nY=2\nW=3\nH=4\nKEY=Z\n");
  VirtualButtons_Get(0)->flags = VIRTUAL_BUTTON_IN_USE | VIRTUAL_BUTTON_VISIBLE;
  IBuffer saved;
  VirtualButtons_Save(&saved);
  EXPECT_EQ(8 + VIRTUAL_BUTTON_COUNT * (4 + 40), saved.Seek(1, 0));
  VirtualButtons_Reset();
  saved.Seek(0, 0);
  ASSERT_TRUE(VirtualButtons_Load(&saved));
  const VirtualButton* b = VirtualButtons_Get(0);
  EXPECT_EQ(VIRTUAL_BUTTON_IN_USE | VIRTUAL_BUTTON_VISIBLE, b->flags);
  EXPECT_EQ((std::vector<int>{1, 2, 4, 6, 'Z'}), (std::vector<int>{b->x, b->y, b->right, b->bottom, b->key}));

  IBuffer other;
  ScriptValue v;
  ScriptValue_InitReal(&v, 852);
  other.Write(BufferDataType::S32, &v);
  other.Seek(0, 0);
  VirtualButtons_Reset();
  EXPECT_FALSE(VirtualButtons_Load(&other));
  EXPECT_EQ(0, VirtualButtons_Get(0)->flags);
  EXPECT_EQ(VIRTUAL_BUTTON_COUNT, VirtualButtons_Count());
}

TEST_F(VirtualButtons, ABlockCountingMoreRecordsThanTheTableHoldsReadsOnlyTheTable) {
  IBuffer block;
  ScriptValue v;
  for (double word : {851.0, 100000.0}) {
    ScriptValue_InitReal(&v, word);
    block.Write(BufferDataType::S32, &v);
  }
  block.Seek(0, 0);
  ASSERT_TRUE(VirtualButtons_Load(&block));
  EXPECT_EQ(VIRTUAL_BUTTON_COUNT, VirtualButtons_Count());
  EXPECT_EQ(nullptr, VirtualButtons_Get(VIRTUAL_BUTTON_COUNT));
}

}  // namespace

namespace {

// What the recording device was handed since the last look: the triangles' corners and colours.
struct Corner {
  float x, y;
  uint32_t colour;
};
std::vector<Corner> DrawnTriangles(TestHost& host) {
  GraphicsFlush();
  std::vector<Corner> out;
  for (const RecordedCall* call : host.Device().Find("DrawUser")) {
    if (call->args[0] != PR_TRIANGLELIST) continue;
    const size_t stride = static_cast<size_t>(call->args[2]);
    for (size_t at = 0; stride >= 16 && at + stride <= call->data.size(); at += stride) {
      Vertex16 v{};
      std::memcpy(&v, call->data.data() + at, 16);
      out.push_back({v.x, v.y, v.colour});
    }
  }
  host.Device().ClearCalls();
  return out;
}

// A visible button is drawn as two white triangles over its rectangle, taken from the GUI's space
// to the window's (the back buffer's own when the GUI has no size); a hidden one draws nothing, and
// with none visible nothing is drawn at all.
TEST_F(VirtualButtons, AVisibleButtonIsDrawnAsTwoWhiteTrianglesOverItsRectangle) {
  Configure(
      "[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=2\n"
      "[IO_BUTTON_0]\nX=10\nY=20\nW=30\nH=40\nKEY=a\n"
      "[IO_BUTTON_1]\nX=100\nY=100\nW=5\nH=5\nKEY=b\n");
  const GUISettings savedGui = g_GUI;
  DrawnTriangles(host_);
  VirtualButtons_Render();
  EXPECT_TRUE(DrawnTriangles(host_).empty());
  VirtualButton* b = VirtualButtons_Get(0);
  ASSERT_NE(b, nullptr);
  b->flags = static_cast<int16_t>(b->flags | VIRTUAL_BUTTON_VISIBLE);
  const float w = static_cast<float>(g_Display.backBufferWidth), h = static_cast<float>(g_Display.backBufferHeight);
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  // The GUI's size as the back buffer's (none of its own), half of it, twice it, and half as wide
  // only, so each axis keeps its own scale.
  const std::pair<float, float> scales[] = {{1, 1}, {2, 2}, {0.5f, 0.5f}, {2, 1}};
  for (const auto& [sx, sy] : scales) {
    SCOPED_TRACE(std::to_string(sx) + " " + std::to_string(sy));
    const bool own = sx != 1 || sy != 1;
    g_GUI.width = own ? w / sx : -1;
    g_GUI.height = own ? h / sy : -1;
    VirtualButtons_Render();
    const std::vector<Corner> drawn = DrawnTriangles(host_);
    const float x1 = 10 * sx, y1 = 20 * sy, x2 = 40 * sx, y2 = 60 * sy;
    const float want[6][2] = {{x1, y1}, {x2, y1}, {x1, y2}, {x2, y1}, {x2, y2}, {x1, y2}};
    ASSERT_EQ(drawn.size(), 6u);
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(want[i][0], drawn[static_cast<size_t>(i)].x, 1e-3) << i;
      EXPECT_NEAR(want[i][1], drawn[static_cast<size_t>(i)].y, 1e-3) << i;
      EXPECT_EQ(0xFFFFFFFFu, drawn[static_cast<size_t>(i)].colour) << i;
    }
  }
  g_GUI = savedGui;
}

}  // namespace
