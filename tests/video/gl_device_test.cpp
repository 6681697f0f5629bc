#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <cstdint>

#include "gl_fixture.h"
#include "platform/video/gl/gl_device.h"

namespace {
struct ColouredVertex {
  float x, y, z;
  uint32_t colour;
};

// The back buffer cleared to black under the pixel projection, for flat opaque untextured triangles
// drawn both ways round.
void StartFlatOpaqueDrawing(VideoDevice* dev, uint32_t clearFlags = VCLEAR_TARGET) {
  dev->SetRenderTarget(0, nullptr);
  GLTest_SetPixelProjection(dev, 64, 64);
  dev->Clear(clearFlags, 0xFF000000u, 1.0f, 0);
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  dev->SetTexture(0, nullptr);
}

TEST(GLDevice, ClearFillsTheViewportOnly) {
  GLTEST_REQUIRE_DEVICE(dev);
  dev->SetRenderTarget(0, nullptr);
  dev->SetViewport(0, 0, 64, 64, 0, 1);
  dev->Clear(VCLEAR_TARGET, 0xFF102030u, 1.0f, 0);
  dev->SetViewport(8, 4, 16, 8, 0, 1);
  dev->Clear(VCLEAR_TARGET, 0x80FF0000u, 1.0f, 0);
  std::vector<uint32_t> px = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
  EXPECT_EQ(px[4 * 64 + 8], 0x80FF0000u);      // viewport's top-left pixel (row 4 from the top)
  EXPECT_EQ(px[11 * 64 + 23], 0x80FF0000u);    // its bottom-right
  EXPECT_EQ(px[3 * 64 + 8], 0xFF102030u);      // just above
  EXPECT_EQ(px[4 * 64 + 24], 0xFF102030u);     // just right
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// Draws in a row keep their own vertices, whether each fits into what is left of the store the
// device streams them through, needs a store larger than usual, or finds the store full: each
// square is drawn after a run of empty triangles that takes up room.
TEST(GLDevice, DrawsInARowEachDrawTheirOwnVerticesHoweverTheStoreFills) {
  GLTEST_REQUIRE_DEVICE(dev);
  StartFlatOpaqueDrawing(dev);
  struct Square {
    int x, y;
    uint32_t colour;
    int emptyTriangles;  // drawn before the square in the same draw, all at one point
  };
  const Square squares[] = {
      {0, 0, 0xFFFF0000u, 0},        {16, 0, 0xFF00FF00u, 24000},  // more than a whole store
      {32, 0, 0xFF0000FFu, 0},       {48, 0, 0xFFFFFFFFu, 10000},  // then most of a fresh one
      {0, 16, 0xFFFFFF00u, 14000},   {16, 16, 0xFF00FFFFu, 0},     // which it outgrows
      {32, 16, 0xFFFF00FFu, 1},      {48, 16, 0xFF808080u, 3},
  };
  for (const Square& q : squares) {
    std::vector<ColouredVertex> v(static_cast<size_t>(q.emptyTriangles) * 3, ColouredVertex{1, 1, 0, 0xFFFFFFFFu});
    const float x0 = float(q.x), y0 = float(q.y), x1 = x0 + 16, y1 = y0 + 16;
    for (const auto& corner : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x1, y1}, {x0, y1}, {x0, y0}})
      v.push_back(ColouredVertex{corner.first, corner.second, 0, q.colour});
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, static_cast<int>(v.size() / 3), v.data(), *Video_LayoutForCode(0x42)));
  }
  std::vector<uint32_t> px = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
  for (const Square& q : squares)
    for (int y = q.y; y < q.y + 16; ++y)
      for (int x = q.x; x < q.x + 16; ++x) ASSERT_EQ(px[size_t(y) * 64 + x], q.colour) << x << "," << y;
  for (int y = 32; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(px[size_t(y) * 64 + x], 0xFF000000u) << x << "," << y;
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// Draws in a row whose vertices differ in size each land on their own vertices, wherever the last
// draw left the store, and a draw whose layout has no colour reads white, whether the draw before
// had one or not: a table of squares in turn with a colour, without one and pre-transformed.
TEST(GLDevice, DrawsOfEveryVertexSizeInARowDrawTheirOwnVerticesAndLackingColourReadsWhite) {
  GLTEST_REQUIRE_DEVICE(dev);
  StartFlatOpaqueDrawing(dev);
  struct Square {
    uint32_t code;    // 0x42 position and colour, 0x2 position alone, 0x44 pre-transformed with colour
    uint32_t colour;  // given to the vertices that have a colour; the one drawn otherwise
  };
  const Square squares[] = {
      {0x42, 0xFFFF0000u}, {0x2, 0xFFFFFFFFu},  {0x44, 0xFF00FF00u}, {0x2, 0xFFFFFFFFu},
      {0x42, 0xFF0000FFu}, {0x44, 0xFFFFFF00u}, {0x2, 0xFFFFFFFFu},  {0x42, 0xFFFF00FFu},
  };
  for (size_t i = 0; i < std::size(squares); ++i) {
    const Square& q = squares[i];
    const VideoVertexLayout& layout = *Video_LayoutForCode(q.code);
    const float x0 = float(i % 4 * 16), y0 = float(i / 4 * 16), x1 = x0 + 16, y1 = y0 + 16;
    std::vector<uint8_t> bytes;
    for (const auto& corner : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x1, y1}, {x0, y1}, {x0, y0}}) {
      const float position[4] = {corner.first, corner.second, 0, 1};
      const size_t at = bytes.size();
      bytes.resize(at + size_t(layout.stride));
      std::memcpy(&bytes[at], position, q.code == 0x44 ? 16 : 12);
      if (q.code != 0x2) std::memcpy(&bytes[at + size_t(layout.stride) - 4], &q.colour, 4);
    }
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, bytes.data(), layout)) << i;
  }
  std::vector<uint32_t> px = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
  for (size_t i = 0; i < std::size(squares); ++i)
    for (int y = int(i / 4 * 16); y < int(i / 4 * 16) + 16; ++y)
      for (int x = int(i % 4 * 16); x < int(i % 4 * 16) + 16; ++x)
        ASSERT_EQ(px[size_t(y) * 64 + x], squares[i].colour) << "square " << i << " at " << x << "," << y;
  for (int y = 32; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(px[size_t(y) * 64 + x], 0xFF000000u) << x << "," << y;
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

TEST(GLDevice, TriangleLandsWithRowZeroAtTheTop) {
  GLTEST_REQUIRE_DEVICE(dev);
  StartFlatOpaqueDrawing(dev, VCLEAR_TARGET | VCLEAR_ZBUFFER);
  // A rectangle covering x 0..16, y 0..8 (two triangles), red.
  ColouredVertex v[6] = {{0, 0, 0, 0xFFFF0000u},  {16, 0, 0, 0xFFFF0000u}, {16, 8, 0, 0xFFFF0000u},
              {16, 8, 0, 0xFFFF0000u}, {0, 8, 0, 0xFFFF0000u},  {0, 0, 0, 0xFFFF0000u}};
  ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x42)));
  std::vector<uint32_t> px = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
  EXPECT_EQ(px[0], 0xFFFF0000u);
  EXPECT_EQ(px[7 * 64 + 15], 0xFFFF0000u);
  EXPECT_EQ(px[8 * 64 + 0], 0xFF000000u);   // row 8 is outside
  EXPECT_EQ(px[0 * 64 + 16], 0xFF000000u);  // column 16 is outside
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}
}  // namespace

namespace {
// One step against the 64 × 64 back buffer or a 64 × 64 target: a clear of part or all of it, or
// a full-size red quad at depth z drawn with the depth and stencil tests as given.
struct DepthStep {
  enum Kind { kClear, kDraw, kTarget } kind;
  int x = 0, y = 0, w = 64, h = 64;  // clear: the viewport
  uint32_t flags = 0;                // clear: VCLEAR_* bits
  float z = 1.0f;                    // clear value, or the quad's depth
  uint32_t stencil = 0;              // clear value, or the stencil reference
  bool depthTest = false, stencilTest = false;
  bool onTarget = false;             // kTarget: draw into the render target (with its own depth) or not
};
struct DepthCase {
  const char* name;
  std::vector<DepthStep> steps;
  // Expected colour of the pixels at (4, 4) and (16, 16) of what the last step drew into.
  uint32_t corner, middle;
};

DepthStep ClearStep(uint32_t flags, float z, uint32_t stencil = 0, int x = 0, int y = 0, int w = 64, int h = 64) {
  DepthStep s{DepthStep::kClear};
  s.flags = flags;
  s.z = z;
  s.stencil = stencil;
  s.x = x, s.y = y, s.w = w, s.h = h;
  return s;
}
DepthStep DrawStep(float z, bool depthTest, bool stencilTest = false, uint32_t reference = 0) {
  DepthStep s{DepthStep::kDraw};
  s.z = z;
  s.depthTest = depthTest;
  s.stencilTest = stencilTest;
  s.stencil = reference;
  return s;
}
DepthStep TargetStep(bool onTarget) {
  DepthStep s{DepthStep::kTarget};
  s.onTarget = onTarget;
  return s;
}

constexpr uint32_t kBlack = 0xFF000000u, kRed = 0xFFFF0000u;
constexpr uint32_t kAll = VCLEAR_TARGET | VCLEAR_ZBUFFER | VCLEAR_STENCIL;

// Depth and stencil clears must read back exactly as if each were done when asked, however the
// device schedules them: a test after the clear sees the cleared values, part-clears included.
TEST(GLDevice, DepthAndStencilClearsReachLaterTests) {
  GLTEST_REQUIRE_DEVICE(dev);
  const DepthCase cases[] = {
      {"depth cleared to 0.5 hides a quad behind it", {ClearStep(kAll, 0.5f), DrawStep(0.7f, true)}, kBlack, kBlack},
      {"depth cleared to 0.5 lets a nearer quad through", {ClearStep(kAll, 0.5f), DrawStep(0.3f, true)}, kRed, kRed},
      {"a part clear over a whole clear",
       {ClearStep(kAll, 0.2f), ClearStep(VCLEAR_ZBUFFER, 0.9f, 0, 8, 8, 16, 16), DrawStep(0.5f, true)},
       kBlack, kRed},
      {"a whole clear after drawing restores the depth",
       {ClearStep(kAll, 0.9f), DrawStep(0.5f, true), ClearStep(VCLEAR_TARGET | VCLEAR_ZBUFFER, 0.9f),
        DrawStep(0.7f, true)},
       kRed, kRed},
      {"a later whole clear replaces an earlier one",
       {ClearStep(kAll, 0.1f), ClearStep(VCLEAR_ZBUFFER, 0.8f), DrawStep(0.5f, true)}, kRed, kRed},
      {"a draw without the test keeps the depth an earlier draw wrote",
       {ClearStep(kAll, 0.9f), DrawStep(0.3f, true), ClearStep(VCLEAR_TARGET, 0), DrawStep(0.1f, false),
        ClearStep(VCLEAR_TARGET, 0), DrawStep(0.5f, true)},
       kBlack, kBlack},
      {"drawing without the test leaves the clear owed",
       {ClearStep(kAll, 0.4f), DrawStep(0.9f, false), ClearStep(VCLEAR_TARGET, 0), DrawStep(0.6f, true)},
       kBlack, kBlack},
      {"stencil cleared to 1 passes an equal test",
       {ClearStep(kAll, 1.0f, 1), DrawStep(0.5f, false, true, 1)}, kRed, kRed},
      {"a stencil clear alone keeps the depth clear",
       {ClearStep(kAll, 0.3f, 0), ClearStep(VCLEAR_STENCIL, 1.0f, 1), DrawStep(0.5f, true, true, 1)},
       kBlack, kBlack},
      {"a part stencil clear",
       {ClearStep(kAll, 1.0f, 0), ClearStep(VCLEAR_STENCIL, 1.0f, 1, 8, 8, 16, 16), DrawStep(0.5f, false, true, 1)},
       kBlack, kRed},
      {"each target keeps its own owed clear",
       {TargetStep(true), ClearStep(kAll, 0.2f), TargetStep(false), ClearStep(kAll, 0.9f), TargetStep(true),
        DrawStep(0.5f, true)},
       kBlack, kBlack},
      {"the back buffer's clear survives drawing to a target",
       {ClearStep(kAll, 0.9f), TargetStep(true), ClearStep(kAll, 0.2f), DrawStep(0.1f, true), TargetStep(false),
        DrawStep(0.5f, true)},
       kRed, kRed},
  };
  VideoTexture* target = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  ASSERT_NE(target, nullptr);
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.name);
    VideoTexture* drawn = nullptr;
    dev->SetRenderTarget(0, nullptr);
    dev->SetDepthStencil(nullptr);
    GLTest_SetPixelProjection(dev, 64, 64);
    dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
    dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
    dev->SetRenderState(VRS_ZFUNC, VCMP_LESS);
    dev->SetRenderState(VRS_ZWRITEENABLE, 1);
    dev->SetRenderState(VRS_STENCILFUNC, VCMP_EQUAL);
    dev->SetTexture(0, nullptr);
    for (const DepthStep& s : c.steps) {
      switch (s.kind) {
        case DepthStep::kTarget:
          drawn = s.onTarget ? target : nullptr;
          dev->SetRenderTarget(0, drawn);
          dev->SetDepthStencil(drawn);
          dev->SetViewport(0, 0, 64, 64, 0, 1);
          break;
        case DepthStep::kClear:
          dev->SetViewport(s.x, s.y, s.w, s.h, 0, 1);
          dev->Clear(s.flags, kBlack, s.z, s.stencil);
          dev->SetViewport(0, 0, 64, 64, 0, 1);
          break;
        case DepthStep::kDraw: {
          dev->SetRenderState(VRS_ZENABLE, s.depthTest ? 1 : 0);
          dev->SetRenderState(VRS_STENCILENABLE, s.stencilTest ? 1 : 0);
          dev->SetRenderState(VRS_STENCILREF, s.stencil);
          const float z = s.z;
          ColouredVertex v[6] = {{0, 0, z, kRed},  {64, 0, z, kRed}, {64, 64, z, kRed},
                                 {64, 64, z, kRed}, {0, 64, z, kRed}, {0, 0, z, kRed}};
          ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x42)));
          break;
        }
      }
    }
    dev->SetRenderState(VRS_ZENABLE, 0);
    dev->SetRenderState(VRS_STENCILENABLE, 0);
    std::vector<uint32_t> px = GLTest_Read(dev, drawn, 0, 0, 64, 64);
    EXPECT_EQ(px[4 * 64 + 4], c.corner);
    EXPECT_EQ(px[16 * 64 + 16], c.middle);
  }
  dev->SetRenderState(VRS_ZFUNC, VCMP_LESSEQUAL);
  dev->SetRenderState(VRS_STENCILFUNC, VCMP_ALWAYS);
  dev->SetRenderState(VRS_STENCILREF, 0);
  dev->SetRenderTarget(0, nullptr);
  dev->SetDepthStencil(nullptr);
  dev->DestroyTexture(target);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}
}  // namespace

