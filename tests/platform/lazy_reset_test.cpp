// What the lazy device knows of its inner device's targets through a reset: nothing it could cut a
// later clear by. A target whose pixels were left unknown before the reset (drawn into from a vertex
// buffer, cleared in part to another colour, uploaded into) has its next whole clear, to the colour
// it was last cleared to, handed on whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/video/lazy/lazy_device.h"
#include "platform/video/recording/recording_device.h"

namespace lazy_reset_test {

constexpr int kSize = 32;
constexpr uint32_t kCleared = 0xFF203040u;

TEST(LazyReset, AWholeClearOfATargetAfterAResetIsHandedOnWhole) {
  const struct {
    const char* what;
    std::function<void(VideoDevice&, VideoTexture*)> mark;
  } rows[] = {
      {"drawn into from a vertex buffer",
       [](VideoDevice& d, VideoTexture*) {
         struct V {
           float x, y, z, w;
           uint32_t c;
         };
         const V q[4] = {{4, 4, 0, 1, 0xFFE08020u}, {20, 4, 0, 1, 0xFFE08020u}, {4, 20, 0, 1, 0xFFE08020u},
                         {20, 20, 0, 1, 0xFFE08020u}};
         VideoVertexLayout layout;
         layout.Add(VVU_POSITIONT, VVT_FLOAT4, 0);
         layout.Add(VVU_COLOUR, VVT_COLOUR, 0);
         VideoVertexBuffer* buffer = d.CreateVertexBuffer(sizeof q, false);
         ASSERT_NE(buffer, nullptr);
         EXPECT_TRUE(d.UploadVertexBuffer(buffer, 0, q, sizeof q));
         EXPECT_TRUE(d.DrawVertexBuffer(VPT_TRIANGLESTRIP, 2, buffer, 0, layout));
         d.DestroyVertexBuffer(buffer);
       }},
      {"cleared in part to another colour",
       [](VideoDevice& d, VideoTexture*) {
         d.SetViewport(2, 2, 10, 10, 0, 1);
         d.Clear(VCLEAR_TARGET, 0xFF00C0A0u, 1, 0);
         d.SetViewport(0, 0, kSize, kSize, 0, 1);
       }},
      {"uploaded into",
       [](VideoDevice& d, VideoTexture* target) {
         std::vector<uint32_t> texels(8 * 8, 0xFF9040C0u);
         EXPECT_TRUE(d.UpdateTexture(target, 0, 4, 4, 8, 8, texels.data(), 8 * 4));
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    RecordingDevice inner;
    VideoPresentParams params;
    inner.GetBackBufferSize(&params.width, &params.height);
    LazyDevice lazy(&inner, true, true);
    VideoTexture* target = lazy.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
    ASSERT_NE(target, nullptr);
    lazy.SetRenderState(VRS_ZENABLE, 0);
    lazy.SetRenderState(VRS_STENCILENABLE, 0);
    lazy.SetRenderTarget(0, target);
    lazy.SetViewport(0, 0, kSize, kSize, 0, 1);
    lazy.Clear(VCLEAR_TARGET, kCleared, 1, 0);
    row.mark(lazy, target);
    uint32_t px[4] = {};
    lazy.ReadPixels(target, 0, 0, 2, 2, px, 8);  // seen: what marked it is handed on
    ASSERT_TRUE(lazy.Reset(params));
    inner.ClearCalls();
    lazy.SetRenderTarget(0, target);
    lazy.SetViewport(0, 0, kSize, kSize, 0, 1);
    lazy.Clear(VCLEAR_TARGET, kCleared, 1, 0);
    lazy.ReadPixels(target, 0, 0, 2, 2, px, 8);
    const std::vector<const RecordedCall*> clears = inner.Find("Clear");
    EXPECT_EQ(clears.size(), 1u);
    if (!clears.empty()) {
      EXPECT_EQ(static_cast<uint32_t>(clears[0]->args[1]), kCleared);
    }
    // Over the viewport set, the whole target: the only one set is the caller's.
    const std::vector<const RecordedCall*> viewports = inner.Find("SetViewport");
    EXPECT_EQ(viewports.size(), 1u);
    if (!viewports.empty()) {
      EXPECT_EQ(viewports[0]->args, (std::vector<int64_t>{0, 0, kSize, kSize}));
    }
    EXPECT_EQ(lazy.ClearsWithin(), 0);
    EXPECT_EQ(lazy.ClearsLeftOut(), 0);
    lazy.DestroyTexture(target);
  }
}

}  // namespace lazy_reset_test
