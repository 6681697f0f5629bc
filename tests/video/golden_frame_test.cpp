// Frames drawn through the graphics layer on the OpenGL device (off-screen, software
// renderer) and compared pixel by pixel with what the drawing must give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include <cstdint>

#include "graphics/device_texture.h"
#include "graphics/display_device.h"
#include "graphics/draw_state.h"
#include "graphics/frame.h"
#include "graphics/gpu_state.h"
#include "graphics/window.h"
#include "graphics/matrix.h"
#include "graphics/render_core.h"
#include "graphics/transform.h"
#include "graphics/window_screen.h"
#include "core/memory_manager.h"
#include "golden_frame_fixture.h"

namespace {
struct V16 {
  float x, y, z;
  uint32_t colour;
};
struct V24 {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

#define REQUIRE_FRAME() REQUIRE_GOLDEN_FRAME()

class GoldenFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_FRAME();
    ASSERT_TRUE(Start_Frame());
    GR_SetBlendMode(0);
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, 7);
  }
  void TearDown() override {
    if (GoldenFrame_Ready()) End_Frame(false);
  }
  // The back buffer, blue-green-red-alpha words.
  std::vector<uint32_t> Frame() { return GoldenFrame_Read(); }
  static void Quad(CTexture* t, float x0, float y0, float x1, float y1, uint32_t colour) {
    V24* v = static_cast<V24*>(GR_Batch_Reserve(VPT_TRIANGLELIST, t, 24, 6));
    ASSERT_NE(v, nullptr);
    const V24 tl{x0, y0, 0, colour, 0, 0}, tr{x1, y0, 0, colour, 1, 0}, br{x1, y1, 0, colour, 1, 1},
        bl{x0, y1, 0, colour, 0, 1};
    v[0] = tl, v[1] = tr, v[2] = br, v[3] = br, v[4] = bl, v[5] = tl;
  }
};

int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

void ExpectNear(uint32_t actual, const int expected[4], int tolerance, const char* what) {
  static const int kShift[4] = {16, 8, 0, 24};  // r, g, b, a
  for (int c = 0; c < 4; ++c)
    EXPECT_LE(std::abs(Channel(actual, kShift[c]) - expected[c]), tolerance)
        << what << " channel " << "rgba"[c] << ": got " << Channel(actual, kShift[c]) << ", want " << expected[c];
}

TEST_F(GoldenFrame, ColouredTrianglesFillExactlyTheirPixels) {
  // Two triangles forming the rectangle x 4..20, y 2..10 in red, and one green triangle.
  V16* v = static_cast<V16*>(GR_Batch_Reserve(VPT_TRIANGLELIST, nullptr, 16, 9));
  ASSERT_NE(v, nullptr);
  const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u;
  const V16 verts[9] = {{4, 2, 0, red},   {20, 2, 0, red},   {20, 10, 0, red},  {20, 10, 0, red}, {4, 10, 0, red},
                        {4, 2, 0, red},   {30, 30, 0, green}, {50, 30, 0, green}, {30, 50, 0, green}};
  std::memcpy(v, verts, sizeof verts);
  const int before = g_DrawCallCount;
  GraphicsFlush();
  EXPECT_EQ(g_DrawCallCount - before, 1);
  std::vector<uint32_t> px = Frame();
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint32_t want = 0xFF000000u;
      if (x >= 4 && x < 20 && y >= 2 && y < 10) want = red;
      // Pixel centres (x + 0.5, y + 0.5) strictly inside the green triangle's legs.
      const float cx = x + 0.5f - 30, cy = y + 0.5f - 30;
      if (cx > 0 && cy > 0 && cx + cy < 20) want = green;
      if (cx > 0 && cy > 0 && std::fabs(cx + cy - 20) < 0.01f) continue;  // on the hypotenuse
      ASSERT_EQ(px[y * 64 + x], want) << "pixel " << x << "," << y;
    }
}