namespace {
struct TexturedVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

// A stretched, skewed quad over part of a 64 × 64 target, in pixels, with a w for each corner.
constexpr float kCorners[6][5] = {{3.0f, 2.5f, 1.0f, 0, 0},    {61.0f, 7.0f, 2.0f, 1, 0},
                                  {55.5f, 60.0f, 1.5f, 1, 1}, {55.5f, 60.0f, 1.5f, 1, 1},
                                  {1.0f, 50.25f, 3.0f, 0, 1}, {3.0f, 2.5f, 1.0f, 0, 0}};

// Where the vertex's w comes from: none (a flat projection, w = 1), or one of its coordinates (w is
// that plus one), the other two holding the pixel's x and y times w; so each corner lands on its
// pixel either way.
struct WayOfW {
  const char* name;
  int axis;  // -1 flat
};
constexpr WayOfW kWaysOfW[] = {{"flat projection", -1}, {"w from z", 2}, {"w from x", 0}, {"w from y", 1}};

void SetProjectionFor(VideoDevice* dev, const WayOfW& way) {
  GLTest_SetPixelProjection(dev, 64, 64);
  if (way.axis < 0) return;
  const int a = way.axis, b = a == 0 ? 1 : 0, c = a == 2 ? 1 : 2;
  // w = that coordinate + 1, so only one of the entries that make w departs from a flat projection's.
  float m[16] = {};
  const float wRow[4] = {-1, 1, 0.5f, 1};
  for (int j = 0; j < 4; ++j) m[a * 4 + j] = m[12 + j] = wRow[j];
  m[b * 4 + 0] = 2.0f / 64;
  m[c * 4 + 1] = -2.0f / 64;
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  dev->SetTransform(VTS_WORLD, identity);
  dev->SetTransform(VTS_PROJECTION, m);
}

void PositionFor(const WayOfW& way, int corner, float out[3]) {
  const float* k = kCorners[corner];
  if (way.axis < 0) {
    out[0] = k[0], out[1] = k[1], out[2] = 0;
    return;
  }
  const int a = way.axis, b = a == 0 ? 1 : 0, c = a == 2 ? 1 : 2;
  out[a] = k[2] - 1;
  out[b] = k[0] * k[2];
  out[c] = k[1] * k[2];
}

// Turning on the alpha test with "always", or fog with no fog mode, changes no pixel; the device may
// draw the three through different programs, and they must agree to the bit, with linear and
// nearest sampling.
void ExpectEveryProgramAgrees(VideoDevice* dev, VideoTexture* texture, const void* vertices,
                              const VideoVertexLayout& layout, const WayOfW& way, int triangles = 2) {
  struct Variant {
    const char* name;
    uint32_t alphaTest, fog;
  };
  const Variant variants[] = {{"alpha test always", 1, 0}, {"fog with no mode", 0, 1}, {"plain", 0, 0}};
  for (uint32_t filter : {VTEXF_POINT, VTEXF_LINEAR}) {
    std::vector<uint32_t> first;
    for (const Variant& variant : variants) {
      SCOPED_TRACE(variant.name);
      dev->SetRenderTarget(0, nullptr);
      SetProjectionFor(dev, way);
      dev->Clear(VCLEAR_TARGET, 0xFF302010u, 1.0f, 0);
      dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
      dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
      dev->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
      dev->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
      dev->SetRenderState(VRS_ALPHAFUNC, VCMP_ALWAYS);
      dev->SetRenderState(VRS_ALPHATESTENABLE, variant.alphaTest);
      dev->SetRenderState(VRS_FOGENABLE, variant.fog);
      dev->SetSamplerState(0, VSS_MINFILTER, filter);
      dev->SetSamplerState(0, VSS_MAGFILTER, filter);
      dev->SetTexture(0, texture);
      ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, triangles, vertices, layout));
      std::vector<uint32_t> px = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
      if (first.empty()) {
        first = px;
        EXPECT_NE(px[30 * 64 + 30], 0xFF302010u);  // the quad was drawn
      } else {
        int differ = 0, at = -1;
        for (size_t i = 0; i < px.size(); ++i)
          if (px[i] != first[i]) ++differ, at = at < 0 ? static_cast<int>(i) : at;
        EXPECT_EQ(differ, 0) << "first at (" << at % 64 << ", " << at / 64 << "): " << std::hex
                             << (at < 0 ? 0 : px[at]) << " against " << (at < 0 ? 0 : first[at]);
      }
    }
  }
}

VideoTexture* MakeTestTexture(VideoDevice* dev) {
  std::vector<uint32_t> texels(16 * 16);
  for (int i = 0; i < 16 * 16; ++i) texels[i] = 0x01000000u * static_cast<uint32_t>(i) + 0x00010307u * (i * 37 % 251);
  VideoTexture* texture = dev->CreateTexture(16, 16, VFMT_A8R8G8B8, false);
  if (texture && !dev->UpdateTexture(texture, 0, 0, 0, 16, 16, texels.data(), 16 * 4)) return nullptr;
  return texture;
}

void ResetTexturedState(VideoDevice* dev, VideoTexture* texture) {
  dev->SetRenderState(VRS_ALPHATESTENABLE, 0);
  dev->SetRenderState(VRS_FOGENABLE, 0);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_POINT);
  dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_POINT);
  dev->SetTexture(0, nullptr);
  dev->DestroyTexture(texture);
}

