// States set again to what they hold, between draws that change what the OpenGL device could keep a
// state with (the texture bound, the program a draw takes, the target): the stack a run without a
// window builds leaves such calls out, and each frame it draws must be the OpenGL device's given
// every call, to the bit. A device that kept a sampler's filter with the texture bound when it was
// set, or a matrix with the program in use then, would draw a later texture or program with another
// value once the call setting it again is left out; these frames show it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gl_fixture.h"
#include "platform/video/device_stack.h"

namespace states_set_again_gl_test {

constexpr int kSize = 64;  // the shared device's back buffer
constexpr int kPage = 4;

struct Vertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

// A page of texels of distinct colours, so that a filter's blend and a nearest texel differ.
VideoTexture* Page(VideoDevice* d, uint32_t seed) {
  VideoTexture* page = d->CreateTexture(kPage, kPage, VFMT_A8R8G8B8, false);
  std::vector<uint32_t> texels(kPage * kPage);
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | ((seed + uint32_t(i) * 0x3B1F47u) & 0xFFFFFFu);
  EXPECT_TRUE(d->UpdateTexture(page, 0, 0, 0, kPage, kPage, texels.data(), kPage * 4));
  return page;
}

void Filter(VideoDevice* d, uint32_t filter) {
  d->SetSamplerState(0, VSS_MAGFILTER, filter);
  d->SetSamplerState(0, VSS_MINFILTER, filter);
}

void Identity(VideoDevice* d, uint32_t kind) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  d->SetTransform(kind, identity);
}

// The page stretched over the pixels [x0, x1) x [y0, y1), a third of a texel off its corners so
// that every filter shows.
void Quad(VideoDevice* d, const VideoVertexLayout& layout, float x0, float y0, float x1, float y1, uint32_t c = 0xFFFFFFFFu) {
  const float u0 = 0.08f, u1 = 0.92f;
  const Vertex q[6] = {{x0, y0, 0, c, u0, u0}, {x1, y0, 0, c, u1, u0}, {x1, y1, 0, c, u1, u1},
                       {x0, y0, 0, c, u0, u0}, {x1, y1, 0, c, u1, u1}, {x0, y1, 0, c, u0, u1}};
  d->DrawUser(VPT_TRIANGLELIST, 2, q, layout);
}