TEST_F(GoldenFrame, LinesCoverTheirRows) {
  V16* v = static_cast<V16*>(GR_Batch_Reserve(VPT_LINELIST, nullptr, 16, 4));
  ASSERT_NE(v, nullptr);
  // A horizontal line through the centres of row 5 and a vertical one through column 40.
  v[0] = V16{2.0f, 5.5f, 0, 0xFF0000FFu};
  v[1] = V16{30.0f, 5.5f, 0, 0xFF0000FFu};
  v[2] = V16{40.5f, 10.0f, 0, 0xFFFFFF00u};
  v[3] = V16{40.5f, 40.0f, 0, 0xFFFFFF00u};
  GraphicsFlush();
  std::vector<uint32_t> px = Frame();
  for (int x = 3; x < 29; ++x) EXPECT_EQ(px[5 * 64 + x], 0xFF0000FFu) << "x " << x;
  EXPECT_EQ(px[4 * 64 + 10], 0xFF000000u);
  EXPECT_EQ(px[6 * 64 + 10], 0xFF000000u);
  for (int y = 11; y < 39; ++y) EXPECT_EQ(px[y * 64 + 40], 0xFFFFFF00u) << "y " << y;
  EXPECT_EQ(px[20 * 64 + 39], 0xFF000000u);
  EXPECT_EQ(px[20 * 64 + 41], 0xFF000000u);
}

TEST_F(GoldenFrame, TexturedQuadSamplesEveryTexelOnce) {
  // A 4 × 4 texture of distinct colours drawn 1:1 at (8, 8): each texel lands on one pixel.
  uint32_t texels[16];
  for (int i = 0; i < 16; ++i)
    texels[i] = 0xFF000000u | static_cast<uint32_t>(i * 16) << 16 | static_cast<uint32_t>(255 - i * 16);
  CTexture* t = GR_D3D_CreateTextureFromPixels(texels, 4, 4, nullptr);
  ASSERT_NE(t, nullptr);
  Quad(t, 8, 8, 12, 12, 0xFFFFFFFFu);
  GraphicsFlush();
  std::vector<uint32_t> px = Frame();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(px[(8 + y) * 64 + 8 + x], texels[y * 4 + x]) << x << "," << y;
  EXPECT_EQ(px[7 * 64 + 8], 0xFF000000u);
  EXPECT_EQ(px[12 * 64 + 12], 0xFF000000u);
  GR_D3D_FreeTexture(t);
}

TEST_F(GoldenFrame, BlendModesGiveTheirFormulas) {
  // Grey background, a half-transparent red texel, drawn once per blend mode side by side.
  GR_D3D_Clear(0xFF808080u, 1.0f, 0, 1);
  const uint32_t texel = 0x80FF0000u;  // alpha 128, red 255
  CTexture* t = GR_D3D_CreateTextureFromPixels(&texel, 1, 1, nullptr);
  ASSERT_NE(t, nullptr);
  for (int mode = 0; mode < 4; ++mode) {
    GR_SetBlendMode(mode);
    Quad(t, mode * 8.0f, 0, mode * 8.0f + 8, 8, 0xFFFFFFFFu);
  }
  GR_SetBlendMode(0);
  GraphicsFlush();
  std::vector<uint32_t> px = Frame();
  const double sa = 128 / 255.0, d = 128 / 255.0;
  auto byte = [](double v) { return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 255)); };
  // Source (1, 0, 0, sa) over destination (d, d, d, 1).
  const int normal[4] = {byte(1 * sa + d * (1 - sa)), byte(d * (1 - sa)), byte(d * (1 - sa)), byte(sa * sa + 1 - sa)};
  const int add[4] = {byte(sa + d), byte(d), byte(d), byte(sa * sa + 1)};
  const int max[4] = {byte(sa + d * 0), byte(d * 1), byte(d * 1), byte(sa * sa + 1 * (1 - sa))};
  const int sub[4] = {byte(d * 0), byte(d), byte(d), byte(1 - sa)};
  ExpectNear(px[4 * 64 + 4], normal, 1, "normal");
  ExpectNear(px[4 * 64 + 12], add, 1, "add");
  ExpectNear(px[4 * 64 + 20], max, 1, "max");
  ExpectNear(px[4 * 64 + 28], sub, 1, "subtract");
  GR_D3D_FreeTexture(t);
}