// Corners of several colours, all opaque white, or white but for two vertices' alpha, each under a
// flat projection and under ones where each vertex has its own w.
TEST(GLDevice, TexturedDrawsMatchWhateverProgramDrawsThem) {
  GLTEST_REQUIRE_DEVICE(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  struct ColourSet {
    const char* name;
    uint32_t colour[6];
  };
  const ColourSet colourSets[] = {
      {"corners of several colours",
       {0xFFFFFFFFu, 0x80FF8040u, 0x40204080u, 0x40204080u, 0xC0C0FF10u, 0xFFFFFFFFu}},
      {"all opaque white", {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}},
      {"white but two vertices at a quarter alpha",
       {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x40FFFFFFu, 0x40FFFFFFu}},
  };
  for (const WayOfW& way : kWaysOfW) {
    SCOPED_TRACE(way.name);
    for (const ColourSet& set : colourSets) {
      SCOPED_TRACE(set.name);
      TexturedVertex v[6];
      for (int i = 0; i < 6; ++i) {
        float p[3];
        PositionFor(way, i, p);
        v[i] = TexturedVertex{p[0], p[1], p[2], set.colour[i], kCorners[i][3], kCorners[i][4]};
      }
      ExpectEveryProgramAgrees(dev, texture, v, *Video_LayoutForCode(0x142), way);
    }
  }
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// A quad much larger than the target, its corners well outside it, so that the renderer clips both
// of its triangles: the plain program draws it as the full one does, under a flat projection, turned
// by a whole turn as a float gives it (edges all but parallel to the axes), by a few degrees and by
// many; alone, and at the end of a list long enough to be drawn in runs, after small quads inside
// the target. A ship's surface drawn so under a view turned with the ship had one triangle skewed.
TEST(GLDevice, AQuadClippedAtEveryEdgeDrawsTheSameThroughEveryProgram) {
  GLTEST_REQUIRE_DEVICE(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  const float turn = static_cast<float>(2 * 3.14159265358979);
  for (float angle : {turn, 2.0f * 3.14159265f / 180, -1.3f * 3.14159265f / 180, 37.0f * 3.14159265f / 180}) {
    SCOPED_TRACE(angle);
    // Corners about (30.3, 29.7), 150 pixels apart, as the runner places a turned quad.
    const float c = std::cos(angle), s = std::sin(angle), half = 75;
    const float corner[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const int order[6] = {0, 1, 2, 2, 3, 0};
    TexturedVertex v[6];
    for (int i = 0; i < 6; ++i) {
      const float* k = corner[order[i]];
      v[i] = TexturedVertex{30.3f + k[0] * c + k[1] * s, 29.7f - k[0] * s + k[1] * c, 0, 0xFFFFFFFFu,
                            uv[order[i]][0], uv[order[i]][1]};
    }
    {
      SCOPED_TRACE("alone");
      ExpectEveryProgramAgrees(dev, texture, v, *Video_LayoutForCode(0x142), kWaysOfW[0]);
    }
    std::vector<TexturedVertex> list;
    for (int q = 0; q < 20; ++q) {
      const float x = 4.0f + 2.5f * q, y = 40.0f - 1.5f * q;
      const TexturedVertex tl{x, y, 0, 0xFFFFFFFFu, 0, 0}, tr{x + 9, y, 0, 0xFFFFFFFFu, 1, 0};
      const TexturedVertex br{x + 9, y + 9, 0, 0xFFFFFFFFu, 1, 1}, bl{x, y + 9, 0, 0xFFFFFFFFu, 0, 1};
      list.insert(list.end(), {tl, tr, br, br, bl, tl});
    }
    list.insert(list.end(), v, v + 6);
    SCOPED_TRACE("after a run inside");
    ExpectEveryProgramAgrees(dev, texture, list.data(), *Video_LayoutForCode(0x142), kWaysOfW[0],
                             static_cast<int>(list.size() / 3));
  }
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// A colour given as four floats is not taken for opaque white, even where it has no byte colour.
TEST(GLDevice, FloatColoursDrawAsTheyAreThroughEveryProgram) {
  GLTEST_REQUIRE_DEVICE(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  struct FloatColourVertex {
    float x, y, z;
    float colour[4];
    float u, v;
  };
  VideoVertexLayout layout;
  layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
  layout.Add(VVU_COLOUR, VVT_FLOAT4, 0);
  layout.Add(VVU_TEXCOORD, VVT_FLOAT2, 0);
  ASSERT_EQ(layout.stride, static_cast<int>(sizeof(FloatColourVertex)));
  FloatColourVertex v[6];
  for (int i = 0; i < 6; ++i)
    v[i] = FloatColourVertex{kCorners[i][0], kCorners[i][1], 0, {1, 0.5f, 1, 0.25f}, kCorners[i][3], kCorners[i][4]};
  ExpectEveryProgramAgrees(dev, texture, v, layout, kWaysOfW[0]);
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}
}  // namespace

namespace {
constexpr uint32_t kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

void ClearRect(VideoDevice* dev, VideoTexture* target, uint32_t colour, int x, int y, int w, int h) {
  dev->SetRenderTarget(0, target);
  dev->SetViewport(x, y, w, h, 0, 1);
  dev->Clear(VCLEAR_TARGET, colour, 1.0f, 0);
  dev->SetViewport(0, 0, 64, 64, 0, 1);
}

// A draw that samples the target it draws into reads a copy of that target as it stood, one copy a
// draw; one that samples another target makes none. The quad drawn mirrored left to right over its
// own target shows the halves swapped, which it could not if it read what it was writing.
TEST(GLDevice, ADrawSamplingItsOwnTargetReadsOneCopyOfIt) {
  GLTEST_REQUIRE_DEVICE(dev);
  auto* gl = static_cast<GLDevice*>(dev);
  constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;
  VideoTexture* target = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  VideoTexture* other = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  ASSERT_NE(target, nullptr);
  ASSERT_NE(other, nullptr);
  auto paintHalves = [&] {
    ClearRect(dev, target, kRed, 0, 0, 32, 64);
    ClearRect(dev, target, kGreen, 32, 0, 32, 64);
  };
  const TexturedVertex mirrored[6] = {{0, 0, 0.5f, 0xFFFFFFFFu, 1, 0},  {64, 0, 0.5f, 0xFFFFFFFFu, 0, 0},
                                      {64, 64, 0.5f, 0xFFFFFFFFu, 0, 1}, {64, 64, 0.5f, 0xFFFFFFFFu, 0, 1},
                                      {0, 64, 0.5f, 0xFFFFFFFFu, 1, 1},  {0, 0, 0.5f, 0xFFFFFFFFu, 1, 0}};
  auto drawInto = [&](VideoTexture* into) {
    dev->SetRenderTarget(0, into);
    GLTest_SetPixelProjection(dev, 64, 64);
    dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
    dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
    dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_POINT);
    dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_POINT);
    dev->SetTexture(0, target);
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, mirrored, *Video_LayoutForCode(0x142)));
  };
  const struct {
    const char* name;
    VideoTexture* into;
    int draws, copies;
    uint32_t left, right;  // pixels (8, 8) and (56, 8) of where it drew
  } cases[] = {{"over itself", target, 1, 1, kGreen, kRed},
               {"over itself twice", target, 2, 2, kRed, kGreen},
               {"into another target", other, 1, 0, kGreen, kRed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    paintHalves();
    const int before = gl->FeedbackCopies();
    for (int i = 0; i < c.draws; ++i) drawInto(c.into);
    EXPECT_EQ(gl->FeedbackCopies() - before, c.copies);
    dev->SetTexture(0, nullptr);
    EXPECT_EQ(GLTest_Read(dev, c.into, 8, 8, 1, 1)[0], c.left);
    EXPECT_EQ(GLTest_Read(dev, c.into, 56, 8, 1, 1)[0], c.right);
  }
  dev->SetRenderTarget(0, nullptr);
  dev->DestroyTexture(target);
  dev->DestroyTexture(other);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// What follows a whole copy of a target into the back buffer, and where each of the two must
// then read: the copy owes nothing to when, or whether, the device makes it.
struct CopyCase {
  const char* name;
  void (*after)(VideoDevice* dev, VideoTexture* source, VideoTexture* other);
  // Expected pixels (4, 4), (12, 12) and (44, 44) of the back buffer and of the source.
  uint32_t back[3], source[3];
};

// The source is green with a red square from (8, 8) to (16, 16); the back buffer starts black.
TEST(GLDevice, AWholeCopyIntoTheBackBufferReadsAsACopyWhateverFollows) {
  GLTEST_REQUIRE_DEVICE(dev);
  const CopyCase cases[] = {
      {"nothing", [](VideoDevice*, VideoTexture*, VideoTexture*) {}, {kGreen, kRed, kGreen}, {kGreen, kRed, kGreen}},
      {"the source cleared whole",
       [](VideoDevice* d, VideoTexture* s, VideoTexture*) { ClearRect(d, s, kBlue, 0, 0, 64, 64); },
       {kGreen, kRed, kGreen}, {kBlue, kBlue, kBlue}},
      {"the source cleared in part",
       [](VideoDevice* d, VideoTexture* s, VideoTexture*) { ClearRect(d, s, kBlue, 0, 0, 8, 8); },
       {kGreen, kRed, kGreen}, {kBlue, kRed, kGreen}},
      {"the source drawn on",
       [](VideoDevice* d, VideoTexture* s, VideoTexture*) {
         d->SetRenderTarget(0, s);
         ColouredVertex v[6] = {{40, 40, 0, kBlue}, {48, 40, 0, kBlue}, {48, 48, 0, kBlue},
                                {48, 48, 0, kBlue}, {40, 48, 0, kBlue}, {40, 40, 0, kBlue}};
         d->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x42));
       },
       {kGreen, kRed, kGreen}, {kGreen, kRed, kBlue}},
      {"the back buffer drawn on",
       [](VideoDevice* d, VideoTexture*, VideoTexture*) {
         d->SetRenderTarget(0, nullptr);
         ColouredVertex v[6] = {{40, 40, 0, kBlue}, {48, 40, 0, kBlue}, {48, 48, 0, kBlue},
                                {48, 48, 0, kBlue}, {40, 48, 0, kBlue}, {40, 40, 0, kBlue}};
         d->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x42));
       },
       {kGreen, kRed, kBlue}, {kGreen, kRed, kGreen}},
      {"the back buffer cleared in part",
       [](VideoDevice* d, VideoTexture*, VideoTexture*) { ClearRect(d, nullptr, kBlue, 40, 40, 8, 8); },
       {kGreen, kRed, kBlue}, {kGreen, kRed, kGreen}},
      {"the back buffer cleared whole",
       [](VideoDevice* d, VideoTexture*, VideoTexture*) { ClearRect(d, nullptr, kBlue, 0, 0, 64, 64); },
       {kBlue, kBlue, kBlue}, {kGreen, kRed, kGreen}},
      {"pixels written into the source",
       [](VideoDevice* d, VideoTexture* s, VideoTexture*) {
         const std::vector<uint32_t> blue(8 * 8, kBlue);  // as the device reads back
         d->UpdateTexture(s, 0, 0, 0, 8, 8, blue.data(), 8 * 4);
       },
       {kGreen, kRed, kGreen}, {kBlue, kRed, kGreen}},
      {"another target copied into the source",
       [](VideoDevice* d, VideoTexture* s, VideoTexture* o) {
         const int r[4] = {0, 0, 64, 64};
         d->StretchRect(o, r, s, r, false);
       },
       {kGreen, kRed, kGreen}, {kWhite, kWhite, kWhite}},
      {"another whole copy into the back buffer",
       [](VideoDevice* d, VideoTexture*, VideoTexture* o) {
         const int r[4] = {0, 0, 64, 64};
         d->StretchRect(o, r, nullptr, r, false);
       },
       {kWhite, kWhite, kWhite}, {kGreen, kRed, kGreen}},
      {"a part copy of the other target over the back buffer",
       [](VideoDevice* d, VideoTexture*, VideoTexture* o) {
         const int r[4] = {0, 0, 8, 8};
         d->StretchRect(o, r, nullptr, r, false);
       },
       {kWhite, kRed, kGreen}, {kGreen, kRed, kGreen}},
      {"the back buffer copied into the other target",
       [](VideoDevice* d, VideoTexture*, VideoTexture* o) {
         const int r[4] = {0, 0, 64, 64};
         d->StretchRect(nullptr, r, o, r, false);
         ClearRect(d, nullptr, kWhite, 0, 0, 64, 64);
         d->StretchRect(o, r, nullptr, r, false);
       },
       {kGreen, kRed, kGreen}, {kGreen, kRed, kGreen}},
  };
  GLTest_SetPixelProjection(dev, 64, 64);
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  dev->SetTexture(0, nullptr);
  const int whole[4] = {0, 0, 64, 64};
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    VideoTexture* source = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
    VideoTexture* other = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
    ASSERT_TRUE(source && other);
    ClearRect(dev, nullptr, kBlack, 0, 0, 64, 64);
    ClearRect(dev, other, kWhite, 0, 0, 64, 64);
    ClearRect(dev, source, kGreen, 0, 0, 64, 64);
    ClearRect(dev, source, kRed, 8, 8, 8, 8);
    dev->SetRenderTarget(0, nullptr);
    ASSERT_TRUE(dev->StretchRect(source, whole, nullptr, whole, false));
    c.after(dev, source, other);
    dev->SetRenderTarget(0, nullptr);
    const std::vector<uint32_t> back = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
    const std::vector<uint32_t> own = GLTest_Read(dev, source, 0, 0, 64, 64);
    const int at[3] = {4 * 64 + 4, 12 * 64 + 12, 44 * 64 + 44};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(back[static_cast<size_t>(at[i])], c.back[i]) << "back buffer, point " << i;
      EXPECT_EQ(own[static_cast<size_t>(at[i])], c.source[i]) << "source, point " << i;
    }
    // Taking the source away leaves the back buffer as it was.
    dev->DestroyTexture(source);
    const std::vector<uint32_t> kept = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
    EXPECT_EQ(kept, back);
    dev->DestroyTexture(other);
  }
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}
}  // namespace

namespace {
// What happens to a 64 × 64 target between two whole clears, how many colour clears the device
// makes for the second, and the colour then read at (2, 2) and (40, 40).
struct ClearAgainCase {
  const char* name;
  uint32_t first, second;
  void (*between)(VideoDevice* dev, VideoTexture* target, VideoTexture* other);
  int made;
  uint32_t at2, at40;
};

void DrawBlueSquare(VideoDevice* d, VideoTexture* target) {
  d->SetRenderTarget(0, target);
  ColouredVertex v[6] = {{0, 0, 0, kBlue}, {8, 0, 0, kBlue}, {8, 8, 0, kBlue},
                         {8, 8, 0, kBlue}, {0, 8, 0, kBlue}, {0, 0, 0, kBlue}};
  d->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x42));
}

TEST(GLDevice, AWholeClearToWhatTheTargetAlreadyHoldsIsLeftOut) {
  GLTEST_REQUIRE_DEVICE(dev);
  const ClearAgainCase cases[] = {
      {"nothing, the same colour", kRed, kRed, [](VideoDevice*, VideoTexture*, VideoTexture*) {}, 0, kRed, kRed},
      {"nothing, another colour", kRed, kGreen, [](VideoDevice*, VideoTexture*, VideoTexture*) {}, 1, kGreen, kGreen},
      {"a draw", kRed, kRed, [](VideoDevice* d, VideoTexture* t, VideoTexture*) { DrawBlueSquare(d, t); }, 1, kRed,
       kRed},
      {"a draw into another target", kRed, kRed,
       [](VideoDevice* d, VideoTexture*, VideoTexture* o) { DrawBlueSquare(d, o); }, 0, kRed, kRed},
      {"pixels written", kRed, kRed,
       [](VideoDevice* d, VideoTexture* t, VideoTexture*) {
         const std::vector<uint32_t> blue(8 * 8, kBlue);
         d->UpdateTexture(t, 0, 0, 0, 8, 8, blue.data(), 8 * 4);
       },
       1, kRed, kRed},
      {"another target copied in", kRed, kRed,
       [](VideoDevice* d, VideoTexture* t, VideoTexture* o) {
         const int r[4] = {0, 0, 8, 8};
         d->StretchRect(o, r, t, r, false);
       },
       1, kRed, kRed},
      {"a clear of a part", kRed, kRed,
       [](VideoDevice* d, VideoTexture* t, VideoTexture*) { ClearRect(d, t, kBlue, 0, 0, 8, 8); }, 1, kRed, kRed},
      {"a clear of a part to the second colour", kRed, kBlue,
       [](VideoDevice* d, VideoTexture* t, VideoTexture*) { ClearRect(d, t, kBlue, 0, 0, 8, 8); }, 1, kBlue, kBlue},
  };
  GLTest_SetPixelProjection(dev, 64, 64);
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  dev->SetTexture(0, nullptr);
  GLDevice* gl = static_cast<GLDevice*>(dev);
  for (const ClearAgainCase& c : cases) {
    SCOPED_TRACE(c.name);
    VideoTexture* target = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
    VideoTexture* other = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
    ASSERT_TRUE(target && other);
    ClearRect(dev, other, kWhite, 0, 0, 64, 64);
    ClearRect(dev, target, c.first, 0, 0, 64, 64);
    c.between(dev, target, other);
    const int before = gl->ColourClears();
    ClearRect(dev, target, c.second, 0, 0, 64, 64);
    EXPECT_EQ(gl->ColourClears() - before, c.made);
    const std::vector<uint32_t> px = GLTest_Read(dev, target, 0, 0, 64, 64);
    EXPECT_EQ(px[2 * 64 + 2], c.at2);
    EXPECT_EQ(px[40 * 64 + 40], c.at40);
    dev->SetRenderTarget(0, nullptr);
    dev->DestroyTexture(target);
    dev->DestroyTexture(other);
  }
  // A fresh target already reads as transparent black: clearing it so makes nothing.
  VideoTexture* fresh = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  const int before = gl->ColourClears();
  ClearRect(dev, fresh, 0, 0, 0, 64, 64);
  EXPECT_EQ(gl->ColourClears(), before);
  EXPECT_EQ(GLTest_Read(dev, fresh, 0, 0, 64, 64)[0], 0u);
  dev->SetRenderTarget(0, nullptr);
  dev->DestroyTexture(fresh);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}
}  // namespace

