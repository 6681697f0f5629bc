// Poses of the two- and three-bone fixtures against world transforms and vertices worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "skeleton/skeleton.h"
#include "skeleton/skeleton_fixtures.h"

namespace skeleton_pose_test {

using namespace skel;
using skeleton_fixtures::Read;

constexpr float kTol = 1e-4f;
const float h = std::sqrt(2.0f) / 2;  // cos 45 = sin 45

void ExpectBone(const Bone& bone, float a, float b, float c, float d, float wx, float wy) {
  SCOPED_TRACE(bone.data->name);
  EXPECT_NEAR(bone.a, a, kTol);
  EXPECT_NEAR(bone.b, b, kTol);
  EXPECT_NEAR(bone.c, c, kTol);
  EXPECT_NEAR(bone.d, d, kTol);
  EXPECT_NEAR(bone.world_x, wx, kTol);
  EXPECT_NEAR(bone.world_y, wy, kTol);
}

void ExpectVertices(const Skeleton& sk, int32_t slot, const std::vector<float>& expected) {
  ASSERT_NE(sk.slots[size_t(slot)].attachment, nullptr);
  std::vector<float> got;
  Attachment_ComputeWorldVertices(*sk.slots[size_t(slot)].attachment, sk, sk.slots[size_t(slot)], &got);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], kTol) << "value " << i;
}

TEST(SkeletonPose, TwoBoneSetupPose) {
  auto data = Read(skeleton_fixtures::kTwoBones);
  Skeleton sk(data.get());
  sk.UpdateWorldTransform();
  ExpectBone(sk.bones[0], 1, 0, 0, 1, 0, 0);
  // The arm's x axis points up: (a, c) = (cos 90, sin 90).
  ExpectBone(sk.bones[1], 0, -1, 1, 0, 10, 0);
  EXPECT_NEAR(sk.bones[1].WorldRotation(), 90, kTol);
  // Box corners (3, -1), (3, 1), (7, 1), (7, -1) on the arm: (x, y) -> (10 - y, x).
  ExpectVertices(sk, 0, {11, 3, 9, 3, 9, 7, 11, 7});
  // The bounding box (0..10, -1..1) along the arm.
  ExpectVertices(sk, 1, {11, 0, 11, 10, 9, 10, 9, 0});
}

TEST(SkeletonPose, TwoBoneAtHalfASecond) {
  auto data = Read(skeleton_fixtures::kTwoBones);
  Skeleton sk(data.get());
  Animation_Apply(*data->FindAnimation("swing"), &sk, 0.5f, true, 1);
  // Root turned 45 degrees; the arm moved out by a quarter of 4.
  EXPECT_NEAR(sk.bones[0].rotation, 45, kTol);
  EXPECT_NEAR(sk.bones[1].x, 11, kTol);
  EXPECT_NEAR(sk.bones[1].rotation, 90, kTol);
  sk.UpdateWorldTransform();
  ExpectBone(sk.bones[0], h, -h, h, h, 0, 0);
  // The arm at 11 along the root (11h, 11h), turned to 135 degrees.
  ExpectBone(sk.bones[1], -h, -h, h, -h, 11 * h, 11 * h);
  ExpectVertices(sk, 0, {9 * h, 15 * h, 7 * h, 13 * h, 3 * h, 17 * h, 5 * h, 19 * h});
}

TEST(SkeletonPose, LoopingWrapsAndPlainPlayHoldsTheLastKey) {
  auto data = Read(skeleton_fixtures::kTwoBones);
  const Animation& swing = *data->FindAnimation("swing");
  EXPECT_FLOAT_EQ(swing.duration, 2);
  Skeleton looped(data.get()), held(data.get());
  Animation_Apply(swing, &looped, 2.5f, true, 1);
  Animation_Apply(swing, &held, 2.5f, false, 1);
  EXPECT_NEAR(looped.bones[0].rotation, 45, kTol);
  EXPECT_NEAR(looped.bones[1].x, 11, kTol);
  EXPECT_NEAR(held.bones[0].rotation, 90, kTol);
  EXPECT_NEAR(held.bones[1].x, 14, kTol);
}