TEST_F(GoldenFrame, RenderTargetDrawnBackToTheFrame) {
  CTexture* rt = GR_D3D_CreateTexture(16, 16, 2, 6);
  ASSERT_NE(rt, nullptr);
  ASSERT_TRUE(GR_D3D_PushTargets());
  ASSERT_TRUE(GR_D3D_SetRenderTarget(0, rt));
  GR_SetViewport(0, 0, 16, 16);
  GR_SetView(0, 0, 16, 16, 0);
  GR_D3D_Clear(0xFF0000FFu, 1.0f, 0, 7);  // script colour: red
  // A blue block in the target's top-left 4 × 4.
  V16* v = static_cast<V16*>(GR_Batch_Reserve(VPT_TRIANGLESTRIP, nullptr, 16, 4));
  ASSERT_NE(v, nullptr);
  v[0] = V16{0, 0, 0, 0xFF0000FFu};
  v[1] = V16{4, 0, 0, 0xFF0000FFu};
  v[2] = V16{0, 4, 0, 0xFF0000FFu};
  v[3] = V16{4, 4, 0, 0xFF0000FFu};
  GraphicsFlush();
  ASSERT_TRUE(GR_D3D_PopTargets());
  GR_SetViewport(0, 0, 64, 64);
  GR_SetView(0, 0, 64, 64, 0);
  Quad(rt, 32, 32, 48, 48, 0xFFFFFFFFu);
  GraphicsFlush();
  std::vector<uint32_t> px = Frame();
  // The target keeps row 0 at the top: its blue block lands at the quad's top-left.
  EXPECT_EQ(px[32 * 64 + 32], 0xFF0000FFu);
  EXPECT_EQ(px[35 * 64 + 35], 0xFF0000FFu);
  EXPECT_EQ(px[36 * 64 + 36], 0xFFFF0000u);
  EXPECT_EQ(px[47 * 64 + 47], 0xFFFF0000u);
  EXPECT_EQ(px[31 * 64 + 32], 0xFF000000u);
  // The target's own pixels read back the same way.
  uint32_t* own = GR_Surface_ReadPixels(rt, 0, 0, 16, 16);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own[0], 0xFF0000FFu);
  EXPECT_EQ(own[15 * 16 + 15], 0xFFFF0000u);
  MemoryManager_Free(own);
  GR_D3D_FreeTexture(rt);
}

TEST_F(GoldenFrame, DepthTestKeepsTheNearerSquareWhateverTheOrder) {
  auto square = [](float z, uint32_t colour) {
    V16* v = static_cast<V16*>(GR_Batch_Reserve(VPT_TRIANGLELIST, nullptr, 16, 6));
    ASSERT_NE(v, nullptr);
    const V16 a{0, 0, z, colour}, b{16, 0, z, colour}, c{16, 16, z, colour}, d{0, 16, z, colour};
    v[0] = a, v[1] = b, v[2] = c, v[3] = c, v[4] = d, v[5] = a;
  };
  g_GPUState.SetRenderState(GS_ZENABLE, 1);
  square(100, 0xFF00FF00u);   // nearer, drawn first
  square(200, 0xFFFF0000u);   // farther, drawn over it: hidden
  GraphicsFlush();
  g_GPUState.SetRenderState(GS_ZENABLE, 0);
  GraphicsFlush();
  std::vector<uint32_t> px = Frame();
  EXPECT_EQ(px[8 * 64 + 8], 0xFF00FF00u);
}
}  // namespace

// The room pipeline and shaders on the real device.
#include "graphics/room_draw.h"
#include "graphics/room_draw_source.h"
#include "graphics/shader_table.h"
#include "graphics/shapes.h"
#include "graphics/surfaces.h"
#include "graphics/draw_colour.h"
#include "graphics/texture_slots.h"

