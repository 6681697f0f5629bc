// Lit frames through the lazy device reusing still pictures, in front of a device whose reset puts
// its material back to the default one (as a Direct3D 9 device's reset puts back every state) that
// draws on the OpenGL device: the material the frames after a reset are lit with is that default,
// whatever was set before it, so setting the old material again changes the picture, and every
// frame shown is, to the bit, the frame drawn on that device alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gl_fixture.h"
#include "platform/video/lazy/lazy_device.h"
#include "platform/video/pass_through_device.h"

namespace reuse_reset_gl_test {

constexpr int kSize = 64;

// The OpenGL device, but for its reset, which also puts back the default material.
class ResetToDefaults : public PassThroughDevice {
 public:
  using PassThroughDevice::PassThroughDevice;
  bool Reset(const VideoPresentParams& params) override {
    const bool ok = Inner()->Reset(params);
    Inner()->SetMaterial(VideoMaterial{});
    return ok;
  }
};

struct Vertex {
  float x, y, z;
  float nx, ny, nz;
  uint32_t colour;
  float u, v;
};

VideoMaterial Bluish() {
  VideoMaterial m;
  m.emissive[2] = 0.5f;
  return m;
}

struct Frames {
  VideoVertexLayout layout;
  VideoTexture* surface = nullptr;

  Frames() {
    layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
    layout.Add(VVU_NORMAL, VVT_FLOAT3, 0);
    layout.Add(VVU_COLOUR, VVT_COLOUR, 0);
    layout.Add(VVU_TEXCOORD, VVT_FLOAT2, 0);
  }
  void Quad(VideoDevice* d, float x0, float y0, float x1, float y1, uint32_t c) {
    const Vertex q[6] = {{x0, y0, 0, 0, 0, 0, c, 0, 0}, {x1, y0, 0, 0, 0, 0, c, 1, 0}, {x0, y1, 0, 0, 0, 0, c, 0, 1},
                         {x1, y0, 0, 0, 0, 0, c, 1, 0}, {x1, y1, 0, 0, 0, 0, c, 1, 1}, {x0, y1, 0, 0, 0, 0, c, 0, 1}};
    d->DrawUser(VPT_TRIANGLELIST, 2, q, layout);
  }
  // The surface drawn lit from its clear, `relit` setting the bluish material between its first two
  // layers, then shown on the back buffer, which is read back.
  std::vector<uint32_t> Frame(VideoDevice* d, int n, bool relit) {
    for (auto [state, value] : {std::pair{VRS_ZENABLE, 0u}, {VRS_STENCILENABLE, 0u}, {VRS_ALPHABLENDENABLE, 0u},
                                {VRS_CULLMODE, uint32_t(VCULL_NONE)}, {VRS_FILLMODE, uint32_t(VFILL_SOLID)},
                                {VRS_ALPHATESTENABLE, 0u}, {VRS_FOGENABLE, 0u}, {VRS_COLORWRITEENABLE, 15u},
                                {VRS_LIGHTING, 1u}, {VRS_AMBIENT, 0xFF404040u}})
      d->SetRenderState(state, value);
    d->SetStageModulate(true);
    for (auto [type, value] : {std::pair{VSS_MAGFILTER, VTEXF_POINT}, {VSS_MINFILTER, VTEXF_POINT}})
      d->SetSamplerState(0, type, value);
    d->SetTexture(0, nullptr);
    d->SetRenderTarget(0, surface);
    GLTest_SetPixelProjection(d, kSize, kSize);
    d->Clear(VCLEAR_TARGET, 0xFF000000u, 1, 0);
    Quad(d, 0, 0, kSize, kSize, 0xFFFFFFFFu);
    if (relit) d->SetMaterial(Bluish());
    Quad(d, 0, 16, kSize, kSize, 0xFFFFFFFFu);
    d->SetRenderState(VRS_LIGHTING, 0);
    Quad(d, 0, 0, 8, 8, 0xFF000010u + uint32_t(n));
    d->SetRenderTarget(0, nullptr);
    GLTest_SetPixelProjection(d, kSize, kSize);
    d->SetTexture(0, surface);
    Quad(d, 0, 0, kSize, kSize, 0xFFFFFFFFu);
    d->SetTexture(0, nullptr);
    d->Present();
    return GLTest_Read(d, nullptr, 0, 0, kSize, kSize);
  }
  // The bluish material set, the device reset, four frames drawn as they were before it, then one
  // with that material set again.
  std::vector<std::vector<uint32_t>> Run(VideoDevice* d) {
    surface = d->CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
    EXPECT_NE(surface, nullptr);
    std::vector<std::vector<uint32_t>> shown;
    if (!surface) return shown;
    d->SetMaterial(Bluish());
    VideoPresentParams params;
    params.width = params.height = kSize;
    EXPECT_TRUE(d->Reset(params));
    for (int n = 0; n < 5; ++n) shown.push_back(Frame(d, n, n == 4));
    d->DestroyTexture(surface);
    d->SetMaterial(VideoMaterial{});
    d->SetRenderState(VRS_AMBIENT, 0);
    GLTest_PutBackStartingStates(d);
    return shown;
  }
};

TEST(ReuseResetGL, AMaterialSetAgainAfterAResetRelightsTheFrameAsOnTheDeviceAlone) {
  GLTEST_REQUIRE_DEVICE(dev);
  const int errorsBefore = GLTest_ErrorCount();
  ResetToDefaults device(dev);
  const std::vector<std::vector<uint32_t>> alone = Frames{}.Run(&device);
  std::vector<std::vector<uint32_t>> reusing;
  int64_t reused = 0;
  {
    LazyDevice lazy(&device, true, true, LazyDevice::Quads::kWithin, LazyDevice::Still::kReused);
    reusing = Frames{}.Run(&lazy);
    reused = lazy.Reused();
  }
  ASSERT_EQ(alone.size(), 5u);
  ASSERT_EQ(reusing.size(), 5u);
  // The still frames after the reset were drawn from the cache; the material set again changes what
  // the last one shows.
  EXPECT_GE(reused, 1);
  EXPECT_NE(alone[3][kSize * 40 + 40], alone[4][kSize * 40 + 40]);
  for (size_t i = 0; i < alone.size(); ++i)
    EXPECT_EQ("", GLTest_FirstDifference(alone[i], reusing[i], "alone", "reusing")) << "frame " << i;
  EXPECT_EQ(GLTest_ErrorCount(), errorsBefore);
}

}  // namespace reuse_reset_gl_test
