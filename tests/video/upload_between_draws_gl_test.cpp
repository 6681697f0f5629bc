// A page uploaded anew between two draws of it in one frame, through each stack the runner builds
// over the OpenGL device, against the OpenGL device alone: the draw before the upload shows the old
// texels, the draw after it the new ones, to the bit, whichever of them a device weighs by what it
// knows of the page's alpha and when.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "platform/video/device_stack.h"

namespace upload_between_draws_gl_test {

constexpr int kSize = 64;  // the shared device's back buffer
constexpr int kPage = 8;

struct Vertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

// Texels of one alpha over part of the page, a colour that changes along the row.
struct Texels {
  int x, y, w, h;
  uint32_t alpha;
};

struct Row {
  const char* what;
  Texels first, second;
};

// The frame: the page uploaded, drawn blended over the left of the back buffer, uploaded again in
// part or whole, and drawn over the right; then shown and read back.
std::vector<uint32_t> Drawn(VideoDevice* d, const Row& row) {
  VideoVertexLayout layout;
  layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
  layout.Add(VVU_COLOUR, VVT_COLOUR, 0);
  layout.Add(VVU_TEXCOORD, VVT_FLOAT2, 0);
  VideoTexture* page = d->CreateTexture(kPage, kPage, VFMT_A8R8G8B8, false);
  const auto upload = [&](const Texels& t) {
    std::vector<uint32_t> texels(static_cast<size_t>(t.w) * t.h);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = (t.alpha << 24) | (uint32_t(0x203040u + i * 0x0A0B0Cu) & 0xFFFFFFu);
    EXPECT_TRUE(d->UpdateTexture(page, 0, t.x, t.y, t.w, t.h, texels.data(), t.w * 4));
  };
  const std::vector<uint32_t> clear(kPage * kPage, 0x00FFFFFFu);
  EXPECT_TRUE(d->UpdateTexture(page, 0, 0, 0, kPage, kPage, clear.data(), kPage * 4));
  upload(row.first);
  for (auto [state, value] : {std::pair{VRS_ZENABLE, 0u}, {VRS_STENCILENABLE, 0u}, {VRS_LIGHTING, 0u}, {VRS_FOGENABLE, 0u},
                              {VRS_FILLMODE, uint32_t(VFILL_SOLID)}, {VRS_CULLMODE, uint32_t(VCULL_NONE)},
                              {VRS_ALPHATESTENABLE, 0u}, {VRS_COLORWRITEENABLE, 15u}, {VRS_ALPHABLENDENABLE, 1u},
                              {VRS_SRCBLEND, uint32_t(VBLEND_SRCALPHA)}, {VRS_DESTBLEND, uint32_t(VBLEND_INVSRCALPHA)}})
    d->SetRenderState(state, value);
  d->SetStageModulate(true);
  for (auto [type, value] : {std::pair{VSS_ADDRESSU, VTADDRESS_CLAMP}, {VSS_ADDRESSV, VTADDRESS_CLAMP},
                             {VSS_MAGFILTER, VTEXF_POINT}, {VSS_MINFILTER, VTEXF_POINT}})
    d->SetSamplerState(0, type, value);
  d->SetRenderTarget(0, nullptr);
  GLTest_SetPixelProjection(d, kSize, kSize);
  d->Clear(VCLEAR_TARGET, 0xFF406080u, 1, 0);
  d->SetTexture(0, page);
  const auto quad = [&](float x0, float x1) {
    const uint32_t c = 0xFFFFFFFFu;
    const Vertex q[6] = {{x0, 0, 0, c, 0, 0},     {x1, 0, 0, c, 1, 0},     {x1, kSize, 0, c, 1, 1},
                         {x0, 0, 0, c, 0, 0},     {x1, kSize, 0, c, 1, 1}, {x0, kSize, 0, c, 0, 1}};
    d->DrawUser(VPT_TRIANGLELIST, 2, q, layout);
  };
  quad(0, 40);
  upload(row.second);
  quad(24, kSize);
  d->SetTexture(0, nullptr);
  d->Present();
  std::vector<uint32_t> shown = GLTest_Read(d, nullptr, 0, 0, kSize, kSize);
  GLTest_PutBackStartingStates(d);
  d->DestroyTexture(page);
  return shown;
}

TEST(UploadBetweenDrawsGL, EachDrawOfAPageUploadedAnewShowsTheTexelsItWasDrawnWith) {
  GLTEST_REQUIRE_DEVICE(dev);
  const Row rows[] = {
      {"clear, then opaque", {0, 0, kPage, kPage, 0x00}, {0, 0, kPage, kPage, 0xFF}},
      {"opaque, then clear", {0, 0, kPage, kPage, 0xFF}, {0, 0, kPage, kPage, 0x00}},
      {"one corner opaque, then the other", {0, 0, 2, 2, 0xFF}, {6, 6, 2, 2, 0xFF}},
      {"half blended, then a part opaque", {0, 0, kPage, kPage, 0x80}, {2, 3, 4, 2, 0xFF}},
  };
  const struct {
    const char* name;
    VideoStackPurpose purpose;
  } stacks[] = {{"as the window", VideoStackPurpose::kWindow},
                {"headless", VideoStackPurpose::kHeadless},
                {"as the test host", VideoStackPurpose::kTestHost}};
  for (const Row& row : rows) {
    const std::vector<uint32_t> alone = Drawn(dev, row);
    for (const auto& stack : stacks) {
      VideoDevice* top = VideoStack_Build(stack.purpose, dev);
      const std::vector<uint32_t> through = Drawn(top, row);
      EXPECT_EQ(dev, VideoStack_TakeApart(top));
      EXPECT_EQ("", GLTest_FirstDifference(alone, through, "OpenGL alone", stack.name)) << row.what;
    }
  }
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

}  // namespace upload_between_draws_gl_test
