// A layer of one flat colour over a whole target just cleared, made part of the clear's colour by
// the lazy device, against the OpenGL device drawing the layer: the pixels must be the same to the bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "platform/video/lazy/lazy_device.h"

namespace {

constexpr int kSize = 64;

struct Layer {
  uint32_t clear;
  uint32_t vertex;           // every vertex's colour
  uint32_t texel, centre;    // the page's texels, and the one the quad's middle samples
  bool blend;
  uint32_t src, dest;
  bool modulate;
  bool textured = true;
};

struct Vertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

// Clears a surface, draws the layer over all of it magnified from the page's middle texels, and
// reads the surface back.
std::vector<uint32_t> Draw(VideoDevice* d, const Layer& l) {
  VideoTexture* target = d->CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
  VideoTexture* page = d->CreateTexture(8, 8, VFMT_A8R8G8B8, false);
  std::vector<uint32_t> texels(64, l.texel);
  texels[3 * 8 + 3] = l.centre;
  d->UpdateTexture(page, 0, 0, 0, 8, 8, texels.data(), 32);
  d->SetRenderTarget(0, target);
  GLTest_SetPixelProjection(d, kSize, kSize);
  const std::pair<uint32_t, uint32_t> states[] = {
      {VRS_ZENABLE, 0},       {VRS_STENCILENABLE, 0},        {VRS_FILLMODE, VFILL_SOLID},
      {VRS_CULLMODE, VCULL_NONE}, {VRS_COLORWRITEENABLE, 15}, {VRS_LIGHTING, 0},
      {VRS_FOGENABLE, 0},     {VRS_ALPHATESTENABLE, 0},      {VRS_ALPHABLENDENABLE, l.blend ? 1u : 0u},
      {VRS_SRCBLEND, l.src},  {VRS_DESTBLEND, l.dest}};
  for (auto [state, value] : states) d->SetRenderState(state, value);
  for (auto [type, value] : {std::pair{VSS_ADDRESSU, VTADDRESS_CLAMP}, {VSS_ADDRESSV, VTADDRESS_CLAMP},
                             {VSS_MAGFILTER, VTEXF_LINEAR}, {VSS_MINFILTER, VTEXF_LINEAR}})
    d->SetSamplerState(0, type, value);
  d->SetStageModulate(l.modulate);
  d->Clear(VCLEAR_TARGET, l.clear, 1, 0);
  d->SetTexture(0, l.textured ? page : nullptr);
  // Past the surface by a pixel, sampling from the middle of texel 2 to that of texel 4.
  const float lo = -1, hi = kSize + 1, t0 = 2.5f / 8, t1 = 4.5f / 8;
  const Vertex a{lo, lo, 0, l.vertex, t0, t0}, b{hi, lo, 0, l.vertex, t1, t0};
  const Vertex c{hi, hi, 0, l.vertex, t1, t1}, e{lo, hi, 0, l.vertex, t0, t1};
  const Vertex quad[6] = {a, b, c, a, c, e};
  VideoVertexLayout layout;
  layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
  layout.Add(VVU_COLOUR, VVT_COLOUR, 0);
  layout.Add(VVU_TEXCOORD, VVT_FLOAT2, 0);
  d->DrawUser(VPT_TRIANGLELIST, 2, quad, layout);
  std::vector<uint32_t> pixels(kSize * kSize, 0xDEADBEEFu);
  EXPECT_TRUE(d->ReadPixels(target, 0, 0, kSize, kSize, pixels.data(), kSize * 4));
  d->SetTexture(0, nullptr);
  d->SetRenderTarget(0, nullptr);
  GLTest_PutBackStartingStates(d);
  d->SetStageModulate(true);
  d->DestroyTexture(page);
  d->DestroyTexture(target);
  return pixels;
}

struct LayerCase {
  const char* what;
  Layer layer;
  bool folds;
};

TEST(FlatLayer, AFoldedLayerGivesTheRenderersOwnPixels) {
  GLTEST_REQUIRE_DEVICE(dev);
  const uint32_t kOver[2] = {VBLEND_SRCALPHA, VBLEND_INVSRCALPHA}, kAdd[2] = {VBLEND_SRCALPHA, VBLEND_ONE};
  const std::vector<LayerCase> cases = {
      {"an opaque texel drawn unblended", {0xFF000000u, 0xFFFFFFFFu, 0xFF406080u, 0xFF406080u, false, 0, 0, true}, true},
      {"an opaque texel over opaque black", {0xFF000000u, 0xFFFFFFFFu, 0xFF406080u, 0xFF406080u, true, kOver[0], kOver[1], true}, true},
      {"no texture, an opaque colour", {0xFF102030u, 0xFF806040u, 0, 0, true, kOver[0], kOver[1], true, false}, true},
      {"a transparent texel over a colour", {0xFF102030u, 0xFFFFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu, true, kOver[0], kOver[1], true}, true},
      {"the texture alone, the vertices' alpha ignored", {0xFF000000u, 0x00FFFFFFu, 0xFF406080u, 0xFF406080u, true, kOver[0], kOver[1], false}, true},
      {"a faint texel added to black", {0xFF000000u, 0xFFFFFFFFu, 0x02010101u, 0x02010101u, true, kAdd[0], kAdd[1], true}, true},
      {"a middle texel that differs, its blend the same", {0xFF000000u, 0x01FFFFFFu, 0xFF406080u, 0xFF406090u, true, kOver[0], kOver[1], true}, true},
      {"a middle texel that differs in what it blends to", {0xFF000000u, 0xFFFFFFFFu, 0xFF406080u, 0xFF406081u, true, kOver[0], kOver[1], true}, false},
      {"a half-transparent texel over black", {0xFF000000u, 0xFFFFFFFFu, 0x80406080u, 0x80406080u, true, kOver[0], kOver[1], true}, true},
      {"a texel at a quarter's alpha over a colour", {0xFF204060u, 0xFFFFFFFFu, 0x40C0A080u, 0x40C0A080u, true, kOver[0], kOver[1], true}, true},
      {"a modulated colour at an odd alpha over a colour", {0xFF204060u, 0x7FC0A080u, 0xFFFFFFFFu, 0xFFFFFFFFu, true, kOver[0], kOver[1], true}, true},
      {"a texel added to a colour", {0xFF204060u, 0xFFFFFFFFu, 0x20102030u, 0x20102030u, true, kAdd[0], kAdd[1], true}, true},
      {"a colour added to white, saturating", {0xFFFFFFFFu, 0xFF808080u, 0xFFFFFFFFu, 0xFFFFFFFFu, true, VBLEND_ONE, VBLEND_ONE, true}, true},
      {"a translucent surface's clear under a translucent texel", {0x40102030u, 0xFFFFFFFFu, 0x80406080u, 0x80406080u, true, kOver[0], kOver[1], true}, true},
      {"a blend by the target's colour", {0xFF000000u, 0xFFFFFFFFu, 0xFF406080u, 0xFF406080u, true, VBLEND_DESTCOLOR, VBLEND_ZERO, true}, false},
  };
  for (const LayerCase& c : cases) {
    const std::vector<uint32_t> drawn = Draw(dev, c.layer);
    LazyDevice lazy(dev, false);
    const std::vector<uint32_t> folded = Draw(&lazy, c.layer);
    EXPECT_EQ(c.folds ? 1 : 0, lazy.Folds()) << c.what;
    EXPECT_EQ("", GLTest_FirstDifference(drawn, folded, "drawn", "folded")) << c.what;
  }
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// Every layer the device folds, over a spread of colours, alphas and blends, gives what the
// renderer draws.
TEST(FlatLayer, EveryFoldOverASpreadOfColoursMatchesTheRenderer) {
  GLTEST_REQUIRE_DEVICE(dev);
  const uint32_t blends[3][2] = {{VBLEND_SRCALPHA, VBLEND_INVSRCALPHA}, {VBLEND_SRCALPHA, VBLEND_ONE}, {VBLEND_ONE, VBLEND_INVSRCALPHA}};
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  int folds = 0;
  for (int i = 0; i < 120; ++i) {
    Layer l{next() | 0xFF000000u, next(), next(), 0, true, blends[i % 3][0], blends[i % 3][1], true};
    l.centre = l.texel;
    if (i % 4 == 0) l.clear = 0xFF000000u;
    if (i % 5 == 1) l.vertex |= 0xFF000000u;
    const std::vector<uint32_t> drawn = Draw(dev, l);
    LazyDevice lazy(dev, false);
    const std::vector<uint32_t> folded = Draw(&lazy, l);
    folds += static_cast<int>(lazy.Folds());
    EXPECT_EQ("", GLTest_FirstDifference(drawn, folded, "drawn", "folded")) << "case " << i;
  }
  // Most layers are folded: what rounds differently under some renderer is a small part of them.
  EXPECT_GT(folds, 60);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

}  // namespace
