// Skeleton sprites: the stored text's scrambling, loading, and poses brought up to date by frame.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "skeleton/skeleton_fixtures.h"
#include "graphics/texture_slots.h"
#include "sprite/sprite_skeleton.h"

namespace sprite_skeleton_test {

const char* kSlide = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10}],
  "animations": {
    "slide": {"bones": {"arm": {"translate": [{"time": 0, "x": 0}, {"time": 1, "x": 60}]}}},
    "still": {"bones": {"arm": {"translate": [{"time": 0, "x": 0}, {"time": 2, "x": 0}]}}}
  }
})";

// Runs animations at a chosen game speed for one test.
class SkeletonSpeed {
 public:
  explicit SkeletonSpeed(float (*speed)()) : saved_(g_SkeletonGameSpeed) { g_SkeletonGameSpeed = speed; }
  ~SkeletonSpeed() { g_SkeletonGameSpeed = saved_; }

 private:
  float (*saved_)();
};

std::vector<uint8_t> Scrambled(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  SpriteSkeleton_Scramble(bytes.data(), bytes.size());
  return bytes;
}

TEST(SpriteSkeleton, ScramblingRoundTrips) {
  for (const std::string& text : {std::string(), std::string("a"), std::string(skeleton_fixtures::kTwoBones)}) {
    std::vector<uint8_t> bytes = Scrambled(text);
    if (!text.empty()) {
      EXPECT_NE(std::string(bytes.begin(), bytes.end()), text);
    }
    SpriteSkeleton_Scramble(bytes.data(), bytes.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
  }
}

TEST(SpriteSkeleton, LoadsScrambledTextAndRefusesPlainText) {
  const std::vector<uint8_t> json = Scrambled(skeleton_fixtures::kTwoBones);
  const std::vector<uint8_t> atlas = Scrambled(skeleton_fixtures::kAtlas);
  CSpineSprite sprite;
  ASSERT_TRUE(sprite.LoadFromChunkData(json.data(), uint32_t(json.size()), atlas.data(), uint32_t(atlas.size()),
                                       nullptr, 0, 64, 32))
      << sprite.error;
  EXPECT_EQ(sprite.data->bones.size(), 2u);
  // An atlas without its page image still loads; the page has no texture.
  EXPECT_EQ(sprite.atlas->pages[0].texture, -1);

  CSpineSprite plain;
  const std::string text = skeleton_fixtures::kTwoBones, page = skeleton_fixtures::kAtlas;
  EXPECT_FALSE(plain.LoadFromChunkData(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()),
                                       reinterpret_cast<const uint8_t*>(page.data()), uint32_t(page.size()), nullptr, 0,
                                       64, 32));
  EXPECT_FALSE(plain.Loaded());
  EXPECT_FALSE(plain.error.empty());
}

// Skeletons stored with the same page image draw from one texture, which lives until the last of them
// goes; a page of other bytes gets a texture of its own, and so does each load after the last went.
TEST(SpriteSkeleton, SkeletonsWithTheSamePageImageShareItsTexture) {
  const std::vector<uint8_t> json = Scrambled(skeleton_fixtures::kTwoBones);
  const std::vector<uint8_t> atlas = Scrambled(skeleton_fixtures::kAtlas);
  std::vector<uint8_t> page(size_t(64) * 32 * 4, 0x80), same = page, other = page;
  other[0] = 0x81;
  auto load = [&](const std::vector<uint8_t>& image) {
    auto sprite = std::make_unique<CSpineSprite>();
    EXPECT_TRUE(sprite->LoadFromChunkData(json.data(), uint32_t(json.size()), atlas.data(), uint32_t(atlas.size()),
                                          image.data(), uint32_t(image.size()), 64, 32))
        << sprite->error;
    return sprite;
  };
  auto first = load(page), second = load(same), third = load(other);
  const int shared = first->atlas->pages[0].texture, own = third->atlas->pages[0].texture;
  ASSERT_GE(shared, 0);
  EXPECT_EQ(second->atlas->pages[0].texture, shared);
  EXPECT_NE(own, shared);
  first.reset();
  EXPECT_TRUE(GR_Texture_Exists(shared)) << "freed while another skeleton draws from it";
  second.reset();
  EXPECT_FALSE(GR_Texture_Exists(shared));
  EXPECT_TRUE(GR_Texture_Exists(own));
  third.reset();
  EXPECT_FALSE(GR_Texture_Exists(own));
  auto again = load(page);
  EXPECT_TRUE(GR_Texture_Exists(again->atlas->pages[0].texture));
}