// An animation shorter than a second wraps too: half a second long, looped at three quarters,
// it stands where it stood at a quarter.
TEST(SkeletonPose, LoopingWrapsAnAnimationShorterThanASecond) {
  auto data = Read(R"({
    "skeleton": {"spine": "3.4"},
    "bones": [{"name": "root"}],
    "animations": {"flick": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 90}]}}}}
  })");
  const Animation& flick = *data->FindAnimation("flick");
  EXPECT_FLOAT_EQ(flick.duration, 0.5f);
  Skeleton looped(data.get()), held(data.get());
  Animation_Apply(flick, &looped, 0.75f, true, 1);
  Animation_Apply(flick, &held, 0.75f, false, 1);
  EXPECT_NEAR(looped.bones[0].rotation, 45, kTol);
  EXPECT_NEAR(held.bones[0].rotation, 90, kTol);
}

// An animation whose keys all stand at time 0 lasts no time: looped, it holds its keys at any
// later time and, like any animation, keys nothing before its first key (a track run backwards).
TEST(SkeletonPose, LoopingAnAnimationOfNoLengthHoldsItsKeys) {
  auto data = Read(R"({
    "skeleton": {"spine": "3.4"},
    "bones": [{"name": "root", "rotation": 10}],
    "animations": {"pose": {"bones": {"root": {"rotate": [{"time": 0, "angle": 30}]}}}}
  })");
  const Animation& pose = *data->FindAnimation("pose");
  EXPECT_FLOAT_EQ(pose.duration, 0);
  struct Case {
    float time, rotation;
  } cases[] = {{0, 40}, {1.5f, 40}, {-0.5f, 10}};
  for (const Case& c : cases) {
    Skeleton sk(data.get());
    Animation_Apply(pose, &sk, c.time, true, 1);
    EXPECT_NEAR(sk.bones[0].rotation, c.rotation, kTol) << c.time;
  }
}

TEST(SkeletonPose, CurvesSlotColoursAndAttachmentKeys) {
  auto data = Read(skeleton_fixtures::kTwoBones);
  Skeleton sk(data.get());
  // A symmetric ease passes the middle at the middle, and lags behind a straight line before it.
  Animation_Apply(*data->FindAnimation("ease"), &sk, 0.5f, false, 1);
  EXPECT_NEAR(sk.bones[1].x, 14, kTol);
  EXPECT_NEAR(sk.bones[1].y, 2, kTol);
  Animation_Apply(*data->FindAnimation("ease"), &sk, 0.25f, false, 1);
  EXPECT_LT(sk.bones[1].x, 12 - 0.1f);

  const Animation& lift = *data->FindAnimation("lift");
  Animation_Apply(lift, &sk, 0.5f, false, 1);
  const Color& c = sk.slots[0].color;
  EXPECT_NEAR(c.r, 0.5f, kTol);
  EXPECT_NEAR(c.g, 1, kTol);
  EXPECT_NEAR(c.b, 0.5f, kTol);
  EXPECT_NEAR(c.a, (1 + 128 / 255.0f) / 2, kTol);
  EXPECT_EQ(sk.slots[0].attachment->name, "box");
  // The second colour key is stepped: it holds until the third.
  Animation_Apply(lift, &sk, 1.5f, false, 1);
  EXPECT_NEAR(c.r, 0, kTol);
  EXPECT_NEAR(c.g, 1, kTol);
  EXPECT_NEAR(c.a, 128 / 255.0f, kTol);
  EXPECT_EQ(sk.slots[0].attachment->name, "ball");
  Animation_Apply(lift, &sk, 2.5f, false, 1);
  EXPECT_EQ(sk.slots[0].attachment, nullptr);
}