// Two frames, each setting every state it needs again, most to what the calls before left; the
// back buffer after each and the surface after the last.
std::vector<std::vector<uint32_t>> Drawn(VideoDevice* d) {
  VideoVertexLayout layout;
  layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
  layout.Add(VVU_COLOUR, VVT_COLOUR, 0);
  layout.Add(VVU_TEXCOORD, VVT_FLOAT2, 0);
  VideoTexture* a = Page(d, 0x102030u);
  VideoTexture* b = Page(d, 0x6A0F93u);
  VideoTexture* surface = d->CreateTexture(kSize / 2, kSize / 2, VFMT_A8R8G8B8, true);
  std::vector<std::vector<uint32_t>> seen;
  for (int frame = 0; frame < 2; ++frame) {
    for (auto [state, value] :
         {std::pair{VRS_ZENABLE, 0u}, {VRS_STENCILENABLE, 0u}, {VRS_LIGHTING, 0u}, {VRS_FOGENABLE, 0u},
          {VRS_FILLMODE, uint32_t(VFILL_SOLID)}, {VRS_CULLMODE, uint32_t(VCULL_NONE)}, {VRS_ALPHATESTENABLE, 0u},
          {VRS_COLORWRITEENABLE, 15u}, {VRS_ALPHABLENDENABLE, 1u}, {VRS_SRCBLEND, uint32_t(VBLEND_SRCALPHA)},
          {VRS_DESTBLEND, uint32_t(VBLEND_INVSRCALPHA)}})
      d->SetRenderState(state, value);
    d->SetStageModulate(true);
    d->SetSamplerState(0, VSS_ADDRESSU, VTADDRESS_CLAMP);
    d->SetSamplerState(0, VSS_ADDRESSV, VTADDRESS_CLAMP);

    // Into the surface under its own viewport and projection, filtered.
    d->SetRenderTarget(0, surface);
    GLTest_SetPixelProjection(d, kSize / 2, kSize / 2);
    d->Clear(VCLEAR_TARGET, 0xFF000000u, 1, 0);
    d->SetTexture(0, a);
    Filter(d, VTEXF_LINEAR);
    Quad(d, layout, 0, 0, kSize / 2, kSize / 2);

    // The back buffer: the projection and filter set again to what they hold, another page bound.
    d->SetRenderTarget(0, nullptr);
    GLTest_SetPixelProjection(d, kSize, kSize);
    d->Clear(VCLEAR_TARGET, 0xFF406080u, 1, 0);
    d->SetTexture(0, b);
    Filter(d, VTEXF_LINEAR);
    Quad(d, layout, 0, 0, 24, 24);
    // Nearest, then the first page again with nearest set again.
    Filter(d, VTEXF_POINT);
    Quad(d, layout, 24, 0, 48, 24);
    d->SetTexture(0, a);
    Filter(d, VTEXF_POINT);
    Quad(d, layout, 48, 0, 64, 24);
    // The fixed-function program (an alpha test), a world moved, then the plain one with the same
    // world set again, and the same transforms set again for each.
    const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 1, 0, 1};
    d->SetRenderState(VRS_ALPHATESTENABLE, 1);
    d->SetRenderState(VRS_ALPHAREF, 0x10);
    d->SetRenderState(VRS_ALPHAFUNC, VCMP_GREATER);
    d->SetTransform(VTS_WORLD, moved);
    Quad(d, layout, 0, 26, 20, 46, 0xC0FFFFFFu);
    d->SetRenderState(VRS_ALPHATESTENABLE, 0);
    d->SetTransform(VTS_WORLD, moved);
    Identity(d, VTS_VIEW);
    Quad(d, layout, 22, 26, 42, 46, 0xC0FFFFFFu);
    d->SetRenderState(VRS_ALPHATESTENABLE, 1);
    d->SetTransform(VTS_WORLD, moved);
    Filter(d, VTEXF_LINEAR);
    d->SetTexture(0, b);
    Filter(d, VTEXF_LINEAR);
    Quad(d, layout, 42, 26, 62, 46, 0xC0FFFFFFu);
    d->SetRenderState(VRS_ALPHATESTENABLE, 0);
    Identity(d, VTS_WORLD);
    // The surface drawn into the back buffer, the filter it was drawn with set again.
    d->SetTexture(0, surface);
    Filter(d, VTEXF_LINEAR);
    Quad(d, layout, 0, 46, 18, 64);
    d->SetTexture(0, nullptr);
    d->Present();
    seen.push_back(GLTest_Read(d, nullptr, 0, 0, kSize, kSize));
  }
  seen.push_back(GLTest_Read(d, surface, 0, 0, kSize / 2, kSize / 2));
  GLTest_PutBackStartingStates(d);
  d->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  d->DestroyTexture(surface);
  d->DestroyTexture(b);
  d->DestroyTexture(a);
  return seen;
}

TEST(StatesSetAgainGL, FramesDrawnThroughTheHeadlessStackAreTheOpenGLDevicesGivenEveryCall) {
  GLTEST_REQUIRE_DEVICE(dev);
  const std::vector<std::vector<uint32_t>> alone = Drawn(dev);
  ASSERT_EQ(alone.size(), 3u);
  // Each part of the frame shows its filter: the two pages and their filters draw differently.
  EXPECT_NE(alone[0][5 * kSize + 5], alone[0][5 * kSize + 29]);
  VideoDevice* top = VideoStack_Build(VideoStackPurpose::kHeadless, dev);
  const std::vector<std::vector<uint32_t>> through = Drawn(top);
  EXPECT_EQ(dev, VideoStack_TakeApart(top));
  ASSERT_EQ(through.size(), alone.size());
  const char* names[] = {"the first frame", "the second frame", "the surface"};
  for (size_t i = 0; i < alone.size(); ++i)
    EXPECT_EQ("", GLTest_FirstDifference(alone[i], through[i], "OpenGL alone", "headless")) << names[i];
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

}  // namespace states_set_again_gl_test