namespace {
struct TexturedQuadsFixture {
  // Quads of 10 × 10 pixels at the given top-left corners, with an alpha that differs from quad to
  // quad, as a list of triangles.
  static std::vector<TexturedVertex> Quads(const std::vector<std::pair<float, float>>& corners) {
    std::vector<TexturedVertex> v;
    for (size_t i = 0; i < corners.size(); ++i) {
      const float x = corners[i].first, y = corners[i].second;
      const uint32_t colour = (0x30u + 0x1Du * static_cast<uint32_t>(i) % 0xC0u) << 24 | 0xFFFFFFu;
      const TexturedVertex tl{x, y, 0, colour, 0, 0}, tr{x + 10, y, 0, colour, 1, 0};
      const TexturedVertex br{x + 10, y + 10, 0, colour, 1, 1}, bl{x, y + 10, 0, colour, 0, 1};
      v.insert(v.end(), {tl, tr, br, br, bl, tl});
    }
    return v;
  }
};

// Which triangles a long list draws apart: runs of those wholly inside the target and of those
// reaching outside it, in order, a short run inside joining the clipped runs around it; a list all
// of one kind, or a short one, is drawn whole.
TEST(GLDevice, ALongTriangleListIsDrawnInRunsApartAtTheClip) {
  GLTEST_REQUIRE_DEVICE(dev);
  auto* gl = static_cast<GLDevice*>(dev);
  GLTest_SetPixelProjection(dev, 64, 64);
  std::vector<std::pair<float, float>> inside(20, {20.5f, 30.25f});
  auto list = [&](std::vector<std::pair<float, float>> corners) { return TexturedQuadsFixture::Quads(corners); };
  struct Case {
    const char* name;
    std::vector<TexturedVertex> vertices;
    std::vector<std::pair<int, int>> runs;  // first vertex, count
  };
  std::vector<std::pair<float, float>> acrossLeft = inside, acrossTwo = inside, oneBetween = inside;
  acrossLeft[7] = {-3.0f, 10.0f};
  oneBetween[7] = oneBetween[9] = {-3.0f, 10.0f};
  std::vector<std::pair<float, float>> secondAcross = inside;
  secondAcross[1] = {-3.0f, 10.0f};
  std::vector<std::pair<float, float>> threeBetween = oneBetween;
  threeBetween[9] = {20.5f, 30.25f};
  threeBetween[11] = {-3.0f, 10.0f};
  acrossTwo[0] = {58.0f, 4.0f};     // past the right edge
  acrossTwo[19] = {12.0f, 57.5f};   // past the bottom edge
  acrossTwo[18] = {0.0f, 0.0f};     // touching the corner from inside
  std::vector<TexturedVertex> deep = list(inside);
  for (int i = 30; i < 36; ++i) deep[i].z = 2.0f;  // beyond the far plane
  std::vector<TexturedVertex> near = list(inside);
  for (int i = 60; i < 66; ++i) near[i].z = -0.5f;  // before the near plane
  std::vector<std::pair<float, float>> allOut(20, {-20.0f, -20.0f});
  const Case cases[] = {
      {"all inside", list(inside), {}},
      {"one quad across the left edge", list(acrossLeft), {{0, 42}, {42, 6}, {48, 72}}},
      {"the first and the last across edges", list(acrossTwo), {{0, 6}, {6, 108}, {114, 6}}},
      {"a short first run before a quad across", list(secondAcross), {{0, 6}, {6, 6}, {12, 108}}},
      {"two quads across with one between, drawn with them", list(oneBetween), {{0, 42}, {42, 18}, {60, 60}}},
      {"two quads across with three between", list(threeBetween), {{0, 42}, {42, 6}, {48, 18}, {66, 6}, {72, 48}}},
      {"one quad beyond the far plane", deep, {{0, 30}, {30, 6}, {36, 84}}},
      {"one quad before the near plane", near, {{0, 60}, {60, 6}, {66, 54}}},
      {"all outside", list(allOut), {}},
      {"too short to split", list({{-3.0f, 10.0f}, {20.0f, 20.0f}}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto runs = gl->ClipRuns(c.vertices.data(), static_cast<int>(c.vertices.size()), *Video_LayoutForCode(0x142));
    std::vector<std::pair<int, int>> got;
    for (const auto& r : runs) got.push_back({r.first, r.count});
    EXPECT_EQ(got, c.runs);
  }
}

// Drawn as one list, quads across the target's edges and inside it give the pixels they give drawn
// one triangle at a time.
TEST(GLDevice, ATriangleListAcrossTheEdgesDrawsAsItsTrianglesOneByOne) {
  GLTEST_REQUIRE_DEVICE(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  std::vector<std::pair<float, float>> corners;
  for (int i = 0; i < 24; ++i) corners.push_back({-6.0f + 3.1f * i, 60.0f - 2.7f * i});
  corners[5] = {-4.5f, -3.0f};
  corners[6] = {58.25f, 20.0f};
  const std::vector<TexturedVertex> v = TexturedQuadsFixture::Quads(corners);
  std::vector<uint32_t> pictures[2];
  for (int way = 0; way < 2; ++way) {
    dev->SetRenderTarget(0, nullptr);
    GLTest_SetPixelProjection(dev, 64, 64);
    dev->Clear(VCLEAR_TARGET, 0xFF302010u, 1.0f, 0);
    dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
    dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
    dev->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
    dev->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
    dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_LINEAR);
    dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_LINEAR);
    dev->SetTexture(0, texture);
    const int triangles = static_cast<int>(v.size()) / 3;
    if (way == 0) {
      ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, triangles, v.data(), *Video_LayoutForCode(0x142)));
    } else {
      for (int t = 0; t < triangles; ++t)
        ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 1, &v[static_cast<size_t>(t) * 3], *Video_LayoutForCode(0x142)));
    }
    pictures[way] = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
  }
  EXPECT_NE(pictures[0][0], 0xFF302010u);  // a quad across the corner reaches pixel (0, 0)
  EXPECT_EQ(pictures[0], pictures[1]);
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// A list of sprites, some across every edge of the viewport and its corners, as a room's sprites
// are drawn: without its guard the device drew runs around each sprite across an edge and that
// sprite a triangle at a time, through another program; under a flat projection it draws each run
// whole, sampled linearly (no depth-stencil buffer bound: left to the renderer's own guard band),
// or the whole list in one draw, sampled nearest (the buffer bound: through the doubled viewport),
// and the pixels are the very ones drawn without it. Sprites 1:1 and shrunk, at fractional pixels,
// blended; the viewport the whole target, or part of it (the rest must stay as it was). A list with
// a sprite further past an edge than half the viewport is drawn as it was.
TEST(GLDevice, SpritesAcrossTheEdgesDrawInFewerDrawsWithThePixelsOfTheClip) {
  GLTEST_REQUIRE_DEVICE(dev);
  auto* gl = static_cast<GLDevice*>(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  // In the viewport's pixels, 32 × 32: 10 × 10 sprites inside and across the left, top, right and
  // bottom edges and two corners, and 16 × 16 ones (one texel to a pixel) across the other two.
  std::vector<std::pair<float, float>> corners;
  for (int i = 0; i < 24; ++i) corners.push_back({2.3f + 0.75f * i, 19.6f - 0.6f * i});
  corners[3] = {-4.35f, 7.2f};
  corners[8] = {11.6f, -6.7f};
  corners[12] = {27.45f, 15.1f};
  corners[17] = {5.8f, 25.55f};
  corners[20] = {-3.1f, -2.9f};
  corners[23] = {26.7f, 27.3f};
  std::vector<TexturedVertex> sprites = TexturedQuadsFixture::Quads(corners);
  for (const auto& at : {std::pair<float, float>{-7.4f, 22.35f}, {23.6f, -5.2f}}) {
    const float x = at.first, y = at.second;
    const uint32_t c = 0xD0FFFFFFu;
    const TexturedVertex tl{x, y, 0, c, 0, 0}, tr{x + 16, y, 0, c, 1, 0}, br{x + 16, y + 16, 0, c, 1, 1},
        bl{x, y + 16, 0, c, 0, 1};
    sprites.insert(sprites.end(), {tl, tr, br, br, bl, tl});
  }
  std::vector<TexturedVertex> far = sprites;  // and one 20 pixels past the left edge
  const std::vector<TexturedVertex> farOne = TexturedQuadsFixture::Quads({{-20.0f, 5.5f}});
  far.insert(far.end(), farOne.begin(), farOne.end());
  const struct {
    const char* name;
    int viewportX, viewportY;
    uint32_t filter;
    const std::vector<TexturedVertex>* vertices;
    bool guarded;
  } cases[] = {{"the whole target, linear", 0, 0, VTEXF_LINEAR, &sprites, true},
               {"the whole target, nearest", 0, 0, VTEXF_POINT, &sprites, true},
               {"part of the target, linear", 16, 8, VTEXF_LINEAR, &sprites, true},
               {"part of the target, nearest", 21, 30, VTEXF_POINT, &sprites, true},
               {"a sprite past half the viewport", 16, 8, VTEXF_LINEAR, &far, false}};
  const uint32_t background = 0xFF302010u;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> pictures[2];
    int draws[2] = {}, selfGuarded = 0, runs = 0;
    for (int guard = 0; guard < 2; ++guard) {
      gl->SetClipGuard(guard == 1);
      dev->SetRenderTarget(0, nullptr);
      GLTest_SetPixelProjection(dev, 64, 64);
      dev->Clear(VCLEAR_TARGET, background, 1.0f, 0);
      GLTest_SetPixelProjection(dev, 32, 32);
      dev->SetViewport(c.viewportX, c.viewportY, 32, 32, 0, 1);
      dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
      dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
      dev->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
      dev->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
      dev->SetSamplerState(0, VSS_MINFILTER, c.filter);
      dev->SetSamplerState(0, VSS_MAGFILTER, c.filter);
      dev->SetTexture(0, texture);
      const int before = gl->DrawCalls(), selfBefore = gl->SelfGuardedDraws();
      ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, static_cast<int>(c.vertices->size() / 3), c.vertices->data(),
                                *Video_LayoutForCode(0x142)));
      draws[guard] = gl->DrawCalls() - before;
      if (guard == 1) selfGuarded = gl->SelfGuardedDraws() - selfBefore;
      if (guard == 1) runs = static_cast<int>(gl->ClipRuns(c.vertices->data(), static_cast<int>(c.vertices->size()),
                                                           *Video_LayoutForCode(0x142)).size());
      pictures[guard] = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
    }
    gl->SetClipGuard(true);
    EXPECT_GT(draws[0], runs);  // without the guard: runs, and triangles one at a time
    EXPECT_GT(runs, 1);
    if (!c.guarded) EXPECT_EQ(draws[1], draws[0]);
    else EXPECT_EQ(draws[1], c.filter == VTEXF_LINEAR ? runs : 1);
    EXPECT_EQ(selfGuarded, c.guarded && c.filter == VTEXF_LINEAR ? 1 : 0);
    int differ = 0, at = -1, outside = 0;
    for (size_t i = 0; i < pictures[0].size(); ++i) {
      if (pictures[0][i] != pictures[1][i]) ++differ, at = at < 0 ? static_cast<int>(i) : at;
      const int x = static_cast<int>(i % 64) - c.viewportX, y = static_cast<int>(i / 64) - c.viewportY;
      if ((x < 0 || y < 0 || x >= 32 || y >= 32) && pictures[1][i] != background) ++outside;
    }
    EXPECT_EQ(differ, 0) << "first at (" << at % 64 << ", " << at / 64 << "): " << std::hex
                         << (at < 0 ? 0 : pictures[1][at]) << " with the guard, " << (at < 0 ? 0 : pictures[0][at])
                         << " without";
    EXPECT_EQ(outside, 0);
    // Every corner of the viewport is under a sprite across it.
    for (const auto& [x, y] : {std::pair<int, int>{0, 0}, {31, 0}, {0, 31}, {31, 31}})
      EXPECT_NE(pictures[1][static_cast<size_t>((c.viewportY + y) * 64 + c.viewportX + x)], background)
          << x << ", " << y;
  }
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}
}  // namespace