// Mixed in at less than full weight, a colour key moves each channel of the slot's colour only
// part of the way from where it stood: every channel on its own.
TEST(SkeletonPose, ColourKeysMixInEachChannelByTheWeight) {
  auto data = Read(skeleton_fixtures::kTwoBones);
  const Animation& lift = *data->FindAnimation("lift");
  const float half = 128 / 255.0f;
  struct Case {
    float from_time;  // lift applied in full here first (white before any key, black after the last)
    float alpha;      // then lift at 1.5 s (colour 00ff0080) at this weight
    Color expected;
  } cases[] = {
      {-1, 0.5f, {0.5f, 1, 0.5f, (1 + half) / 2}},
      {2.5f, 0.25f, {0, 0.25f, 0, 1 + (half - 1) * 0.25f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.from_time);
    Skeleton sk(data.get());
    Animation_Apply(lift, &sk, k.from_time, false, 1);
    Animation_Apply(lift, &sk, 1.5f, false, k.alpha);
    const Color& c = sk.slots[0].color;
    EXPECT_NEAR(c.r, k.expected.r, kTol);
    EXPECT_NEAR(c.g, k.expected.g, kTol);
    EXPECT_NEAR(c.b, k.expected.b, kTol);
    EXPECT_NEAR(c.a, k.expected.a, kTol);
  }
}

TEST(SkeletonPose, MixingBetweenAnimations) {
  auto data = Read(skeleton_fixtures::kTwoBones);
  const Animation* swing = data->FindAnimation("swing");
  const Animation* lift = data->FindAnimation("lift");
  Skeleton sk(data.get());
  AnimationStateData mixes(data.get());
  mixes.SetMix(swing, lift, 0.5f);
  EXPECT_FLOAT_EQ(mixes.GetMix(swing, lift), 0.5f);
  EXPECT_FLOAT_EQ(mixes.GetMix(lift, swing), 0);
  AnimationState state(&mixes);
  state.SetAnimation(0, swing, true);
  state.Update(0.5f);
  state.Apply(&sk);
  EXPECT_NEAR(sk.bones[0].rotation, 45, kTol);

  state.SetAnimation(0, lift, true);
  state.Update(0.25f);
  state.Apply(&sk);
  // Swing at 0.75 s (root 67.5, arm out to 11.5) with lift half mixed in (root to 0, arm to 0).
  EXPECT_NEAR(sk.bones[0].rotation, 33.75f, kTol);
  EXPECT_NEAR(sk.bones[1].rotation, 45, kTol);
  EXPECT_NEAR(sk.bones[1].x, 11.5f, kTol);
  sk.UpdateWorldTransform();
  const float r0 = 33.75f * 3.14159265f / 180, r1 = 78.75f * 3.14159265f / 180;
  ExpectBone(sk.bones[1], std::cos(r1), -std::sin(r1), std::sin(r1), std::cos(r1), 11.5f * std::cos(r0),
             11.5f * std::sin(r0));

  // Once the mix is over, lift alone sets the pose.
  state.Update(0.25f);
  EXPECT_EQ(state.GetCurrent(0)->previous, nullptr);
  state.Apply(&sk);
  EXPECT_NEAR(sk.bones[0].rotation, 0, kTol);
  EXPECT_NEAR(sk.bones[1].rotation, 0, kTol);
  EXPECT_NEAR(sk.bones[1].x, 11.5f, kTol);  // lift keys no translation: the arm stays where it was

  // Without a mix duration the new animation takes over at once.
  state.SetAnimation(0, swing, true);
  EXPECT_EQ(state.GetCurrent(0)->previous, nullptr);
  state.ClearTrack(0);
  EXPECT_EQ(state.GetCurrent(0), nullptr);
  state.SetAnimation(kMaxTracks, swing, true);
  EXPECT_EQ(state.GetCurrent(kMaxTracks), nullptr);
}

TEST(SkeletonPose, FlipsAndScreenSpace) {
  auto data = Read(skeleton_fixtures::kTwoBones);
  Skeleton sk(data.get());
  sk.x = 100;
  sk.y = 100;
  sk.y_down = true;
  sk.UpdateWorldTransform();
  ExpectBone(sk.bones[0], 1, 0, 0, -1, 100, 100);
  // The arm still points up on screen: its tip (10, 0) lands at y 90.
  ExpectBone(sk.bones[1], 0, -1, -1, 0, 110, 100);
  sk.y_down = false;
  sk.flip_x = true;
  sk.UpdateWorldTransform();
  ExpectBone(sk.bones[1], 0, 1, 1, 0, 90, 100);
}

TEST(SkeletonPose, SkinsSwapAttachmentsByName) {
  auto data = Read(skeleton_fixtures::kTwoBones);
  Skeleton sk(data.get());
  const Attachment* plain = sk.slots[0].attachment;
  ASSERT_NE(plain, nullptr);
  sk.SetSkin(data->FindSkin("red"));
  ASSERT_NE(sk.slots[0].attachment, plain);
  EXPECT_EQ(sk.slots[0].attachment, data->skins[size_t(data->FindSkin("red"))].Find(0, "box"));
  sk.UpdateWorldTransform();
  // The red box is 2 x 2 at 6 along the arm.
  ExpectVertices(sk, 0, {11, 5, 9, 5, 9, 7, 11, 7});
  // The red skin has no bounding box: the default skin's stays, and serves lookups.
  EXPECT_EQ(sk.slots[1].attachment->name, "hitbox");
  EXPECT_NE(sk.GetAttachment(0, "ball"), nullptr);
  sk.SetSkin(data->FindSkin("default"));
  EXPECT_EQ(sk.slots[0].attachment, plain);
}

TEST(SkeletonPose, BoundsOfTheArm) {
  auto data = Read(skeleton_fixtures::kTwoBones);
  Skeleton sk(data.get());
  sk.UpdateWorldTransform();
  SkeletonBounds bounds;
  bounds.Update(sk);
  ASSERT_EQ(bounds.polygons.size(), 1u);
  EXPECT_NEAR(bounds.min_x, 9, kTol);
  EXPECT_NEAR(bounds.min_y, 0, kTol);
  EXPECT_NEAR(bounds.max_x, 11, kTol);
  EXPECT_NEAR(bounds.max_y, 10, kTol);
  EXPECT_EQ(bounds.ContainsPoint(10, 5), 0);
  EXPECT_EQ(bounds.ContainsPoint(12, 5), -1);
  EXPECT_EQ(bounds.ContainsPoint(10, 11), -1);
  EXPECT_EQ(bounds.IntersectsSegment(0, 5, 20, 5), 0);
  EXPECT_EQ(bounds.IntersectsSegment(0, -5, 20, -5), -1);
  EXPECT_EQ(bounds.IntersectsSegment(10, 2, 10, 3), -1);  // wholly inside crosses no edge
  sk.slots[1].attachment = nullptr;
  bounds.Update(sk);
  EXPECT_TRUE(bounds.Empty());
  EXPECT_EQ(bounds.ContainsPoint(10, 5), -1);
  EXPECT_EQ(bounds.IntersectsSegment(0, 5, 20, 5), -1);
}

// A slot starts at its setup colour, and the setup pose brings back the colour an animation changed.
TEST(SkeletonPose, ASlotTakesItsSetupColourAtTheStartAndBackFromAnAnimation) {
  std::string json = skeleton_fixtures::kTwoBones;
  const std::string hand = R"({"name": "hand", "bone": "arm", "attachment": "box"})";
  ASSERT_NE(json.find(hand), std::string::npos);
  json.replace(json.find(hand), hand.size(), R"({"name": "hand", "bone": "arm", "attachment": "box", "color": "ff336680"})");
  auto data = Read(json.c_str());
  ASSERT_NE(data, nullptr);
  Skeleton sk(data.get());
  auto expectSetup = [&](const char* when) {
    const Color& c = sk.slots[0].color;
    EXPECT_NEAR(c.r, 1, kTol) << when;
    EXPECT_NEAR(c.g, 0x33 / 255.0f, kTol) << when;
    EXPECT_NEAR(c.b, 0x66 / 255.0f, kTol) << when;
    EXPECT_NEAR(c.a, 0x80 / 255.0f, kTol) << when;
  };
  expectSetup("made");
  Animation_Apply(*data->FindAnimation("lift"), &sk, 2, false, 1);
  ASSERT_NEAR(sk.slots[0].color.r, 0, kTol);
  sk.SetSlotsToSetupPose();
  expectSetup("set back");
}

// A bounding box of a single point is still a polygon, and the bounds close on that point; one of no
// points is none.
TEST(SkeletonPose, ABoundingBoxOfOnePointBoundsAtThatPoint) {
  const std::string fixture = skeleton_fixtures::kTwoBones;
  const std::string square = "\"vertices\": [0, -1, 10, -1, 10, 1, 0, 1]";
  ASSERT_NE(fixture.find(square), std::string::npos);
  struct Case {
    const char* vertices;
    size_t polygons;
  } cases[] = {{"\"vertices\": [0, -1]", 1}, {"\"vertices\": []", 0}};
  for (const Case& c : cases) {
    std::string json = fixture;
    json.replace(json.find(square), square.size(), c.vertices);
    auto data = Read(json.c_str());
    ASSERT_NE(data, nullptr) << c.vertices;
    Skeleton sk(data.get());
    sk.UpdateWorldTransform();
    SkeletonBounds bounds;
    bounds.Update(sk);
    ASSERT_EQ(bounds.polygons.size(), c.polygons) << c.vertices;
    if (c.polygons == 0) {
      EXPECT_TRUE(bounds.Empty());
      continue;
    }
    // The square's first corner: (0, -1) along the arm lies at (11, 0) in the world.
    EXPECT_NEAR(bounds.min_x, 11, kTol);
    EXPECT_NEAR(bounds.max_x, 11, kTol);
    EXPECT_NEAR(bounds.min_y, 0, kTol);
    EXPECT_NEAR(bounds.max_y, 0, kTol);
  }
}

// The lower bone's world transform and the mesh vertices for each kind of inheritance, with the skeleton
// at (100, 50). The root stretches x by 2; upper (at 106, 50) maps x to (0, 1) and y to (-2, 0).
struct InheritCase {
  bool rotation, scale;
  float a, b, c, d;
  float v0x, v0y, v1x, v1y;
};

TEST(SkeletonPose, ThreeBoneInheritance) {
  const InheritCase cases[] = {
      // Both: the parent's matrix as it is.
      {true, true, 0, -2, 1, 0, 105, 51.5f, 106, 54},
      // No rotation: axis-aligned, with the parent's world scales (1 along x, 2 along y).
      {false, true, 1, 0, 0, 2, 106, 52.5f, 108, 52},
      // No scale: the parent's rotation alone.
      {true, false, 0, -1, 1, 0, 105.5f, 51.5f, 106, 54},
      // Neither.
      {false, false, 1, 0, 0, 1, 106, 52, 108, 52},
  };
  for (const InheritCase& k : cases) {
    SCOPED_TRACE(testing::Message() << "rotation " << k.rotation << " scale " << k.scale);
    auto data = Read(skeleton_fixtures::ThreeBones(k.rotation, k.scale));
    Skeleton sk(data.get());
    sk.x = 100;
    sk.y = 50;
    sk.UpdateWorldTransform();
    ExpectBone(sk.bones[0], 2, 0, 0, 1, 100, 50);
    ExpectBone(sk.bones[1], 0, -2, 1, 0, 106, 50);
    ExpectBone(sk.bones[2], k.a, k.b, k.c, k.d, 106, 52);
    // Vertex 0 is half upper (1, 0) = (106, 51), half lower (0, 1); vertex 1 is lower (2, 0); vertex 2 is
    // upper's origin.
    ExpectVertices(sk, 0, {k.v0x, k.v0y, k.v1x, k.v1y, 106, 50});
  }
}

TEST(SkeletonPose, ScaleTimelineMultipliesTheSetupScale) {
  auto data = Read(skeleton_fixtures::ThreeBones(true, true));
  Skeleton sk(data.get());
  sk.x = 100;
  sk.y = 50;
  Animation_Apply(*data->FindAnimation("grow"), &sk, 0.5f, false, 1);
  EXPECT_NEAR(sk.bones[0].scale_x, 3, kTol);  // setup 2 times 1.5
  EXPECT_NEAR(sk.bones[0].scale_y, 2, kTol);
  sk.UpdateWorldTransform();
  ExpectBone(sk.bones[1], 0, -3, 2, 0, 109, 50);
  ExpectBone(sk.bones[2], 0, -3, 2, 0, 109, 54);
}

TEST(SkeletonPose, RegionsOnTheAtlas) {
  std::string error;
  Atlas atlas;
  ASSERT_TRUE(Atlas_Read(skeleton_fixtures::kAtlas, std::strlen(skeleton_fixtures::kAtlas), &atlas, &error)) << error;
  auto data = Read(skeleton_fixtures::kTwoBones, &atlas);
  Skeleton sk(data.get());
  sk.UpdateWorldTransform();
  const Attachment& box = *sk.slots[0].attachment;
  ASSERT_EQ(box.region, atlas.FindRegion("box"));
  // 16 x 8 of 20 x 10 at offset (2, 1), drawn 4 x 2: a fifth of the size, trimmed by 0.4 and 0.2 each side.
  const float offsets[8] = {3.4f, -0.8f, 3.4f, 0.8f, 6.6f, 0.8f, 6.6f, -0.8f};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(box.offset[i], offsets[i], kTol) << i;
  const float uvs[8] = {0, 0.25f, 0, 0, 0.25f, 0, 0.25f, 0.25f};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(box.uvs4[i], uvs[i], kTol) << i;
  ExpectVertices(sk, 0, {10.8f, 3.4f, 9.2f, 3.4f, 9.2f, 6.6f, 10.8f, 6.6f});
  // "ball" is stored turned on its page: 16 x 8 at (32, 16) of 64 x 32.
  const Attachment* ball = sk.GetAttachment(0, "ball");
  const float turned[8] = {0.75f, 0.75f, 0.5f, 0.75f, 0.5f, 0.5f, 0.75f, 0.5f};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(ball->uvs4[i], turned[i], kTol) << i;
}

TEST(SkeletonPose, MeshUvsFollowTheRegion) {
  Atlas atlas;
  std::string error;
  ASSERT_TRUE(Atlas_Read(skeleton_fixtures::kAtlas, std::strlen(skeleton_fixtures::kAtlas), &atlas, &error));
  std::string json = skeleton_fixtures::ThreeBones(true, true);
  json.replace(json.find("\"type\": \"mesh\""), 14, "\"type\": \"mesh\", \"path\": \"box\"");
  auto data = Read(json, &atlas);
  const Attachment* web = data->skins[0].Find(0, "web");
  ASSERT_NE(web, nullptr);
  // Region uvs (0, 0), (1, 0), (0, 1) on u 0..0.25, v 0..0.25.
  const std::vector<float> expected = {0, 0, 0.25f, 0, 0, 0.25f};
  ASSERT_EQ(web->uvs.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(web->uvs[i], expected[i], kTol);
}

}  // namespace skeleton_pose_test