namespace {
// A 64 × 64 blue room with one instance: a red square in its draw event, a green one in
// its GUI event.
class OneInstanceRoom : public RoomDrawSource {
 public:
  bool HasRoom() override { return true; }
  RoomDrawSettings Settings() override {
    RoomDrawSettings s;
    s.width = s.height = 64;
    s.colour = 0xFF0000;  // blue in script order
    s.showColour = true;
    return s;
  }
  RoomViewState View(int) override { return RoomViewState{}; }
  void SetViewPosition(int, float, float) override {}
  RoomBackgroundState Background(int) override { return RoomBackgroundState{}; }
  int InstanceCount() override { return 1; }
  DrawInstanceState Instance(int) override {
    DrawInstanceState s;
    s.handle = this;
    return s;
  }
  bool HasDrawEvent(void*, int subtype) override { return subtype == DRAW_EV_DRAW || subtype == DRAW_EV_GUI; }
  void PerformDrawEvent(void*, int subtype) override {
    if (subtype == DRAW_EV_DRAW) {
      F_DrawSetColour(0x0000FF);
      GR_Draw_Rectangle(10, 10, 19, 19, false);
    } else {
      F_DrawSetColour(0x00FF00);
      GR_Draw_Rectangle(40, 40, 49, 49, false);
    }
  }
  bool FollowTarget(int, float*, float*) override { return false; }
};

TEST_F(GoldenFrame, ARoomFrameShowsItsInstanceAndGUIThroughTheApplicationSurface) {
  OneInstanceRoom room;
  RoomDraw_SetSource(&room);
  g_RoomDraw = RoomDrawState{};
  g_RoomDraw.appWidth = g_RoomDraw.appHeight = 64;
  DrawRoom();
  GraphicsFlush();
  std::vector<uint32_t> px = Frame();
  RoomDraw_SetSource(nullptr);
  DrawColour_Reset();
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint32_t want = 0xFF0000FFu;  // the room colour
      if (x >= 10 && x < 20 && y >= 10 && y < 20) want = 0xFFFF0000u;
      if (x >= 40 && x < 50 && y >= 40 && y < 50) want = 0xFF00FF00u;
      ASSERT_EQ(px[y * 64 + x], want) << "pixel " << x << "," << y;
    }
  GR_Surface_Free(g_AppSurface.id, true);
}

// A room whose draw event fills the application surface with a pattern that differs in every
// channel from pixel to pixel, so a shift, a blend or a rescale shows.
class PatternRoom : public OneInstanceRoom {
 public:
  static uint32_t Pixel(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
  }
  // Moves what the window pass draws this many pixels right, through the world matrix.
  int postDrawShift = 0;
  bool HasDrawEvent(void*, int subtype) override {
    return subtype == DRAW_EV_DRAW || (subtype == DRAW_EV_POST && postDrawShift != 0);
  }
  void PerformDrawEvent(void*, int subtype) override {
    if (subtype == DRAW_EV_POST) {
      float world[16];
      Matrix_Identity(world);
      world[12] = static_cast<float>(postDrawShift);
      GR_D3D_SetMatrix(MATRIX_WORLD, world);
      return;
    }
    const int w = GR_Surface_GetWidth(g_AppSurface.id), h = GR_Surface_GetHeight(g_AppSurface.id);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y) * w + x] = Pixel(x, y);
    GraphicsFlush();
    GR_Surface_WritePixels(pixels.data(), GR_Texture_Get(GR_Surface_GetTextureSlot(g_AppSurface.id)), 0, 0, w, h);
  }
};

