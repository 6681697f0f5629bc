// Replays the texture-page fuzzer's seeds (the container corpus and its own pages larger than
// the device allows) with the recording device present, under the sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "graphics/render_core.h"
#include "support/fuzz_corpus.h"
#include "tests/fuzz/texture_page_fuzz_input.h"

namespace {

class TexturePageCorpus : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(texture_page_fuzz::StartDevice(&device_)); }
  void TearDown() override {
    GraphicsFlush();
    GR_Shutdown();
    Video_SetDevice(nullptr);
  }
  // Sizes of the textures the device was asked for since the calls were last cleared.
  std::vector<std::pair<int64_t, int64_t>> Created() const {
    std::vector<std::pair<int64_t, int64_t>> sizes;
    for (const RecordedCall* c : device_.Find("CreateTexture")) sizes.emplace_back(c->args[0], c->args[1]);
    return sizes;
  }
  RecordingDevice device_;
};

TEST_F(TexturePageCorpus, ContainerSeedsLoadWithTheirPagesOnTheDevice) {
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("container");
  ASSERT_GE(seeds.size(), 5u);
  int withPages = 0;
  for (const CorpusSeed& seed : seeds) {
    SCOPED_TRACE(seed.name);
    device_.ClearCalls();
    EXPECT_TRUE(texture_page_fuzz::LoadOne(&device_, seed.bytes.data(), seed.bytes.size())) << GameData_LastError();
    withPages += !Created().empty();
  }
  EXPECT_GE(withPages, 2);  // the full game's pages and the new format's one
}

// The device allows 64 pixels a side: each page lands in a texture cut to that side.
TEST_F(TexturePageCorpus, RawPagesLargerThanTheDeviceAreCutToIt) {
  const struct {
    const char* seed;
    std::pair<int64_t, int64_t> texture;
  } cases[] = {
      {"raw16_wider_than_device.win", {64, 8}},
      {"raw32_taller_than_device.win", {4, 64}},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("texture_page");
  ASSERT_EQ(seeds.size(), std::size(cases));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    auto seed = std::find_if(seeds.begin(), seeds.end(), [&](const CorpusSeed& s) { return s.name == c.seed; });
    ASSERT_NE(seed, seeds.end());
    device_.ClearCalls();
    EXPECT_TRUE(texture_page_fuzz::LoadOne(&device_, seed->bytes.data(), seed->bytes.size())) << GameData_LastError();
    EXPECT_EQ(Created(), (std::vector<std::pair<int64_t, int64_t>>{c.texture}));
  }
}

}  // namespace

// A long run drops the records of destroyed textures; live ones keep their ids.
TEST(RecordingDeviceRecords, ForgettingDestroyedTexturesKeepsTheLiveOnes) {
  RecordingDevice device;
  VideoTexture* a = device.CreateTexture(4, 4, VFMT_A8R8G8B8, false);
  VideoTexture* b = device.CreateTexture(8, 8, VFMT_A8R8G8B8, false);
  VideoTexture* c = device.CreateTexture(2, 2, VFMT_A8R8G8B8, true);
  device.DestroyTexture(b);
  device.ForgetDestroyedTextures();
  EXPECT_EQ(2, device.LiveTextures());
  EXPECT_EQ(1, device.IdOf(a));
  EXPECT_EQ(3, device.IdOf(c));
  EXPECT_EQ(4, device.IdOf(device.CreateTexture(1, 1, VFMT_A8R8G8B8, false)));  // ids keep counting
  device.DestroyTexture(a);
  device.DestroyTexture(c);
  device.ForgetDestroyedTextures();
  EXPECT_EQ(1, device.LiveTextures());
}