namespace {
// Screen-aligned textured quads, as sprites are drawn, at whole and part pixels, stretched and 1:1,
// across the target's edges, opaque and fading, white and tinted. With no depth or stencil test the
// device leaves the depth-stencil buffer off the framebuffer, and a software renderer then draws
// each quad as one rectangle rather than two triangles; that must give the very pixels it gives
// with the buffer on (a depth test that always passes and writes nothing), in a render target and
// in the back buffer, with nearest and linear sampling.
TEST(GLDevice, SpritesDrawTheSamePixelsWithoutTheDepthBufferAsWithIt) {
  GLTEST_REQUIRE_DEVICE(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  VideoTexture* target = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  ASSERT_NE(target, nullptr);
  std::vector<std::pair<float, float>> corners;
  for (int i = 0; i < 30; ++i) corners.push_back({-7.0f + 2.35f * i, 58.0f - 2.05f * i});
  corners[3] = {-4.5f, -3.25f};  // across the top-left corner
  corners[9] = {57.5f, 20.0f};   // across the right edge
  corners[12] = {20.0f, 20.0f};  // on whole pixels
  std::vector<TexturedVertex> stretched = TexturedQuadsFixture::Quads(corners);
  std::vector<TexturedVertex> tinted = stretched;
  for (size_t i = 0; i < tinted.size(); ++i) tinted[i].colour = (tinted[i].colour & 0xFF000000u) | 0x80C040u;
  std::vector<TexturedVertex> opaque = stretched;
  for (TexturedVertex& v : opaque) v.colour = 0xFFFFFFFFu;
  // 16 × 16 quads over the 16 × 16 texture: one texel to a pixel at whole pixels.
  // 16 × 16 quads over the 16 × 16 texture: one texel to a pixel, on whole pixels and between them.
  std::vector<TexturedVertex> oneToOne, oneToOneBetween;
  for (int i = 0; i < 9; ++i) {
    const float x = static_cast<float>(-4 + 8 * i), y = static_cast<float>(i == 0 ? -4 : 50 - 7 * i);
    const uint32_t c = 0xFFFFFFFFu;
    for (float part : {0.0f, 0.37f}) {
      const float px = x + part, py = y + part * 0.6f;
      const TexturedVertex tl{px, py, 0, c, 0, 0}, tr{px + 16, py, 0, c, 1, 0}, br{px + 16, py + 16, 0, c, 1, 1},
          bl{px, py + 16, 0, c, 0, 1};
      (part == 0 ? oneToOne : oneToOneBetween).insert((part == 0 ? oneToOne : oneToOneBetween).end(),
                                                      {tl, tr, br, br, bl, tl});
    }
  }
  // Turned quads, not screen-aligned, across the edges: drawn as triangles either way.
  std::vector<TexturedVertex> turned;
  for (int i = 0; i < 12; ++i) {
    const float cx = -3.0f + 6.1f * i, cy = 62.0f - 5.3f * i, a = 0.3f + 0.2f * i, r = 9.0f;
    const float dx = r * std::cos(a), dy = r * std::sin(a);
    const uint32_t c = 0xC0FFFFFFu;
    const TexturedVertex p0{cx - dx, cy - dy, 0, c, 0, 0}, p1{cx + dy, cy - dx, 0, c, 1, 0},
        p2{cx + dx, cy + dy, 0, c, 1, 1}, p3{cx - dy, cy + dx, 0, c, 0, 1};
    turned.insert(turned.end(), {p0, p1, p2, p2, p3, p0});
  }
  // Screen-aligned and turned quads in one list, sharing the target's tiles.
  std::vector<TexturedVertex> mixed = stretched;
  mixed.insert(mixed.end(), turned.begin(), turned.end());
  // Untextured quads whose corners differ in colour.
  std::vector<TexturedVertex> shaded = stretched;
  for (size_t i = 0; i < shaded.size(); ++i) shaded[i].colour = 0x90000000u | (0x00102030u * (i % 6 + 1));
  struct Scene {
    const char* name;
    const std::vector<TexturedVertex>* vertices;
    bool textured;
  };
  const Scene scenes[] = {{"fading, stretched", &stretched, true},
                          {"tinted", &tinted, true},
                          {"opaque white", &opaque, true},
                          {"one texel to a pixel", &oneToOne, true},
                          {"one texel to a pixel between pixels", &oneToOneBetween, true},
                          {"turned", &turned, true},
                          {"screen-aligned and turned", &mixed, true},
                          {"shaded, untextured", &shaded, false}};
  int drawn = 0;
  for (const Scene& scene : scenes)
    for (VideoTexture* into : {target, static_cast<VideoTexture*>(nullptr)})
      for (uint32_t filter : {VTEXF_POINT, VTEXF_LINEAR}) {
        SCOPED_TRACE(std::string(scene.name) + (into ? ", render target" : ", back buffer") +
                     (filter == VTEXF_LINEAR ? ", linear" : ", nearest"));
        std::vector<uint32_t> pictures[2];
        for (int withDepth = 0; withDepth < 2; ++withDepth) {
          dev->SetRenderTarget(0, into);
          dev->SetDepthStencil(into);
          GLTest_SetPixelProjection(dev, 64, 64);
          dev->Clear(VCLEAR_TARGET | VCLEAR_ZBUFFER, 0xFF302010u, 1.0f, 0);
          dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
          dev->SetRenderState(VRS_ZENABLE, withDepth);
          dev->SetRenderState(VRS_ZFUNC, VCMP_ALWAYS);
          dev->SetRenderState(VRS_ZWRITEENABLE, 0);
          dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
          dev->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
          dev->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
          dev->SetSamplerState(0, VSS_MINFILTER, filter);
          dev->SetSamplerState(0, VSS_MAGFILTER, filter);
          dev->SetTexture(0, scene.textured ? texture : nullptr);
          ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, static_cast<int>(scene.vertices->size()) / 3,
                                    scene.vertices->data(), *Video_LayoutForCode(0x142)));
          pictures[withDepth] = GLTest_Read(dev, into, 0, 0, 64, 64);
        }
        int differ = 0, at = -1;
        for (size_t i = 0; i < pictures[0].size(); ++i)
          if (pictures[0][i] != pictures[1][i]) ++differ, at = at < 0 ? static_cast<int>(i) : at;
        EXPECT_EQ(differ, 0) << "first at (" << at % 64 << ", " << at / 64 << "): " << std::hex
                             << (at < 0 ? 0 : pictures[0][at]) << " without, " << (at < 0 ? 0 : pictures[1][at])
                             << " with";
        int covered = 0;
        for (uint32_t p : pictures[0]) covered += p != 0xFF302010u;
        EXPECT_GT(covered, 64 * 64 / 4);
        ++drawn;
      }
  EXPECT_EQ(drawn, 32);
  dev->SetRenderState(VRS_ZENABLE, 0);
  dev->SetRenderState(VRS_ZFUNC, VCMP_LESSEQUAL);
  dev->SetRenderState(VRS_ZWRITEENABLE, 1);
  dev->SetRenderTarget(0, nullptr);
  dev->SetDepthStencil(nullptr);
  dev->DestroyTexture(target);
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// One sprite sampled nearest, blended and fading, each of whose pixels samples well inside a texel
// (1:1 or magnified twice at whole pixels, or turned a whole turn round, as a ship's surface is
// drawn, which its sines leave a ten-millionth off square), is drawn whole with no depth-stencil
// buffer bound, and one reaching further past the edges than half the viewport through a wider
// viewport instead of the clip: the renderer's fast path for rectangles. Its pixels must be the very
// ones of its two triangles drawn through the clip with the buffer bound (the guard off, and a
// depth test that always passes and writes nothing). A sprite sampling by texels' edges, at a fractional
// pixel or shrunk, is no such draw, and keeps to the triangles; nor is one sampled linearly, whose
// samples that path rounds otherwise.
// Whether a program's fragment stage takes its values interpolated straight.
bool ProgramInterpolatesStraight(GLuint program) {
  GLuint shaders[4] = {};
  GLsizei count = 0;
  glGetAttachedShaders(program, 4, &count, shaders);
  for (GLsizei i = 0; i < count; ++i) {
    GLint kind = 0, length = 0;
    glGetShaderiv(shaders[i], GL_SHADER_TYPE, &kind);
    glGetShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
    if (kind != GL_FRAGMENT_SHADER || length <= 0) continue;
    std::string source(static_cast<size_t>(length), '\0');
    glGetShaderSource(shaders[i], length, nullptr, &source[0]);
    if (source.find("noperspective") != std::string::npos) return true;
  }
  return false;
}

TEST(GLDevice, ASpriteSampledWithinTexelsDrawsWholeWithThePixelsOfItsTriangles) {
  GLTEST_REQUIRE_DEVICE(dev);
  auto* gl = static_cast<GLDevice*>(dev);
  // 256 x 16 texels, every one different from its neighbours in every channel and in alpha.
  constexpr int kW = 256, kH = 16;
  std::vector<uint32_t> texels(kW * kH);
  for (int i = 0; i < kW * kH; ++i)
    texels[static_cast<size_t>(i)] = 0x40000000u + 0x01000000u * static_cast<uint32_t>(i * 13 % 191) +
                                     0x00010307u * static_cast<uint32_t>(i * 37 % 83);
  VideoTexture* texture = dev->CreateTexture(kW, kH, VFMT_A8R8G8B8, false);
  ASSERT_NE(texture, nullptr);
  ASSERT_TRUE(dev->UpdateTexture(texture, 0, 0, 0, kW, kH, texels.data(), kW * 4));
  const float turn = 360 * 0.017453292f;
  ASSERT_NE(std::sin(turn), 0.0f);  // a whole turn is a little off square
  const struct {
    const char* name;
    float x, y, scale;
    int texels;  // of the texture's width drawn
    float angle;  // turned about the top left corner, in radians
    bool within, wider;
    uint32_t filter = VTEXF_POINT;
  } cases[] = {{"1:1 at whole pixels", 20, 12, 1, 16, 0, true, false},
               {"magnified twice at whole pixels", 5, 9, 2, 16, 0, true, false},
               {"1:1 turned a whole turn", 20, 12, 1, 16, turn, true, false},
               {"1:1 far past the edges", -200, 30, 1, kW, 0, true, true},
               {"1:1 far past the edges, turned a whole turn", -200, 30, 1, kW, turn, true, true},
               {"1:1 at a fractional pixel", 20.5f, 12, 1, 16, 0, false, false},
               {"1:1 far past the edges at a fractional pixel", -200.5f, 30, 1, kW, 0, false, true},
               // Its first column's samples cross a texel's edge some ten rows down.
               {"1:1 turned a twenty-fifth of a radian", 20, 12, 1, 16, 0.04f, false, false},
               {"shrunk to half", 20, 12, 0.5f, 16, 0, false, false},
               // The fast path rounds linear samples otherwise.
               {"1:1 at whole pixels, sampled linearly", 20, 12, 1, 16, 0, false, false, VTEXF_LINEAR}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const float right = c.x + c.texels * c.scale, bottom = c.y + kH * c.scale, u1 = c.texels / float(kW);
    std::vector<TexturedVertex> v = {{c.x, c.y, 0, 0xC0FFFFFFu, 0, 0},       {right, c.y, 0, 0xC0FFFFFFu, u1, 0},
                                     {right, bottom, 0, 0xC0FFFFFFu, u1, 1}, {right, bottom, 0, 0xC0FFFFFFu, u1, 1},
                                     {c.x, bottom, 0, 0xC0FFFFFFu, 0, 1},    {c.x, c.y, 0, 0xC0FFFFFFu, 0, 0}};
    if (c.angle != 0)
      for (TexturedVertex& p : v) {
        const float dx = p.x - c.x, dy = p.y - c.y, cosine = std::cos(c.angle), sine = std::sin(c.angle);
        p.x = c.x + dx * cosine + dy * sine;
        p.y = c.y - dx * sine + dy * cosine;
      }
    const VideoVertexLayout& layout = *Video_LayoutForCode(0x142);
    std::vector<uint32_t> pictures[3];
    for (int way = 0; way < 3; ++way) {  // as it is, the guard off, the depth-stencil buffer bound
      gl->SetClipGuard(way != 1);
      dev->SetRenderTarget(0, nullptr);
      dev->SetDepthStencil(nullptr);
      GLTest_SetPixelProjection(dev, 64, 64);
      dev->Clear(VCLEAR_TARGET | VCLEAR_ZBUFFER, 0xFF302010u, 1.0f, 0);
      dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
      dev->SetRenderState(VRS_ZENABLE, way == 2 ? 1 : 0);
      dev->SetRenderState(VRS_ZFUNC, VCMP_ALWAYS);
      dev->SetRenderState(VRS_ZWRITEENABLE, 0);
      dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
      dev->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
      dev->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
      dev->SetSamplerState(0, VSS_MINFILTER, c.filter);
      dev->SetSamplerState(0, VSS_MAGFILTER, c.filter);
      dev->SetTexture(0, texture);
      if (way == 0) {
        EXPECT_EQ(gl->SamplesWithinTexels(v.data(), 6, layout), c.within);
        // Beyond the doubled viewport only a draw within texels is guarded.
        EXPECT_EQ(gl->Guarded(VPT_TRIANGLELIST, v.data(), 6, layout), !c.wider || c.within);
      }
      const int selfGuarded = gl->SelfGuardedDraws();
      ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, v.data(), layout));
      if (way == 0) {
        // A sprite drawn whole (within texels, or sampled linearly, as before) inside half a
        // viewport past the edges is left to the renderer's own guard band, as other sprites are;
        // the renderer is not relied on further.
        const bool whole = c.within || c.filter == VTEXF_LINEAR;
        EXPECT_EQ(gl->SelfGuardedDraws() - selfGuarded, whole && !c.wider ? 1 : 0);
        // Drawn whole: no depth-stencil buffer; within texels, values divided by w,
        // and sampled linearly, interpolated straight as before.
        GLint name = -1, program = 0;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        EXPECT_EQ(name == 0, whole);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        if (c.within) {
          EXPECT_FALSE(ProgramInterpolatesStraight(static_cast<GLuint>(program)));
        } else if (c.filter == VTEXF_LINEAR) {
          EXPECT_TRUE(ProgramInterpolatesStraight(static_cast<GLuint>(program)));
        }
      }
      pictures[way] = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
    }
    gl->SetClipGuard(true);
    for (int way = 1; way < 3; ++way) {
      int differ = 0, at = -1;
      for (size_t i = 0; i < pictures[0].size(); ++i)
        if (pictures[0][i] != pictures[way][i]) ++differ, at = at < 0 ? static_cast<int>(i) : at;
      EXPECT_EQ(differ, 0) << (way == 1 ? "the guard off" : "the buffer bound") << ": first at (" << at % 64 << ", "
                           << at / 64 << "): " << std::hex << (at < 0 ? 0 : pictures[0][at]) << " against "
                           << (at < 0 ? 0 : pictures[way][at]);
    }
    int covered = 0;
    for (uint32_t p : pictures[0]) covered += p != 0xFF302010u;
    EXPECT_GE(covered, 16 * 16 / 4);
  }
  dev->SetRenderState(VRS_ZENABLE, 0);
  dev->SetRenderState(VRS_ZFUNC, VCMP_LESSEQUAL);
  dev->SetRenderState(VRS_ZWRITEENABLE, 1);
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// The depth-stencil buffer is left off the framebuffer only where that changes no pixel: while
// neither a depth nor a stencil test is on, the draw samples linearly or not at all, and no part
// of it is clipped (a draw reaching past the target's edge by less than half the viewport is not).
TEST(GLDevice, TheDepthBufferIsBoundWhileATestOrNearestSamplingNeedsIt) {
  GLTEST_REQUIRE_DEVICE(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  const struct {
    const char* name;
    uint32_t depthTest, stencilTest;
    bool textured;
    uint32_t minFilter, magFilter;
    bool bound;
    float at = 8;  // the triangle's corner: below 0 it reaches past the target's edge
  } cases[] = {{"neither test, untextured", 0, 0, false, VTEXF_POINT, VTEXF_POINT, false},
               {"neither test, linear", 0, 0, true, VTEXF_LINEAR, VTEXF_LINEAR, false},
               {"neither test, nearest", 0, 0, true, VTEXF_POINT, VTEXF_POINT, true},
               {"neither test, nearest when magnified", 0, 0, true, VTEXF_LINEAR, VTEXF_POINT, true},
               {"neither test, nearest when shrunk", 0, 0, true, VTEXF_POINT, VTEXF_LINEAR, true},
               {"depth", 1, 0, false, VTEXF_POINT, VTEXF_POINT, true},
               {"stencil", 0, 1, true, VTEXF_LINEAR, VTEXF_LINEAR, true},
               {"both", 1, 1, false, VTEXF_POINT, VTEXF_POINT, true},
               {"neither test, linear, across the edge", 0, 0, true, VTEXF_LINEAR, VTEXF_LINEAR, false, -8},
               {"neither test, linear, clipped", 0, 0, true, VTEXF_LINEAR, VTEXF_LINEAR, true, -40},
               {"neither test, untextured, clipped", 0, 0, false, VTEXF_POINT, VTEXF_POINT, true, -40},
               {"neither again", 0, 0, false, VTEXF_POINT, VTEXF_POINT, false}};
  dev->SetRenderTarget(0, nullptr);
  dev->SetDepthStencil(nullptr);
  GLTest_SetPixelProjection(dev, 64, 64);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dev->SetRenderState(VRS_ZENABLE, c.depthTest);
    dev->SetRenderState(VRS_STENCILENABLE, c.stencilTest);
    dev->SetTexture(0, c.textured ? texture : nullptr);
    dev->SetSamplerState(0, VSS_MINFILTER, c.minFilter);
    dev->SetSamplerState(0, VSS_MAGFILTER, c.magFilter);
    const float a = c.at;
    TexturedVertex v[3] = {{a, a, 0, 0xFFFF0000u, 0, 0}, {a + 8, a, 0, 0xFFFF0000u, 1, 0}, {a, a + 8, 0, 0xFFFF0000u, 0, 1}};
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 1, v, *Video_LayoutForCode(0x142)));
    GLint name = -1;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    EXPECT_EQ(name != 0, c.bound);
  }
  dev->SetRenderState(VRS_ZENABLE, 0);
  dev->SetRenderState(VRS_STENCILENABLE, 0);
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}
}  // namespace