// The application surface reaches the 64 × 64 window pixel for pixel: copied when it has the
// window's size, stretched (nearest texel) or letterboxed when it has not; with linear sampling
// a same-size surface is still exact.
TEST_F(GoldenFrame, TheApplicationSurfaceReachesTheWindowPixelForPixelAtEverySize) {
  const struct {
    int width, height;
    bool letterbox, linear;
    int shift;
  } cases[] = {
      {64, 64, false, false, 0}, {64, 64, false, true, 0}, {64, 64, true, true, 0},
      {32, 32, false, false, 0}, {32, 16, false, false, 0}, {64, 32, true, false, 0},
      {64, 64, false, false, 8},  // the post-draw event moved the window pass's transform
  };
  PatternRoom room;
  RoomDraw_SetSource(&room);
  const bool savedLetterbox = g_Display.letterbox;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.letterbox ? " letterbox" : "")
                                    << (c.linear ? " linear" : "") << " shift " << c.shift);
    room.postDrawShift = c.shift;
    g_RoomDraw = RoomDrawState{};
    g_RoomDraw.appWidth = c.width;
    g_RoomDraw.appHeight = c.height;
    g_Display.letterbox = c.letterbox;
    GR_SetInterpolation(c.linear);
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, 7);
    DrawRoom();
    GraphicsFlush();
    const std::vector<uint32_t> px = Frame();
    // Stretched to fill, or letterboxed: rows 16 to 47 hold the 64 × 32 surface.
    const int top = c.letterbox && c.height < c.width ? (64 - 64 * c.height / c.width) / 2 : 0;
    const int drawnHeight = 64 - 2 * top;
    float identity[16];
    Matrix_Identity(identity);
    GR_D3D_SetMatrix(MATRIX_WORLD, identity);
    for (int y = top; y < top + drawnHeight; ++y)
      for (int x = c.shift; x < 64; ++x) {
        const uint32_t want = PatternRoom::Pixel((x - c.shift) * c.width / 64, (y - top) * c.height / drawnHeight);
        ASSERT_EQ(px[y * 64 + x], want) << "pixel " << x << "," << y;
      }
    GR_Surface_Free(g_AppSurface.id, true);
  }
  GR_SetInterpolation(false);
  g_Display.letterbox = savedLetterbox;
  RoomDraw_SetSource(nullptr);
  g_RoomDraw = RoomDrawState{};
}

TEST_F(GoldenFrame, ASurfaceDrawnIntoItselfThroughAShaderReadsItsOldPixels) {
  const char* vertex = R"(#version 330 core
layout(location = 0) in vec4 in_Position;
layout(location = 3) in vec2 in_TextureCoord;
out vec2 vUV;
void main() {
  vUV = in_TextureCoord;
  gl_Position = vec4(in_Position.x / 32.0 - 1.0, in_Position.y / 32.0 - 1.0, 0.0, 1.0);
}
)";
  const char* fragment = R"(#version 330 core
in vec2 vUV;
uniform sampler2D qf_BaseTexture;
out vec4 fragColour;
void main() { fragColour = texture(qf_BaseTexture, vec2(1.0 - vUV.x, vUV.y)); }
)";
  std::string sources[8];
  sources[2] = vertex;
  sources[3] = fragment;
  const int index = Shader_Add("mirror", 2, sources, {"in_Position", "in_TextureCoord"});
  ASSERT_EQ(Shader_Get(index)->shader.compileError, nullptr);
  const int32_t s = GR_Surface_Create(64, 64, -1);
  ASSERT_TRUE(GR_Surface_SetTarget(0, s));
  GR_Draw_ClearAlpha(0x0000FF, 1);  // red
  F_DrawSetColour(0x00FF00);
  GR_Draw_Rectangle(0, 0, 31, 63, false);  // green left half
  Shader_SetPending(Shader_Get(index));
  Shader_Apply();
  GR_Surface_Draw(s, 0, 0);
  GraphicsFlush();
  Shader_SetPending(nullptr);
  Shader_Apply();
  ASSERT_TRUE(GR_Surface_ResetTarget());
  uint32_t* px = GR_Surface_ReadRect(s, 0, 0, 64, 64);
  ASSERT_NE(px, nullptr);
  // The mirror of the old picture: red on the left, green on the right, in every row.
  for (int y = 0; y < 64; y += 7) {
    EXPECT_EQ(px[y * 64 + 5], 0xFFFF0000u) << y;
    EXPECT_EQ(px[y * 64 + 58], 0xFF00FF00u) << y;
  }
  MemoryManager_Free(px);
  GR_Surface_Free(s, true);
  Shader_FreeAll();
  DrawColour_Reset();
}
}  // namespace
