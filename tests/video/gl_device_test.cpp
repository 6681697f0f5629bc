#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include <cstdint>

#include "gl_fixture.h"

namespace {
struct ColouredVertex {
  float x, y, z;
  uint32_t colour;
};

// Pixel-space orthographic projection with row 0 at the top, as the runner sets for a view.
void SetPixelProjection(VideoDevice* dev, int w, int h) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float proj[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
  dev->SetTransform(VTS_WORLD, identity);
  dev->SetTransform(VTS_VIEW, identity);
  dev->SetTransform(VTS_PROJECTION, proj);
  dev->SetViewport(0, 0, w, h, 0, 1);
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

TEST(GLDevice, TriangleLandsWithRowZeroAtTheTop) {
  GLTEST_REQUIRE_DEVICE(dev);
  dev->SetRenderTarget(0, nullptr);
  SetPixelProjection(dev, 64, 64);
  dev->Clear(VCLEAR_TARGET | VCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  dev->SetTexture(0, nullptr);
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
