// A world surface drawn straight into the back buffer by the lazy device, against the OpenGL device
// drawing it into its surface and copying that onto the back buffer: the frames shown, and the
// surface read back afterwards, must be the same to the bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "platform/video/lazy/lazy_device.h"

namespace straight_gl_test {

constexpr int kSize = 64;

struct Vertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

struct Frames {
  VideoTexture *world = nullptr, *page = nullptr;
  VideoVertexLayout layout;
  // The panel's list holds a second quad in the opposite corner, and a label of its own is drawn
  // in a third: what is kept aside is in pieces apart.
  bool apart = false;

  void Quad(VideoDevice* d, float x0, float y0, float x1, float y1, uint32_t colour) {
    const Vertex q[6] = {{x0, y0, 0, colour, 0, 0}, {x1, y0, 0, colour, 1, 0}, {x0, y1, 0, colour, 0, 1},
                         {x1, y0, 0, colour, 1, 0}, {x1, y1, 0, colour, 1, 1}, {x0, y1, 0, colour, 0, 1}};
    d->DrawUser(VPT_TRIANGLELIST, 2, q, layout);
  }
  void States(VideoDevice* d) {
    const std::pair<uint32_t, uint32_t> states[] = {
        {VRS_ZENABLE, 0},          {VRS_STENCILENABLE, 0},        {VRS_CULLMODE, VCULL_NONE},
        {VRS_FILLMODE, VFILL_SOLID}, {VRS_ALPHATESTENABLE, 0},     {VRS_LIGHTING, 0},
        {VRS_FOGENABLE, 0},        {VRS_COLORWRITEENABLE, 15},    {VRS_ALPHABLENDENABLE, 1},
        {VRS_SRCBLEND, VBLEND_SRCALPHA}, {VRS_DESTBLEND, VBLEND_INVSRCALPHA}};
    for (auto [state, value] : states) d->SetRenderState(state, value);
    d->SetStageModulate(true);
    for (auto [type, value] : {std::pair{VSS_ADDRESSU, VTADDRESS_CLAMP}, {VSS_ADDRESSV, VTADDRESS_CLAMP},
                               {VSS_MAGFILTER, VTEXF_LINEAR}, {VSS_MINFILTER, VTEXF_LINEAR}})
      d->SetSamplerState(0, type, value);
  }
  // A room's frame: the world on its surface (a textured layer and shapes on odd pixel edges), the
  // surface copied whole onto the cleared back buffer, a small blended panel over it, then shown.
  void Frame(VideoDevice* d, int n) {
    States(d);
    d->SetRenderTarget(0, world);
    d->SetDepthStencil(world);
    GLTest_SetPixelProjection(d, kSize, kSize);
    d->Clear(VCLEAR_TARGET | VCLEAR_ZBUFFER | VCLEAR_STENCIL, 0xFF102030u + uint32_t(n) * 0x00050301u, 1, 0);
    d->SetTexture(0, page);
    Quad(d, -1, -1, kSize + 1, kSize + 1, 0xC0FFFFFFu);
    d->SetTexture(0, nullptr);
    Quad(d, 5.3f + n, 7.6f, 40.2f, 33.5f + n, 0x80E04010u);
    const Vertex tri[3] = {{10.5f, 50.25f, 0, 0xFF30C060u, 0, 0}, {61.7f, 12.1f, 0, 0x4030C060u, 0, 0},
                           {33.3f, 63.9f, 0, 0xC0FFFFFFu, 0, 0}};
    d->DrawUser(VPT_TRIANGLELIST, 1, tri, layout);
    d->SetRenderTarget(0, nullptr);
    d->SetDepthStencil(nullptr);
    GLTest_SetPixelProjection(d, kSize, kSize);
    d->Clear(VCLEAR_TARGET, 0xFFFFFFFFu, 1, 0);
    const int whole[4] = {0, 0, kSize, kSize};
    d->StretchRect(world, whole, nullptr, whole, false);
    if (!apart) {
      Quad(d, 2.5f, 3.25f, 21.75f, 14.5f, 0xA0204080u + uint32_t(n));
    } else {
      const uint32_t c = 0xA0204080u + uint32_t(n);
      const Vertex two[12] = {{2.5f, 3.25f, 0, c, 0, 0},   {21.75f, 3.25f, 0, c, 1, 0}, {2.5f, 14.5f, 0, c, 0, 1},
                              {21.75f, 3.25f, 0, c, 1, 0}, {21.75f, 14.5f, 0, c, 1, 1}, {2.5f, 14.5f, 0, c, 0, 1},
                              {44.5f, 50.5f, 0, c, 0, 0},  {62.25f, 50.5f, 0, c, 1, 0}, {44.5f, 61.75f, 0, c, 0, 1},
                              {62.25f, 50.5f, 0, c, 1, 0}, {62.25f, 61.75f, 0, c, 1, 1}, {44.5f, 61.75f, 0, c, 0, 1}};
      d->DrawUser(VPT_TRIANGLELIST, 4, two, layout);
      Quad(d, 50.25f, 2.5f, 63.5f, 9.75f, 0xC0E0C020u);
    }
    d->Present();
  }
  // The frames drawn on `d`, with what is read back after each: the back buffer shown, then the
  // surface (the second time after the next frame's first draw went into the back buffer).
  std::vector<std::vector<uint32_t>> Run(VideoDevice* d) {
    layout = VideoVertexLayout{};
    layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
    layout.Add(VVU_COLOUR, VVT_COLOUR, 0);
    layout.Add(VVU_TEXCOORD, VVT_FLOAT2, 0);
    world = d->CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
    page = d->CreateTexture(8, 8, VFMT_A8R8G8B8, false);
    std::vector<uint32_t> texels(64);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0x80000000u | uint32_t(i * 0x0A0B0Cu);
    d->UpdateTexture(page, 0, 0, 0, 8, 8, texels.data(), 32);
    std::vector<std::vector<uint32_t>> got;
    Frame(d, 0);
    got.push_back(GLTest_Read(d, nullptr, 0, 0, kSize, kSize));
    Frame(d, 1);
    got.push_back(GLTest_Read(d, nullptr, 0, 0, kSize, kSize));
    got.push_back(GLTest_Read(d, world, 0, 0, kSize, kSize));
    Frame(d, 2);
    got.push_back(GLTest_Read(d, nullptr, 0, 0, kSize, kSize));
    States(d);
    GLTest_SetPixelProjection(d, kSize, kSize);
    Quad(d, 30, 30, 50, 50, 0xFF00FF00u);
    got.push_back(GLTest_Read(d, world, 0, 0, kSize, kSize));
    got.push_back(GLTest_Read(d, nullptr, 0, 0, kSize, kSize));
    GLTest_PutBackStartingStates(d);
    d->DestroyTexture(page);
    d->DestroyTexture(world);
    return got;
  }
};

TEST(StraightGL, AWorldDrawnStraightIntoTheBackBufferShowsAndReadsBackAsTheCopiedOne) {
  GLTEST_REQUIRE_DEVICE(dev);
  for (bool apart : {false, true}) {
    const char* how = apart ? "panels in pieces apart" : "one panel";
    const std::vector<std::vector<uint32_t>> copied = Frames{.apart = apart}.Run(dev);
    std::vector<std::vector<uint32_t>> straight;
    int64_t straights = 0, owedMade = 0;
    {
      LazyDevice lazy(dev, true, true);
      straight = Frames{.apart = apart}.Run(&lazy);
      straights = lazy.DirectSurfaces(), owedMade = lazy.DeferredMade();
    }
    EXPECT_EQ(3, straights) << how;
    EXPECT_EQ(2, owedMade) << how;
    const char* what[] = {"the first frame shown", "the second frame shown", "the world after it", "the third frame shown",
                          "the world after a draw into the back buffer", "the back buffer after that draw"};
    ASSERT_EQ(copied.size(), straight.size());
    for (size_t i = 0; i < copied.size(); ++i)
      EXPECT_EQ("", GLTest_FirstDifference(copied[i], straight[i], "copied", "straight")) << how << ": " << what[i];
    // Not a frame of one colour: the frames are worth comparing.
    EXPECT_NE(copied[0][0], copied[0][kSize * kSize - 1]);
  }
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// A world made transparent black and drawn straight with nothing over its copy, then read back, so
// that its pixels are made from the back buffer; then cleared whole to that transparent black and
// read again. The clear must reach it, as it reaches the OpenGL device's own surface.
std::vector<std::vector<uint32_t>> ClearedAfterItsPixelsAreMade(VideoDevice* d) {
  Frames f;
  f.layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
  f.layout.Add(VVU_COLOUR, VVT_COLOUR, 0);
  f.layout.Add(VVU_TEXCOORD, VVT_FLOAT2, 0);
  VideoTexture* world = d->CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
  std::vector<std::vector<uint32_t>> got;
  f.States(d);
  d->SetRenderTarget(0, world);
  GLTest_SetPixelProjection(d, kSize, kSize);
  d->Clear(VCLEAR_TARGET, 0, 1, 0);
  f.Quad(d, 5.5f, 7.25f, 50.75f, 40.5f, 0xC0E04010u);
  d->SetRenderTarget(0, nullptr);
  GLTest_SetPixelProjection(d, kSize, kSize);
  d->Clear(VCLEAR_TARGET, 0xFF203040u, 1, 0);
  const int whole[4] = {0, 0, kSize, kSize};
  d->StretchRect(world, whole, nullptr, whole, false);
  d->Present();
  got.push_back(GLTest_Read(d, world, 0, 0, kSize, kSize));
  d->SetRenderTarget(0, world);
  GLTest_SetPixelProjection(d, kSize, kSize);
  d->Clear(VCLEAR_TARGET, 0, 1, 0);
  d->SetRenderTarget(0, nullptr);
  GLTest_SetPixelProjection(d, kSize, kSize);
  got.push_back(GLTest_Read(d, world, 0, 0, kSize, kSize));
  GLTest_PutBackStartingStates(d);
  d->DestroyTexture(world);
  return got;
}

TEST(StraightGL, AWorldsPixelsMadeFromTheBackBufferAreClearedAgainToTheColourItWasMadeWith) {
  GLTEST_REQUIRE_DEVICE(dev);
  const std::vector<std::vector<uint32_t>> copied = ClearedAfterItsPixelsAreMade(dev);
  std::vector<std::vector<uint32_t>> straight;
  int64_t straights = 0, owedMade = 0;
  {
    LazyDevice lazy(dev, true, true);
    straight = ClearedAfterItsPixelsAreMade(&lazy);
    straights = lazy.DirectSurfaces(), owedMade = lazy.DeferredMade();
  }
  EXPECT_EQ(1, straights);
  EXPECT_EQ(1, owedMade);
  ASSERT_EQ(copied.size(), straight.size());
  EXPECT_EQ("", GLTest_FirstDifference(copied[0], straight[0], "copied", "straight")) << "the world read back";
  EXPECT_EQ("", GLTest_FirstDifference(copied[1], straight[1], "copied", "straight")) << "the world cleared again";
  // The world held its quad before the clear: the clear is worth seeing.
  EXPECT_NE(copied[0], copied[1]);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

}  // namespace straight_gl_test