namespace {
// A render target freed while its depth-stencil buffer is bound, and one made after it (which may
// be given the same names), still has its own depth test: a quad behind its cleared depth is hidden.
TEST(GLDevice, ATargetMadeAfterOneIsFreedTestsAgainstItsOwnDepth) {
  GLTEST_REQUIRE_DEVICE(dev);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    VideoTexture* target = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
    ASSERT_NE(target, nullptr);
    dev->SetRenderTarget(0, target);
    dev->SetDepthStencil(target);
    GLTest_SetPixelProjection(dev, 64, 64);
    dev->Clear(VCLEAR_TARGET | VCLEAR_ZBUFFER | VCLEAR_STENCIL, 0xFF000000u, 0.5f, 0);
    dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
    dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
    dev->SetTexture(0, nullptr);
    dev->SetRenderState(VRS_ZENABLE, 1);
    dev->SetRenderState(VRS_ZFUNC, VCMP_LESS);
    const float z = 0.7f;
    ColouredVertex v[6] = {{0, 0, z, 0xFFFF0000u},  {64, 0, z, 0xFFFF0000u}, {64, 64, z, 0xFFFF0000u},
                           {64, 64, z, 0xFFFF0000u}, {0, 64, z, 0xFFFF0000u}, {0, 0, z, 0xFFFF0000u}};
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x42)));
    EXPECT_EQ(GLTest_Read(dev, target, 16, 16, 1, 1)[0], 0xFF000000u);
    dev->SetRenderState(VRS_ZENABLE, 0);
    dev->SetRenderState(VRS_ZFUNC, VCMP_LESSEQUAL);
    dev->DestroyTexture(target);  // still the bound target and depth-stencil buffer
    dev->SetRenderTarget(0, nullptr);
    dev->SetDepthStencil(nullptr);
  }
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}
}  // namespace

