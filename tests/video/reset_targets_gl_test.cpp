// A reset of the device keeps what its render targets hold, however that was made: a whole clear
// of a target after a reset, to the colour it was last cleared to, must wipe what was put into it
// since, through the lazy device as on the OpenGL device alone, to the bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gl_fixture.h"
#include "platform/video/lazy/lazy_device.h"

namespace reset_targets_gl_test {

constexpr int kSize = 64;
constexpr uint32_t kCleared = 0xFF203040u;

struct Vertex {
  float x, y, z;
  uint32_t colour;
};

VideoVertexLayout Layout() {
  VideoVertexLayout layout;
  layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
  layout.Add(VVU_COLOUR, VVT_COLOUR, 0);
  return layout;
}

void States(VideoDevice* d) {
  for (auto [state, value] : {std::pair{VRS_ZENABLE, 0u}, {VRS_STENCILENABLE, 0u}, {VRS_ALPHABLENDENABLE, 0u},
                              {VRS_CULLMODE, uint32_t(VCULL_NONE)}, {VRS_FILLMODE, uint32_t(VFILL_SOLID)},
                              {VRS_ALPHATESTENABLE, 0u}, {VRS_LIGHTING, 0u}, {VRS_FOGENABLE, 0u},
                              {VRS_COLORWRITEENABLE, 15u}})
    d->SetRenderState(state, value);
  d->SetTexture(0, nullptr);
}

// What put the target's pixels as they are before the reset, after its whole clear: none of these
// leaves a box of what it drew that the device in front could cut the next clear to.
struct Row {
  const char* what;
  std::function<void(VideoDevice*, VideoTexture* target)> mark;
};

void BufferQuad(VideoDevice* d, VideoTexture*) {
  const uint32_t c = 0xFFE08020u;
  const Vertex q[6] = {{8, 8, 0, c}, {40, 8, 0, c}, {8, 40, 0, c}, {40, 8, 0, c}, {40, 40, 0, c}, {8, 40, 0, c}};
  VideoVertexBuffer* buffer = d->CreateVertexBuffer(sizeof q, false);
  ASSERT_NE(buffer, nullptr);
  EXPECT_TRUE(d->UploadVertexBuffer(buffer, 0, q, sizeof q));
  EXPECT_TRUE(d->DrawVertexBuffer(VPT_TRIANGLELIST, 2, buffer, 0, Layout()));
  d->DestroyVertexBuffer(buffer);
}

void PartClear(VideoDevice* d, VideoTexture*) {
  d->SetViewport(4, 6, 20, 30, 0, 1);
  d->Clear(VCLEAR_TARGET, 0xFF00C0A0u, 1, 0);
  d->SetViewport(0, 0, kSize, kSize, 0, 1);
}

void CopyInto(VideoDevice* d, VideoTexture* target) {
  VideoTexture* source = d->CreateTexture(8, 8, VFMT_A8R8G8B8, false);
  ASSERT_NE(source, nullptr);
  std::vector<uint32_t> texels(64);
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | uint32_t(i * 0x030507u);
  EXPECT_TRUE(d->UpdateTexture(source, 0, 0, 0, 8, 8, texels.data(), 32));
  const int from[4] = {0, 0, 8, 8}, to[4] = {10, 20, 50, 44};
  EXPECT_TRUE(d->StretchRect(source, from, target, to, false));
  d->DestroyTexture(source);
}

void Upload(VideoDevice* d, VideoTexture* target) {
  std::vector<uint32_t> texels(16 * 12, 0xFF9040C0u);
  EXPECT_TRUE(d->UpdateTexture(target, 0, 30, 5, 16, 12, texels.data(), 16 * 4));
}

// The target read back after the frame before the reset, and after the clear that follows it.
std::vector<std::vector<uint32_t>> AcrossAReset(VideoDevice* d, const Row& row) {
  std::vector<std::vector<uint32_t>> got;
  VideoTexture* target = d->CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
  EXPECT_NE(target, nullptr);
  if (!target) return got;
  States(d);
  d->SetRenderTarget(0, target);
  GLTest_SetPixelProjection(d, kSize, kSize);
  d->Clear(VCLEAR_TARGET, kCleared, 1, 0);
  row.mark(d, target);
  d->SetRenderTarget(0, nullptr);
  d->Present();
  got.push_back(GLTest_Read(d, target, 0, 0, kSize, kSize));
  VideoPresentParams params;
  params.width = kSize, params.height = kSize;
  EXPECT_TRUE(d->Reset(params));
  States(d);
  d->SetRenderTarget(0, target);
  GLTest_SetPixelProjection(d, kSize, kSize);
  d->Clear(VCLEAR_TARGET, kCleared, 1, 0);
  d->SetRenderTarget(0, nullptr);
  d->Present();
  got.push_back(GLTest_Read(d, target, 0, 0, kSize, kSize));
  d->DestroyTexture(target);
  GLTest_PutBackStartingStates(d);
  return got;
}

TEST(ResetTargetsGL, AClearAfterAResetWipesWhatATargetHeldAsOnTheOpenGLDeviceAlone) {
  GLTEST_REQUIRE_DEVICE(dev);
  const int errorsBefore = GLTest_ErrorCount();
  const Row rows[] = {
      {"drawn into from a vertex buffer", BufferQuad},
      {"cleared in part to another colour", PartClear},
      {"copied into", CopyInto},
      {"uploaded into", Upload},
  };
  for (const Row& row : rows) {
    for (const LazyDevice::Still still : {LazyDevice::Still::kDrawn, LazyDevice::Still::kReused}) {
      SCOPED_TRACE(std::string(row.what) + (still == LazyDevice::Still::kReused ? ", reusing" : ", drawing"));
      const std::vector<std::vector<uint32_t>> alone = AcrossAReset(dev, row);
      std::vector<std::vector<uint32_t>> lazily;
      {
        LazyDevice lazy(dev, true, true, LazyDevice::Quads::kWithin, still);
        lazily = AcrossAReset(&lazy, row);
      }
      ASSERT_EQ(alone.size(), 2u);
      ASSERT_EQ(lazily.size(), 2u);
      // The target held more than its clear before the reset, and nothing else after the clear.
      EXPECT_NE(alone[0], std::vector<uint32_t>(kSize * kSize, kCleared));
      EXPECT_EQ(alone[1], std::vector<uint32_t>(kSize * kSize, kCleared));
      EXPECT_EQ("", GLTest_FirstDifference(alone[0], lazily[0], "alone", "lazy")) << "before the reset";
      EXPECT_EQ("", GLTest_FirstDifference(alone[1], lazily[1], "alone", "lazy")) << "after the reset's clear";
    }
  }
  EXPECT_EQ(GLTest_ErrorCount(), errorsBefore);
}

}  // namespace reset_targets_gl_test