TEST(SpriteSkeleton, FramesAdvanceTheAnimationByTheirDifference) {
  SkeletonSpeed speed([] { return 60.0f; });
  auto data = skeleton_fixtures::Read(kSlide);
  CSpinePose pose(data.get());
  ASSERT_EQ(pose.GetAnimationName(0), "slide");
  // 60 frames per loop of the 1-second slide: frame 58 is 58/60 s in, the arm 58 further out.
  EXPECT_TRUE(pose.Apply(58, 0, 0, 1, 1, 0));
  EXPECT_NEAR(pose.skeleton.bones[1].x, 68, 1e-3);
  // From 58 round to 2 is 4 frames: 62/60 s, which loops to 2/60 s.
  EXPECT_TRUE(pose.Apply(2, 0, 0, 1, 1, 0));
  EXPECT_NEAR(pose.state.tracks[0].time, 62.0f / 60, 1e-5);
  EXPECT_NEAR(pose.skeleton.bones[1].x, 12, 1e-3);
  // The same frame at the same place changes nothing and does not advance.
  EXPECT_FALSE(pose.Apply(2, 0, 0, 1, 1, 0));
  EXPECT_NEAR(pose.state.tracks[0].time, 62.0f / 60, 1e-5);
  // A new place at the same frame does not advance either.
  EXPECT_TRUE(pose.Apply(2, 5, 0, 1, 1, 0));
  EXPECT_NEAR(pose.state.tracks[0].time, 62.0f / 60, 1e-5);
  EXPECT_NEAR(pose.skeleton.bones[1].world_x, 17, 1e-3);
  // By time: half of the slide's 60 frames.
  CSpinePose timed(data.get());
  timed.ApplyTime(0.5f, 0, 0, 1, 1, 0);
  EXPECT_EQ(timed.frame, 30);
  EXPECT_NEAR(timed.skeleton.bones[1].x, 40, 1e-3);
}

TEST(SpriteSkeleton, NegativeScaleFlipsAndKeepsTheRootScalePositive) {
  auto data = skeleton_fixtures::Read(kSlide);
  CSpinePose pose(data.get());
  pose.Apply(0, 100, 100, -2, 1, 0);
  EXPECT_TRUE(pose.skeleton.flip_x);
  EXPECT_FALSE(pose.skeleton.flip_y);
  EXPECT_FLOAT_EQ(pose.skeleton.bones[0].scale_x, 2);
  // The arm 10 along the mirrored, doubled root.
  EXPECT_NEAR(pose.skeleton.bones[1].world_x, 80, 1e-3);
}

TEST(SpriteSkeleton, AnimationsSkinsAndAttachmentsByName) {
  auto data = skeleton_fixtures::Read(skeleton_fixtures::kTwoBones);
  CSpinePose pose(data.get());
  EXPECT_EQ(pose.GetAnimationName(0), "swing");
  EXPECT_EQ(pose.GetAnimationName(1), "");
  EXPECT_EQ(pose.GetAnimationName(-1), "");
  pose.SetMainAnimation("lift");
  EXPECT_EQ(pose.GetAnimationName(0), "lift");
  pose.SetAnimation("nothing", 0);
  EXPECT_EQ(pose.GetAnimationName(0), "lift");
  pose.SetAnimation("", 1);  // no name on another track: nothing
  EXPECT_EQ(pose.GetAnimationName(1), "");
  pose.SetAnimation("ease", 1);
  EXPECT_EQ(pose.GetAnimationName(1), "ease");
  pose.ClearTrack(1);
  EXPECT_EQ(pose.GetAnimationName(1), "");
  EXPECT_FLOAT_EQ(pose.GetAnimationDuration("swing"), 2);
  EXPECT_FLOAT_EQ(pose.GetAnimationDuration("fly"), 0);

  EXPECT_EQ(pose.GetSkinName(), "default");
  pose.SetSkin("red");
  EXPECT_EQ(pose.GetSkinName(), "red");
  pose.SetSkin("blue");
  EXPECT_EQ(pose.GetSkinName(), "red");
  pose.SetSkin("");
  EXPECT_EQ(pose.GetSkinName(), "default");

  EXPECT_EQ(pose.GetAttachmentName("hand"), "box");
  pose.SetAttachment("hand", "ball");
  EXPECT_EQ(pose.GetAttachmentName("hand"), "ball");
  pose.SetAttachment("hand", "anvil");  // in no skin: unchanged
  EXPECT_EQ(pose.GetAttachmentName("hand"), "ball");
  pose.SetAttachment("hand", "");
  EXPECT_EQ(pose.GetAttachmentName("hand"), "");
  pose.SetAttachment("foot", "ball");
  EXPECT_EQ(pose.GetAttachmentName("foot"), "");
}

TEST(SpriteSkeleton, BoundingBoxOnScreen) {
  auto data = skeleton_fixtures::Read(skeleton_fixtures::kTwoBones);
  CSpinePose pose(data.get());
  int32_t l = 0, t = 0, r = 0, b = 0;
  // Screen space: the arm points up from (110, 100); its box spans 109..111 across and 90..100 down.
  ASSERT_TRUE(pose.GetBoundingBox(&l, &t, &r, &b, 0, 100, 100, 1, 1, 0));
  EXPECT_EQ(l, 109);
  EXPECT_EQ(t, 90);
  EXPECT_EQ(r, 111);
  EXPECT_EQ(b, 100);
  pose.SetAttachment("hit", "");
  pose.Apply(1, 100, 100, 1, 1, 0);
  EXPECT_FALSE(pose.GetBoundingBox(&l, &t, &r, &b, 1, 100, 100, 1, 1, 0));
}

}  // namespace sprite_skeleton_test
