// A blended quad cut by the lazy device to the cells whose texels are not all of zero alpha, against
// the OpenGL device drawing the whole quad: the pixels must be the same to the bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "platform/video/lazy/lazy_device.h"

namespace trim_gl {
namespace {

constexpr int kSize = 96, kPage = 32;

struct Vertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

enum class Turn { kNone, kQuarter, kFlipped, kSlanted };

struct Layer {
  uint32_t src = VBLEND_SRCALPHA, dest = VBLEND_INVSRCALPHA;
  uint32_t filter = VTEXF_LINEAR, address = VTADDRESS_CLAMP;
  float x0 = 3.25f, y0 = 2.5f, x1 = 92.75f, y1 = 94.0f;  // where the quad lands
  float t0 = 0, t1 = 1;                                  // the page's coordinates it spans
  Turn turn = Turn::kNone;
  bool reversed = false;   // its triangles wound the other way, culled the way they are not
  bool depthWrite = false;
  bool overlapping = false;  // two triangles over one half of the quad and a part of the other
  uint32_t vertex = 0xFFFFFFFFu;
  int dotX = -1, dotY = -1;  // one more texel, opaque white
};

// The page: texels of zero alpha that still hold a colour, but for an opaque blob near one corner,
// a half-transparent texel and a faint one far apart.
std::vector<uint32_t> Page(const Layer& l) {
  std::vector<uint32_t> texels(kPage * kPage, 0x00FF40C0u);
  if (l.dotX >= 0) texels[l.dotY * kPage + l.dotX] = 0xFFFFFFFFu;
  for (int y = 4; y < 7; ++y)
    for (int x = 4; x < 7; ++x) texels[y * kPage + x] = 0xFF30A050u;
  texels[25 * kPage + 20] = 0x80E0E020u;
  texels[2 * kPage + 28] = 0x01FFFFFFu;
  return texels;
}

// A ground of many colours, then the layer over it; the target read back.
std::vector<uint32_t> Draw(VideoDevice* d, const Layer& l) {
  VideoTexture* target = d->CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
  VideoTexture* page = d->CreateTexture(kPage, kPage, VFMT_A8R8G8B8, false);
  const std::vector<uint32_t> texels = Page(l);
  d->UpdateTexture(page, 0, 0, 0, kPage, kPage, texels.data(), kPage * 4);
  d->SetRenderTarget(0, target);
  GLTest_SetPixelProjection(d, kSize, kSize);
  const std::pair<uint32_t, uint32_t> states[] = {
      {VRS_ZENABLE, 0},           {VRS_STENCILENABLE, 0},        {VRS_FILLMODE, VFILL_SOLID},
      {VRS_CULLMODE, VCULL_NONE}, {VRS_COLORWRITEENABLE, 15},    {VRS_LIGHTING, 0},
      {VRS_FOGENABLE, 0},         {VRS_ALPHATESTENABLE, 0},      {VRS_ALPHABLENDENABLE, 0}};
  for (auto [state, value] : states) d->SetRenderState(state, value);
  d->SetStageModulate(true);
  d->Clear(VCLEAR_TARGET, 0xFF204060u, 1, 0);
  VideoVertexLayout layout;
  layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
  layout.Add(VVU_COLOUR, VVT_COLOUR, 0);
  layout.Add(VVU_TEXCOORD, VVT_FLOAT2, 0);
  {
    d->SetTexture(0, nullptr);
    const Vertex a{0, 0, 0, 0xFFFF0000u, 0, 0}, b{kSize, 0, 0, 0xFF00FF00u, 0, 0};
    const Vertex c{kSize, kSize, 0, 0xFF0000FFu, 0, 0}, e{0, kSize, 0, 0xFFFFFFFFu, 0, 0};
    const Vertex ground[6] = {a, b, c, a, c, e};
    d->DrawUser(VPT_TRIANGLELIST, 2, ground, layout);
  }
  d->SetRenderState(VRS_ALPHABLENDENABLE, 1);
  d->SetRenderState(VRS_SRCBLEND, l.src);
  d->SetRenderState(VRS_DESTBLEND, l.dest);
  if (l.depthWrite) {
    d->SetRenderState(VRS_ZENABLE, 1);
    d->SetRenderState(VRS_ZWRITEENABLE, 1);
  }
  for (auto [type, value] : {std::pair{VSS_ADDRESSU, l.address}, {VSS_ADDRESSV, l.address},
                             {VSS_MAGFILTER, l.filter}, {VSS_MINFILTER, l.filter}})
    d->SetSamplerState(0, type, value);
  d->SetTexture(0, page);
  // Corners in the order a, b, c, e around the quad, each with its coordinates on the page.
  float corners[4][2] = {{l.x0, l.y0}, {l.x1, l.y0}, {l.x1, l.y1}, {l.x0, l.y1}};
  float uvs[4][2] = {{l.t0, l.t0}, {l.t1, l.t0}, {l.t1, l.t1}, {l.t0, l.t1}};
  if (l.turn == Turn::kQuarter)
    for (auto& uv : uvs) std::swap(uv[0], uv[1]);
  if (l.turn == Turn::kFlipped)
    for (auto& uv : uvs) uv[0] = l.t0 + l.t1 - uv[0];
  if (l.turn == Turn::kSlanted) {
    const float cx = kSize / 2.0f, cy = kSize / 2.0f, co = std::cos(0.4f), si = std::sin(0.4f);
    for (auto& p : corners) {
      const float x = p[0] - cx, y = p[1] - cy;
      p[0] = cx + (x * co - y * si), p[1] = cy + (x * si + y * co);
    }
  }
  Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = Vertex{corners[i][0], corners[i][1], 0.5f, l.vertex, uvs[i][0], uvs[i][1]};
  const Vertex quad[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
  const Vertex back[6] = {v[0], v[2], v[1], v[0], v[3], v[2]};
  const Vertex overlapping[6] = {v[0], v[1], v[2], v[0], v[1], v[3]};
  // Culled as the quad does not turn, so a cut turned the other way would draw nothing.
  d->SetRenderState(VRS_CULLMODE, l.overlapping ? VCULL_NONE : l.reversed ? VCULL_CW : VCULL_CCW);
  d->DrawUser(VPT_TRIANGLELIST, 2, l.overlapping ? overlapping : l.reversed ? back : quad, layout);
  std::vector<uint32_t> pixels(kSize * kSize, 0xDEADBEEFu);
  EXPECT_TRUE(d->ReadPixels(target, 0, 0, kSize, kSize, pixels.data(), kSize * 4));
  d->SetTexture(0, nullptr);
  d->SetRenderTarget(0, nullptr);
  d->SetRenderState(VRS_ZWRITEENABLE, 0);
  GLTest_PutBackStartingStates(d);
  d->DestroyTexture(page);
  d->DestroyTexture(target);
  return pixels;
}

struct TrimCase {
  const char* what;
  Layer layer;
  bool trims;
};

Layer With(void (*change)(Layer&)) {
  Layer l;
  change(l);
  return l;
}

TEST(TrimClearTexels, ACutQuadGivesTheRenderersOwnPixels) {
  GLTEST_REQUIRE_DEVICE(dev);
  const std::vector<TrimCase> cases = {
      {"alpha over, magnified, filtered", Layer{}, true},
      {"added by its alpha", With([](Layer& l) { l.dest = VBLEND_ONE; }), true},
      {"alpha over both ways", With([](Layer& l) { l.src = VBLEND_BOTHSRCALPHA; l.dest = VBLEND_ZERO; }), true},
      {"sampled at the nearest texel", With([](Layer& l) { l.filter = VTEXF_POINT; }), true},
      {"on whole pixels", With([](Layer& l) { l.x0 = 0, l.y0 = 0, l.x1 = kSize, l.y1 = kSize; }), true},
      {"the page mirrored", With([](Layer& l) { l.turn = Turn::kFlipped; }), true},
      {"the page turned a quarter", With([](Layer& l) { l.turn = Turn::kQuarter; }), true},
      {"wound the other way", With([](Layer& l) { l.reversed = true; }), true},
      {"the page's middle, wrapping", With([](Layer& l) { l.address = VTADDRESS_WRAP, l.t0 = 0.25f, l.t1 = 0.75f; }), true},
      {"past the page's edges, wrapping", With([](Layer& l) { l.address = VTADDRESS_WRAP, l.t0 = -0.25f, l.t1 = 1.25f, l.x0 = 0, l.y0 = 0, l.x1 = kSize, l.y1 = kSize; }), true},
      {"its clear cells all past an edge, wrapping",
       With([](Layer& l) { l.address = VTADDRESS_WRAP, l.t0 = -0.5f, l.t1 = 1.5f, l.x0 = 0, l.y0 = 0, l.x1 = kSize, l.y1 = kSize; }),
       false},
      {"past the page's edges, clamped", With([](Layer& l) { l.t0 = -0.5f, l.t1 = 1.5f; }), true},
      {"a see-through vertex colour", With([](Layer& l) { l.vertex = 0x80FFFFFFu; }), true},
      {"only clear texels: left out whole", With([](Layer& l) { l.t0 = 0.4f, l.t1 = 0.55f; }), true},
      // Texel 4 of a page magnified six times reaches a cell from 5 1/3 on through the filter.
      {"a texel just past a cell's edge, filtered",
       With([](Layer& l) { l.t1 = 0.5f, l.x0 = 0, l.y0 = 0, l.x1 = kSize, l.y1 = kSize, l.dotX = 4, l.dotY = 12; }), true},
      {"two triangles that are not halves of one quad", With([](Layer& l) { l.overlapping = true; }), false},
      // Cells of the part over the target, however far past it the quad reaches.
      {"far larger than its target",
       With([](Layer& l) { l.x0 = l.y0 = -5000, l.x1 = l.y1 = 5096, l.t0 = -5000.0f / kSize, l.t1 = 5096.0f / kSize; }), true},
      {"far wider than its target, turned a quarter",
       With([](Layer& l) { l.x0 = -5000, l.x1 = 5096, l.y0 = 0, l.y1 = kSize, l.t0 = -5000.0f / kSize, l.t1 = 5096.0f / kSize, l.turn = Turn::kQuarter; }),
       true},
      {"slanted", With([](Layer& l) { l.turn = Turn::kSlanted; }), false},
      {"added whole: clear texels keep a colour", With([](Layer& l) { l.src = VBLEND_ONE, l.dest = VBLEND_ONE; }), false},
      {"premultiplied", With([](Layer& l) { l.src = VBLEND_ONE; }), false},
      {"by the target's colour", With([](Layer& l) { l.src = VBLEND_DESTCOLOR, l.dest = VBLEND_ZERO; }), false},
      {"writing depth", With([](Layer& l) { l.depthWrite = true; }), false},
      {"one cell", With([](Layer& l) { l.x1 = l.x0 + 30, l.y1 = l.y0 + 30; }), false},
  };
  for (const TrimCase& c : cases) {
    const std::vector<uint32_t> drawn = Draw(dev, c.layer);
    LazyDevice lazy(dev, false);
    const std::vector<uint32_t> cut = Draw(&lazy, c.layer);
    EXPECT_EQ(c.trims ? 1 : 0, lazy.Trims()) << c.what;
    EXPECT_EQ("", GLTest_FirstDifference(drawn, cut, "drawn", "cut")) << c.what;
  }
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// Quads of many sizes and places, magnified and minified, each cut where it can be: the pixels
// stay the renderer's.
TEST(TrimClearTexels, QuadsOfManySizesAndPlacesMatchTheRenderer) {
  GLTEST_REQUIRE_DEVICE(dev);
  uint32_t seed = 2027;
  auto next = [&](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  int trims = 0;
  for (int i = 0; i < 40; ++i) {
    Layer l;
    l.x0 = next(-20, 40), l.y0 = next(-20, 40);
    l.x1 = l.x0 + next(20, 120), l.y1 = l.y0 + next(20, 120);
    l.t0 = next(-0.2f, 0.3f), l.t1 = l.t0 + next(0.2f, 1.2f);
    l.filter = i % 3 == 0 ? VTEXF_POINT : VTEXF_LINEAR;
    l.address = i % 2 ? VTADDRESS_WRAP : VTADDRESS_CLAMP;
    l.dest = i % 4 == 1 ? VBLEND_ONE : VBLEND_INVSRCALPHA;
    l.turn = static_cast<Turn>(i % 3);
    l.reversed = i % 5 == 2;
    const std::vector<uint32_t> drawn = Draw(dev, l);
    LazyDevice lazy(dev, false);
    const std::vector<uint32_t> cut = Draw(&lazy, l);
    trims += static_cast<int>(lazy.Trims());
    EXPECT_EQ("", GLTest_FirstDifference(drawn, cut, "drawn", "cut")) << "case " << i;
  }
  EXPECT_GT(trims, 10);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

}  // namespace
}  // namespace trim_gl