namespace {
// A target holding a picture in a small part of it, drawn onto another through quads that scale,
// turn and cross the edges, blended by its alpha (additively and normally), sampled linearly and
// nearest, opaque and faded: the device cuts each draw to where the picture lands, or leaves it
// out where none of it does, and the pixels are those of the same draw of an identical target
// whose emptiness the device cannot know.
TEST(GLDevice, ADrawOfAMostlyEmptyTargetIsCutToItsPictureWithTheSamePixels) {
  GLTEST_REQUIRE_DEVICE(dev);
  GLDevice* gl = static_cast<GLDevice*>(dev);
  VideoTexture* art = MakeTestTexture(dev);
  ASSERT_NE(art, nullptr);
  constexpr int kSide = 256, kScene = 96;
  // Two targets with the same picture: one as the device saw it drawn, one given an upload of a
  // transparent black texel, which changes no pixel but leaves what it holds unknown to the device.
  VideoTexture* known = dev->CreateTexture(kSide, kSide, VFMT_A8R8G8B8, true);
  VideoTexture* unknown = dev->CreateTexture(kSide, kSide, VFMT_A8R8G8B8, true);
  VideoTexture* scene = dev->CreateTexture(kScene, kScene, VFMT_A8R8G8B8, true);
  ASSERT_TRUE(known && unknown && scene);
  const auto quad = [](float x0, float y0, float x1, float y1, float cx, float cy, float scale, float angle,
                       uint32_t colour) {
    // Corners (x, y) of the source rectangle, scaled and turned about (0, 0) and put at (cx, cy);
    // texture coordinates over the whole source.
    std::vector<TexturedVertex> v;
    const float c = std::cos(angle), s = std::sin(angle);
    const auto at = [&](float x, float y, float u, float w) {
      return TexturedVertex{cx + scale * (c * x - s * y), cy + scale * (s * x + c * y), 0, colour, u, w};
    };
    const TexturedVertex tl = at(x0, y0, 0, 0), tr = at(x1, y0, 1, 0), br = at(x1, y1, 1, 1), bl = at(x0, y1, 0, 1);
    v.insert(v.end(), {tl, tr, br, br, bl, tl});
    return v;
  };
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_ZENABLE, 0);
  dev->SetRenderState(VRS_STENCILENABLE, 0);
  const auto draw = [&](const std::vector<TexturedVertex>& v) {
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, static_cast<int>(v.size()) / 3, v.data(), *Video_LayoutForCode(0x142)));
  };
  // A draw from a device vertex buffer, whose pixels the device does not bound.
  VideoVertexBuffer* buffer = dev->CreateVertexBuffer(6 * sizeof(TexturedVertex), false);
  ASSERT_NE(buffer, nullptr);
  const auto paint = [&](VideoTexture* into, float left, float top, bool unbounded) {
    ClearRect(dev, into, 0, 0, 0, kSide, kSide);
    GLTest_SetPixelProjection(dev, kSide, kSide);
    dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
    dev->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
    dev->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
    dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_LINEAR);
    dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_LINEAR);
    dev->SetTexture(0, art);
    draw(quad(0, 0, 40, 30, left, top, 1, 0, 0xFFFFFFFFu));
    draw(quad(-10, -10, 10, 10, left + 40, top + 40, 1.3f, 0.5f, 0xC0FFFFFFu));
    if (!unbounded) return;
    const std::vector<TexturedVertex> far = quad(0, 0, 40, 40, 20, 20, 1, 0, 0xFFFFFFFFu);
    ASSERT_TRUE(dev->UploadVertexBuffer(buffer, 0, far.data(), static_cast<int>(far.size() * sizeof(TexturedVertex))));
    ASSERT_TRUE(dev->DrawVertexBuffer(VPT_TRIANGLELIST, 2, buffer, 0, *Video_LayoutForCode(0x142)));
  };
  struct Case {
    const char* name;
    float left, top;  // where the picture lies in its target
    float cx, cy, scale, angle;
    uint32_t colour, destBlend, filter;
    int cut;  // draws the device cuts or leaves out
    bool unbounded = false;  // the picture has a part drawn from a vertex buffer
    bool clamp = false;      // texture coordinates clamped rather than wrapped
  };
  const Case cases[] = {
      {"additive, shrunk, linear", 100, 90, -10, -20, 0.5f, 0, 0xFFFFFFFFu, VBLEND_ONE, VTEXF_LINEAR, 1},
      {"additive, turned, faded", 100, 90, 60, -40, 0.45f, 0.7f, 0x99FFFFFFu, VBLEND_ONE, VTEXF_LINEAR, 1},
      {"normal, turned past a half turn, tinted", 100, 90, 130, 120, 0.6f, 3.6f, 0xE080C040u, VBLEND_INVSRCALPHA,
       VTEXF_LINEAR, 1},
      {"normal, magnified across the edges, nearest", 120, 110, -150, -140, 1.3f, 0.1f, 0xFFFFFFFFu,
       VBLEND_INVSRCALPHA, VTEXF_POINT, 1},
      {"additive, a texel to a pixel between pixels", 30, 20, -20.37f, -9.6f, 1, 0, 0xFFFFFFFFu, VBLEND_ONE,
       VTEXF_LINEAR, 1},
      {"the picture lands outside the scene: left out", 100, 90, 200, 10, 0.5f, 0, 0xFFFFFFFFu, VBLEND_ONE,
       VTEXF_LINEAR, 1},
      {"the picture at the target's edge, wrapped: drawn whole", 0, 100, -5, -30, 0.5f, 0, 0xFFFFFFFFu, VBLEND_ONE,
       VTEXF_LINEAR, 0},
      {"the picture at the target's edge, clamped", 0, 100, -5, -30, 0.5f, 0, 0xFFFFFFFFu, VBLEND_ONE, VTEXF_LINEAR,
       1, false, true},
      {"the picture at the target's corner, clamped, the quad past the texture", -20, -20, 20, 20, 0.4f, 0.3f,
       0xFFFFFFFFu, VBLEND_ONE, VTEXF_LINEAR, 1, false, true},
      {"blended over nothing, so its empty texels clear: drawn whole", 100, 90, -10, -20, 0.5f, 0, 0xFFFFFFFFu,
       VBLEND_ZERO, VTEXF_LINEAR, 0},
      {"a part drawn where the device cannot bound it: drawn whole", 100, 90, -10, -20, 0.5f, 0, 0xFFFFFFFFu,
       VBLEND_ONE, VTEXF_LINEAR, 0, true},
  };
  const uint32_t zero = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    paint(known, c.left, c.top, c.unbounded);
    paint(unknown, c.left, c.top, c.unbounded);
    ASSERT_TRUE(dev->UpdateTexture(unknown, 0, kSide - 1, kSide - 1, 1, 1, &zero, 4));
    std::vector<uint32_t> pictures[2];
    int cut[2] = {};
    for (int k = 0; k < 2; ++k) {
      // A scene of varied pixels under the draw.
      ClearRect(dev, scene, 0xFF203040u, 0, 0, kScene, kScene);
      GLTest_SetPixelProjection(dev, kScene, kScene);
      dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
      dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_LINEAR);
      dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_LINEAR);
      dev->SetTexture(0, art);
      draw(quad(0, 0, kScene, kScene, 0, 0, 1, 0, 0xFFFFFFFFu));
      dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
      dev->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
      dev->SetRenderState(VRS_DESTBLEND, c.destBlend);
      dev->SetSamplerState(0, VSS_MINFILTER, c.filter);
      dev->SetSamplerState(0, VSS_MAGFILTER, c.filter);
      dev->SetTexture(0, k == 0 ? known : unknown);
      dev->SetSamplerState(0, VSS_ADDRESSU, c.clamp ? VTADDRESS_CLAMP : VTADDRESS_WRAP);
      dev->SetSamplerState(0, VSS_ADDRESSV, c.clamp ? VTADDRESS_CLAMP : VTADDRESS_WRAP);
      const int before = gl->CutDraws();
      // Clamped, the quad reaches a quarter of the texture past it on each side, its coordinates too.
      const float past = c.clamp ? 0.25f : 0;
      std::vector<TexturedVertex> v = quad(-past * kSide, -past * kSide, (1 + past) * kSide, (1 + past) * kSide, c.cx,
                                           c.cy, c.scale, c.angle, c.colour);
      for (TexturedVertex& corner : v)
        corner.u = corner.u * (1 + 2 * past) - past, corner.v = corner.v * (1 + 2 * past) - past;
      draw(v);
      dev->SetSamplerState(0, VSS_ADDRESSU, VTADDRESS_WRAP);
      dev->SetSamplerState(0, VSS_ADDRESSV, VTADDRESS_WRAP);
      cut[k] = gl->CutDraws() - before;
      pictures[k] = GLTest_Read(dev, scene, 0, 0, kScene, kScene);
    }
    EXPECT_EQ(cut[0], c.cut);
    EXPECT_EQ(cut[1], 0);
    int differ = 0, at = -1;
    for (size_t i = 0; i < pictures[0].size(); ++i)
      if (pictures[0][i] != pictures[1][i]) ++differ, at = at < 0 ? static_cast<int>(i) : at;
    EXPECT_EQ(differ, 0) << "first at (" << at % kScene << ", " << at / kScene << ")";
  }
  // The picture shows in the scenes where it lands: the draws compared are no empty ones.
  paint(known, 100, 90, false);
  ClearRect(dev, scene, 0xFF000000u, 0, 0, kScene, kScene);
  GLTest_SetPixelProjection(dev, kScene, kScene);
  dev->SetRenderState(VRS_DESTBLEND, VBLEND_ONE);
  dev->SetTexture(0, known);
  draw(quad(0, 0, kSide, kSide, -10, -20, 0.5f, 0, 0xFFFFFFFFu));
  int lit = 0;
  for (uint32_t p : GLTest_Read(dev, scene, 0, 0, kScene, kScene)) lit += p != 0xFF000000u;
  EXPECT_GT(lit, 200);
  dev->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
  dev->SetRenderTarget(0, nullptr);
  dev->SetTexture(0, nullptr);
  dev->DestroyTexture(known);
  dev->DestroyTexture(unknown);
  dev->DestroyTexture(scene);
  dev->DestroyVertexBuffer(buffer);
  ResetTexturedState(dev, art);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}
}  // namespace

namespace {
// A clear to the colour a target was last cleared to covers only the box of what was drawn since,
// when each draw between is a plain one of triangles with every vertex in front of the eye (the
// part of one across the edge lies within its corners too); anything else between makes it clear
// the whole. Either way every pixel then reads the colour again.
struct PartClearCase {
  const char* name;
  void (*draw)(VideoDevice* dev, VideoTexture* texture);
  bool part;  // the second clear covers only part of the target
};

// The quads in pixels of the target, or of the viewport given (x, y, width, height) when it is smaller.
void DrawQuads(VideoDevice* dev, VideoTexture* texture, const std::vector<std::pair<float, float>>& corners,
               const int* viewport = nullptr) {
  GLTest_SetPixelProjection(dev, 64, 64);
  if (viewport) dev->SetViewport(viewport[0], viewport[1], viewport[2], viewport[3], 0, 1);
  dev->SetTexture(0, texture);
  const std::vector<TexturedVertex> v = TexturedQuadsFixture::Quads(corners);
  dev->DrawUser(VPT_TRIANGLELIST, static_cast<int>(v.size()) / 3, v.data(), *Video_LayoutForCode(0x142));
}

// The stretched, skewed quad under the projection given, its corners landing on the same pixels.
void DrawSkewedQuad(VideoDevice* dev, VideoTexture* texture, const WayOfW& way) {
  SetProjectionFor(dev, way);
  dev->SetTexture(0, texture);
  TexturedVertex v[6];
  for (int i = 0; i < 6; ++i) {
    float p[3];
    PositionFor(way, i, p);
    v[i] = {p[0], p[1], p[2], 0xE0FFFFFFu, kCorners[i][3], kCorners[i][4]};
  }
  dev->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x142));
}

TEST(GLDevice, AClearToTheColourLastClearedToCoversWhatWasDrawnSince) {
  GLTEST_REQUIRE_DEVICE(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  VideoTexture* target = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  ASSERT_NE(target, nullptr);
  auto* gl = static_cast<GLDevice*>(dev);
  const PartClearCase cases[] = {
      {"a quad on fractional corners", [](VideoDevice* d, VideoTexture* t) { DrawQuads(d, t, {{20.3f, 30.6f}}); },
       true},
      {"quads at both ends of the target, in two draws",
       [](VideoDevice* d, VideoTexture* t) {
         DrawQuads(d, t, {{0.2f, 1.7f}});
         DrawQuads(d, t, {{53.5f, 44.25f}});
       },
       true},
      {"a quad touching the bottom right corner",
       [](VideoDevice* d, VideoTexture* t) { DrawQuads(d, t, {{54.0f, 54.0f}}); }, true},
      {"a skewed quad, flat", [](VideoDevice* d, VideoTexture* t) { DrawSkewedQuad(d, t, kWaysOfW[0]); }, true},
      {"a skewed quad, w from z", [](VideoDevice* d, VideoTexture* t) { DrawSkewedQuad(d, t, kWaysOfW[1]); },
       true},
      {"a skewed quad, w from x", [](VideoDevice* d, VideoTexture* t) { DrawSkewedQuad(d, t, kWaysOfW[2]); },
       true},
      {"a quad in a smaller viewport",
       [](VideoDevice* d, VideoTexture* t) {
         const int viewport[4] = {24, 8, 32, 40};
         DrawQuads(d, t, {{40.0f, 30.0f}}, viewport);
         d->SetViewport(0, 0, 64, 64, 0, 1);
       },
       true},
      {"a quad across the edge", [](VideoDevice* d, VideoTexture* t) { DrawQuads(d, t, {{58.5f, 20.0f}}); }, true},
      {"a quad inside, then one across the edge",
       [](VideoDevice* d, VideoTexture* t) {
         DrawQuads(d, t, {{10.0f, 10.0f}});
         DrawQuads(d, t, {{-3.0f, 30.0f}});
       },
       true},
      {"a triangle with a corner behind the eye, which lands far from where that corner seems to",
       [](VideoDevice* d, VideoTexture* t) {
         // w is z + 1 and a pixel lands at (x / w, y / w): the third corner's (20, 20) is no bound.
         SetProjectionFor(d, kWaysOfW[1]);
         d->SetTexture(0, t);
         const TexturedVertex v[3] = {{10, 10, 0, 0xE0FFFFFFu, 0, 0}, {40, 10, 0, 0xE0FFFFFFu, 1, 0},
                                      {-20, -20, -2, 0xE0FFFFFFu, 0, 1}};
         d->DrawUser(VPT_TRIANGLELIST, 1, v, *Video_LayoutForCode(0x142));
       },
       false},
      {"an untextured quad",
       [](VideoDevice* d, VideoTexture*) { DrawQuads(d, nullptr, {{20.0f, 20.0f}}); }, false},
  };
  for (const PartClearCase& c : cases)
    for (VideoTexture* into : {target}) {
      SCOPED_TRACE(c.name);
      dev->SetRenderTarget(0, into);
      dev->SetViewport(0, 0, 64, 64, 0, 1);
      dev->Clear(VCLEAR_TARGET, 0xFF302010u, 1.0f, 0);
      dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
      dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
      dev->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
      dev->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
      dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_LINEAR);
      dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_LINEAR);
      c.draw(dev, texture);
      int drawn = 0;
      for (uint32_t p : GLTest_Read(dev, into, 0, 0, 64, 64)) drawn += p != 0xFF302010u;
      EXPECT_GT(drawn, 20);
      const int64_t before = gl->ColourPixelsCleared();
      dev->Clear(VCLEAR_TARGET, 0xFF302010u, 1.0f, 0);
      const int64_t cleared = gl->ColourPixelsCleared() - before;
      if (c.part) {
        EXPECT_LT(cleared, 64 * 64);
        EXPECT_GE(cleared, drawn);
      } else {
        EXPECT_EQ(cleared, 64 * 64);
      }
      int left = 0, at = -1;
      const std::vector<uint32_t> px = GLTest_Read(dev, into, 0, 0, 64, 64);
      for (size_t i = 0; i < px.size(); ++i)
        if (px[i] != 0xFF302010u) ++left, at = at < 0 ? static_cast<int>(i) : at;
      EXPECT_EQ(left, 0) << "first at (" << at % 64 << ", " << at / 64 << ")";
    }
  dev->SetRenderTarget(0, nullptr);
  dev->DestroyTexture(target);
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}
}  // namespace

