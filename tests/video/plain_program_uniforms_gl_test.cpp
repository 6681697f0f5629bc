// The built-in plain program keeps what its uniforms were last given and sends only what changed:
// a draw of one kind of vertex after a draw of the other through the same program must still
// land where a draw of its kind alone lands.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gl_device_fixture.h"

namespace gl_device_test {
namespace {

struct PpuPreTransformedVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};

enum class PpuKind { kTransformed, kPreTransformed };

// A white textured quad over pixels x0..x1, y0..y1: transformed under a projection whose w comes
// from z (so that it is drawn by the same plain program as a pre-transformed quad), or given in
// pixels.
void PpuDrawQuad(VideoDevice* dev, VideoTexture* texture, PpuKind kind, float x0, float y0, float x1, float y1) {
  const float corners[6][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1},
                               {x1, y1, 1, 1}, {x0, y1, 0, 1}, {x0, y0, 0, 0}};
  dev->SetRenderTarget(0, nullptr);
  dev->SetViewport(0, 0, 64, 64, 0, 1);
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_POINT);
  dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_POINT);
  dev->SetTexture(0, texture);
  if (kind == PpuKind::kTransformed) {
    const WayOfW& way = kWaysOfW[1];
    SetProjectionFor(dev, way);
    TexturedVertex v[6];
    for (int i = 0; i < 6; ++i) {
      float p[3];
      PlaceFor(way, corners[i][0], corners[i][1], 1.5f, p);
      v[i] = TexturedVertex{p[0], p[1], p[2], kWhite, corners[i][2], corners[i][3]};
    }
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x142)));
  } else {
    PpuPreTransformedVertex v[6];
    for (int i = 0; i < 6; ++i) v[i] = PpuPreTransformedVertex{corners[i][0], corners[i][1], 0, 1, kWhite, corners[i][2], corners[i][3]};
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x144)));
  }
}

void PpuClear(VideoDevice* dev) {
  dev->SetRenderTarget(0, nullptr);
  dev->SetViewport(0, 0, 64, 64, 0, 1);
  dev->Clear(VCLEAR_TARGET, kBlack, 1.0f, 0);
}

TEST(GLPlainProgram, EachKindOfVertexAfterTheOtherLandsWhereItAloneLands) {
  GLTEST_REQUIRE_DEVICE(dev);
  ASSERT_NE(Video_LayoutForCode(0x144), nullptr);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  const struct {
    const char* name;
    PpuKind first, then;
  } cases[] = {{"transformed after pre-transformed", PpuKind::kPreTransformed, PpuKind::kTransformed},
               {"pre-transformed after transformed", PpuKind::kTransformed, PpuKind::kPreTransformed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Alone: the program last drew this kind.
    PpuClear(dev);
    PpuDrawQuad(dev, texture, c.then, 8, 10, 30, 28);
    PpuDrawQuad(dev, texture, c.then, 8, 10, 30, 28);
    const std::vector<uint32_t> alone = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
    // After the other kind, drawn elsewhere and cleared away.
    PpuClear(dev);
    PpuDrawQuad(dev, texture, c.first, 36, 34, 60, 58);
    PpuClear(dev);
    PpuDrawQuad(dev, texture, c.then, 8, 10, 30, 28);
    const std::vector<uint32_t> after = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
    EXPECT_NE(alone[20 * 64 + 16], kBlack) << "the quad drew nothing";
    EXPECT_EQ(GLTest_FirstDifference(alone, after, "alone", "after the other kind"), "");
  }
  ResetTexturedState(dev, texture);
  GLTest_PutBackStartingStates(dev);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

}  // namespace
}  // namespace gl_device_test