namespace {
// A whole colour clear of the back buffer alone is made only when something needs its pixels: a
// draw into it, a read, a copy of part of it, a clear of a part; a whole copy into it leaves the
// clear unmade. Every case reads as if the clear had been made at once.
struct OwedClearCase {
  const char* name;
  void (*then)(VideoDevice* dev, VideoTexture* other, VideoTexture* texture);
  uint32_t at2, at40;  // the back buffer at (2, 2) and (40, 40) after
  bool made;           // the owed clear was made
};

TEST(GLDevice, AClearOwedToTheBackBufferIsMadeWhenItsPixelsAreNeeded) {
  GLTEST_REQUIRE_DEVICE(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  auto* gl = static_cast<GLDevice*>(dev);
  int backWidth = 0, backHeight = 0;
  dev->GetBackBufferSize(&backWidth, &backHeight);
  const OwedClearCase cases[] = {
      {"nothing", [](VideoDevice*, VideoTexture*, VideoTexture*) {}, kRed, kRed, true},
      {"an opaque quad drawn over it",
       [](VideoDevice* d, VideoTexture*, VideoTexture*) {
         d->SetRenderTarget(0, nullptr);
         DrawBlueSquare(d, nullptr);
       },
       kBlue, kRed, true},
      {"a part cleared to another colour",
       [](VideoDevice* d, VideoTexture*, VideoTexture*) { ClearRect(d, nullptr, kGreen, 0, 0, 8, 8); }, kGreen, kRed,
       true},
      {"a second whole clear", [](VideoDevice* d, VideoTexture*, VideoTexture*) { ClearRect(d, nullptr, kBlue, 0, 0, 64, 64); },
       kBlue, kBlue, true},
      {"a part copied out and back",
       [](VideoDevice* d, VideoTexture* o, VideoTexture*) {
         const int r[4] = {0, 0, 8, 8}, into[4] = {32, 32, 48, 48};
         d->StretchRect(nullptr, r, o, r, false);
         d->StretchRect(o, r, nullptr, into, false);
       },
       kRed, kRed, true},
      {"a part of another target copied in",
       [](VideoDevice* d, VideoTexture* o, VideoTexture*) {
         const int r[4] = {36, 36, 44, 44};
         d->StretchRect(o, r, nullptr, r, false);
       },
       kRed, kWhite, true},
  };
  GLTest_SetPixelProjection(dev, 64, 64);
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  dev->SetTexture(0, nullptr);
  for (const OwedClearCase& c : cases) {
    SCOPED_TRACE(c.name);
    VideoTexture* other = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
    ASSERT_NE(other, nullptr);
    ClearRect(dev, other, kWhite, 0, 0, 64, 64);
    // Something on the back buffer for the clear to hide.
    dev->SetRenderTarget(0, nullptr);
    GLTest_SetPixelProjection(dev, 64, 64);
    DrawBlueSquare(dev, nullptr);
    ClearRect(dev, nullptr, kGreen, 36, 36, 8, 8);
    dev->SetViewport(0, 0, backWidth, backHeight, 0, 1);
    const int clears = gl->ColourClears();
    dev->Clear(VCLEAR_TARGET, kRed, 1.0f, 0);
    EXPECT_EQ(gl->ColourClears(), clears);
    dev->SetViewport(0, 0, 64, 64, 0, 1);
    c.then(dev, other, texture);
    const std::vector<uint32_t> px = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
    EXPECT_EQ(px[2 * 64 + 2], c.at2);
    EXPECT_EQ(px[40 * 64 + 40], c.at40);
    EXPECT_EQ(px[60 * 64 + 60], kRed == c.at40 || c.at40 == kWhite ? kRed : c.at40);
    EXPECT_EQ(gl->ColourClears() > clears, c.made);
    dev->SetRenderTarget(0, nullptr);
    dev->DestroyTexture(other);
  }
  dev->SetRenderTarget(0, nullptr);
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// The frames of a runner whose application surface is the window's size: the surface cleared, drawn
// into and copied whole into the back buffer, which was cleared to the window colour first. The
// back buffer then shows each frame's surface alone, though the window clear is never made and
// the surface's clear covers only where the frame before last was drawn.
TEST(GLDevice, FramesCopiedWholeIntoTheBackBufferShowOnlyTheirOwnDrawing) {
  GLTEST_REQUIRE_DEVICE(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  auto* gl = static_cast<GLDevice*>(dev);
  int w = 0, h = 0;
  dev->GetBackBufferSize(&w, &h);
  VideoTexture* surface = dev->CreateTexture(w, h, VFMT_A8R8G8B8, true);
  VideoTexture* fresh = dev->CreateTexture(w, h, VFMT_A8R8G8B8, true);
  ASSERT_TRUE(surface && fresh);
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
  dev->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
  dev->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
  dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_LINEAR);
  dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_LINEAR);
  const int whole[4] = {0, 0, w, h};
  // Quads that move each frame, the first frame's across the window's edge.
  const std::pair<float, float> places[] = {{-4.0f, 40.0f}, {3.5f, 4.25f}, {30.0f, 12.5f}, {45.75f, 50.0f},
                                            {12.0f, 33.0f}, {20.0f, 20.0f}};
  int64_t partCleared = 0;
  for (size_t f = 0; f < sizeof places / sizeof places[0]; ++f) {
    SCOPED_TRACE(f);
    const int64_t before = gl->ColourPixelsCleared();
    dev->SetRenderTarget(0, surface);
    dev->SetViewport(0, 0, w, h, 0, 1);
    dev->Clear(VCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    DrawQuads(dev, texture, {places[f], {places[f].first + 5, places[f].second + 3}});
    dev->SetRenderTarget(0, nullptr);
    dev->SetViewport(0, 0, w, h, 0, 1);
    dev->Clear(VCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
    dev->StretchRect(surface, whole, nullptr, whole, false);
    if (f >= 3) partCleared += gl->ColourPixelsCleared() - before;
    // The same frame drawn on a target of its own.
    dev->SetRenderTarget(0, fresh);
    dev->SetViewport(0, 0, w, h, 0, 1);
    dev->Clear(VCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    DrawQuads(dev, texture, {places[f], {places[f].first + 5, places[f].second + 3}});
    dev->SetRenderTarget(0, nullptr);
    const std::vector<uint32_t> shown = GLTest_Read(dev, nullptr, 0, 0, w, h);
    const std::vector<uint32_t> alone = GLTest_Read(dev, fresh, 0, 0, w, h);
    int differ = 0, at = -1;
    for (size_t i = 0; i < shown.size(); ++i)
      if (shown[i] != alone[i]) ++differ, at = at < 0 ? static_cast<int>(i) : at;
    EXPECT_EQ(differ, 0) << "first at (" << at % w << ", " << at / w << ")";
    int lit = 0;
    for (uint32_t p : alone) lit += p != 0xFF000000u;
    EXPECT_GT(lit, 50);
    dev->Present();
  }
  // The surface's clears in the last three frames covered less than one whole frame between them.
  EXPECT_LT(partCleared, int64_t(w) * h);
  dev->SetRenderTarget(0, nullptr);
  dev->DestroyTexture(surface);
  dev->DestroyTexture(fresh);
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}
}  // namespace

namespace {
// A draw with neither test on that still wants a depth-stencil buffer bound (nearest sampling, so
// that sprites go the renderer's triangle way) is given one buffer shared by every target instead
// of its own: each target's picture is the one the same draw makes with its own buffer bound (a
// depth test that always passes binds it), a target drawn so gets no buffer of its own, a target
// larger than any before is drawn to its far corner, and a later depth test still reads the
// target's own buffer.
TEST(GLDevice, ADrawBindingADepthBufferOnlyForTheWayItDrawsSharesOneWithTheSamePixels) {
  GLTEST_REQUIRE_DEVICE(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  const VideoVertexLayout& layout = *Video_LayoutForCode(0x142);
  // Stretched quads at fractions of a pixel over the whole target, the last across its far corner.
  const auto picture = [](int side) {
    std::vector<TexturedVertex> v;
    for (int i = 0; i < 7; ++i) {
      const float x = -3.3f + side * 0.13f * i, y = side * 0.9f - side * 0.14f * i, s = side * 0.37f;
      const uint32_t c = (0x60u + 0x19u * static_cast<uint32_t>(i)) << 24 | 0xFFFFFFu;
      const TexturedVertex tl{x, y, 0, c, 0, 0}, tr{x + s, y, 0, c, 1, 0}, br{x + s, y + s, 0, c, 1, 1},
          bl{x, y + s, 0, c, 0, 1};
      v.insert(v.end(), {tl, tr, br, br, bl, tl});
    }
    const float far = static_cast<float>(side) - 5.5f;
    const TexturedVertex tl{far, far, 0, kWhite, 0, 0}, tr{far + 9, far, 0, kWhite, 1, 0},
        br{far + 9, far + 9, 0, kWhite, 1, 1}, bl{far, far + 9, 0, kWhite, 0, 1};
    v.insert(v.end(), {tl, tr, br, br, bl, tl});
    return v;
  };
  const auto draw = [&](VideoTexture* target, int side, bool ownDepth) {
    ClearRect(dev, target, 0xFF102030u, 0, 0, side, side);
    dev->SetDepthStencil(target);
    GLTest_SetPixelProjection(dev, side, side);
    dev->SetRenderState(VRS_ZENABLE, ownDepth ? 1 : 0);
    dev->SetRenderState(VRS_ZFUNC, VCMP_ALWAYS);
    dev->SetRenderState(VRS_ZWRITEENABLE, 0);
    const std::vector<TexturedVertex> v = picture(side);
    EXPECT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, static_cast<int>(v.size()) / 3, v.data(), layout));
    GLint name = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    EXPECT_NE(name, 0);
    EXPECT_EQ(static_cast<GLuint>(name) == target->depthStencil, ownDepth);
    dev->SetRenderState(VRS_ZENABLE, 0);
    return GLTest_Read(dev, target, 0, 0, side, side);
  };
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_STENCILENABLE, 0);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
  dev->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
  dev->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
  dev->SetTexture(0, texture);
  dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_POINT);
  dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_POINT);
  // Small, then larger than any before, then small again.
  const int sides[] = {48, 200, 48};
  std::vector<VideoTexture*> targets;
  for (int side : sides) {
    SCOPED_TRACE(side);
    VideoTexture* target = dev->CreateTexture(side, side, VFMT_A8R8G8B8, true);
    ASSERT_NE(target, nullptr);
    targets.push_back(target);
    const std::vector<uint32_t> shared = draw(target, side, false);
    EXPECT_EQ(target->depthStencil, 0u);
    // The far corner's quad was drawn, whatever size the shared buffer had before.
    EXPECT_NE(shared[static_cast<size_t>(side - 2) * side + side - 2], 0xFF102030u);
    const std::vector<uint32_t> own = draw(target, side, true);
    int differ = 0, at = -1;
    for (size_t i = 0; i < own.size(); ++i)
      if (own[i] != shared[i]) ++differ, at = at < 0 ? static_cast<int>(i) : at;
    EXPECT_EQ(differ, 0) << "first at (" << at % side << ", " << at / side << ")";
  }
  // The target's own buffer, cleared nearer than the draw, still stops a depth-tested draw after
  // draws through the shared one.
  VideoTexture* target = targets[0];
  dev->SetRenderTarget(0, target);
  dev->SetDepthStencil(target);
  GLTest_SetPixelProjection(dev, 48, 48);
  dev->Clear(VCLEAR_TARGET | VCLEAR_ZBUFFER, 0xFF102030u, 0.25f, 0);
  const std::vector<TexturedVertex> v = picture(48);
  ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, static_cast<int>(v.size()) / 3, v.data(), layout));
  dev->Clear(VCLEAR_TARGET, 0xFF102030u, 1.0f, 0);
  dev->SetRenderState(VRS_ZENABLE, 1);
  dev->SetRenderState(VRS_ZFUNC, VCMP_LESS);
  std::vector<TexturedVertex> behind = v;
  for (TexturedVertex& corner : behind) corner.z = 0.5f;
  ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, static_cast<int>(behind.size()) / 3, behind.data(), layout));
  dev->SetRenderState(VRS_ZENABLE, 0);
  dev->SetRenderState(VRS_ZFUNC, VCMP_LESSEQUAL);
  dev->SetRenderState(VRS_ZWRITEENABLE, 1);
  for (uint32_t p : GLTest_Read(dev, target, 0, 0, 48, 48)) ASSERT_EQ(p, 0xFF102030u);
  dev->SetRenderTarget(0, nullptr);
  dev->SetDepthStencil(nullptr);
  for (VideoTexture* t : targets) dev->DestroyTexture(t);
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}
}  // namespace
