// The game's skeleton sprites as packgame writes them: each loads through the skeleton runtime the
// way the runner loads it from the container, has every animation, skin, slot and attachment the
// game names, and poses.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "graphics/png_pixels.h"
#include "graphics/render_core.h"
#include "platform/video/video.h"
#include "support/frame_readback.h"
#include "support/image_encode.h"
#include "support/test_host.h"
#include "skeleton/skeleton_read.h"
#include "sprite/sprite_skeleton.h"
#include "tools/packgame/art.h"
#include "tools/packgame/manifest.h"
#include "tools/packgame/skeletons.h"

namespace skeleton_assets_test {

std::string ManifestFolder() {
  std::string here = __FILE__;
  return here.substr(0, here.rfind("/tests/")) + "/assets/manifest";
}

const manifest::Manifest& Game() {
  static manifest::Manifest m = [] {
    manifest::Manifest out;
    std::string error;
    if (!manifest::Load(ManifestFolder(), &out, &error)) ADD_FAILURE() << error;
    return out;
  }();
  return m;
}

const manifest::Sprite& SpriteNamed(const std::string& name) {
  static const manifest::Sprite none;
  int32_t i = Game().SpriteIndex(name);
  return i < 0 ? none : Game().sprites[size_t(i)];
}

// What the game asks of each skeleton by name.
struct Expected {
  const char* sprite;
  std::vector<std::string> animations, skins;
  std::vector<std::pair<std::string, std::string>> attachments;  // slot, attachment
};

std::vector<std::string> TorsoSkins() {
  std::vector<std::string> skins;
  for (const char* sex : {"Male", "Female"})
    for (char letter : std::string("ABCD"))
      for (int n = 1; n <= 4; ++n) skins.push_back(std::string(sex) + "_Skin" + letter + "_" + std::to_string(n));
  return skins;
}

std::vector<std::pair<std::string, std::string>> TorsoAttachments() {
  std::vector<std::pair<std::string, std::string>> out;
  std::vector<std::string> heads;
  for (char letter : std::string("ABCD"))
    for (int n = 1; n <= 4; ++n) {
      const std::string tail = std::string(1, letter) + "_" + std::to_string(n);
      heads.push_back("HeadMale_Hair" + tail);
      heads.push_back("HeadFemale_Hair" + tail);
      heads.push_back("Head_Helmet" + tail);
    }
  for (const std::string& head : heads)
    for (const char* part : {"HeadTop", "HeadSide", "HeadBack"}) out.push_back({part, head + "/" + part});
  for (int n : {1, 3, 4, 5, 6, 7, 8, 9}) out.push_back({"Firearm", "Weapons/Pistol_" + std::to_string(n)});
  out.push_back({"Firearm", "Weapons/Rifle_1"});
  for (int n = 1; n <= 5; ++n) out.push_back({"Wrench", "Weapons/Wrench_" + std::to_string(n)});
  out.push_back({"Backpack", "BackpackExplosive"});
  return out;
}

const std::vector<std::string> kPodAnimations = {"Idle", "Thrust",      "Brake",         "Damaged",
                                                 "Dock", "DamagedDock", "DamagedThrust", "DamagedBrake"};

std::vector<Expected> Skeletons() {
  return {
      {"sTorsoSpine",
       {"Casual_Idle1",  "Casual_Idle2",  "Casual_Idle3", "Casual_IdleSat", "Shot",          "StaggerToShot",
        "Stagger",       "Console",       "Carry",        "Carried",        "Idle",          "ShotDrift",
        "PistolIdle",    "PistolShoot",   "RifleIdle",    "RifleShoot",     "WrenchIdle",    "WrenchSwing",
        "WrenchLunge",   "WrenchRecover", "KnifeIdle",    "KnifeLunge",     "KnifeRecover1", "KnifeRecover2",
        "KnifeRecover3", "SwordIdle",     "SwordLunge",   "SwordRecover",   "ThrowIdle",     "ThrowShoot",
        "Remote"},
       TorsoSkins(),
       TorsoAttachments()},
      {"sLegsSpine",
       {"LegsIdle", "LegsWalk", "LegsRun", "LegsShot", "LegsStaggerToShot", "LegsStagger", "LegsConsole", "LegsCarried",
        "LegsDrift", "LegsIdleSat", "LegsShotDrift"},
       {"Legs01", "Legs02", "Legs03", "Legs04", "Legs05"},
       {}},
      {"sPlayerShipSpine", kPodAnimations, {"Skin1", "Skin2", "Skin3", "Skin4", "Skin5", "default"}, {}},
      {"sPlayerShipGlitchers", kPodAnimations, {"default"}, {}},
      {"sPlayerShipFoundry", kPodAnimations, {"default"}, {}},
      {"sPlayerShipOffworld", kPodAnimations, {"default"}, {}},
      {"sPlayerShipSovereign", kPodAnimations, {"default"}, {}},
      {"sStationDoor", {"Idle_Closed", "Open", "Idle_Open", "Close"}, {"default"}, {}},
  };
}

std::vector<uint8_t> Scrambled(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  packgame::ScrambleSkeletonText(bytes.data(), bytes.size());
  return bytes;
}

// Loaded as the runner loads a skeleton sprite from the container: scrambled texts, the PNG page.
std::unique_ptr<CSpineSprite> Load(const manifest::Sprite& sprite) {
  packgame::SkeletonAsset asset = packgame::BuildSkeleton(sprite);
  std::vector<uint8_t> json = Scrambled(asset.json), atlas = Scrambled(asset.atlas);
  auto spine = std::make_unique<CSpineSprite>();
  EXPECT_TRUE(spine->LoadFromChunkData(json.data(), uint32_t(json.size()), atlas.data(), uint32_t(atlas.size()),
                                       asset.page.data(), uint32_t(asset.page.size()), asset.pageWidth,
                                       asset.pageHeight))
      << sprite.name << ": " << spine->error;
  return spine;
}

TEST(SkeletonAssets, ScramblingMatchesTheRunners) {
  const std::string text = "{\"bones\":[{\"name\":\"root\"}]}\nsome atlas text";
  std::vector<uint8_t> ours = Scrambled(text);
  std::vector<uint8_t> runners(text.begin(), text.end());
  SpriteSkeleton_Scramble(runners.data(), runners.size());
  EXPECT_EQ(ours, runners);
  packgame::ScrambleSkeletonText(ours.data(), ours.size());
  EXPECT_EQ(std::string(ours.begin(), ours.end()), text);
}

TEST(SkeletonAssets, TheGamesSkeletonSpritesAreSkeletons) {
  for (const Expected& e : Skeletons()) {
    const manifest::Sprite& s = SpriteNamed(e.sprite);
    EXPECT_EQ(s.name, e.sprite);
    EXPECT_TRUE(packgame::IsSkeletonRecipe(s.recipe)) << e.sprite << " has recipe " << s.recipe;
  }
  // The people's skeletons keep the size and origin the game states.
  EXPECT_EQ(SpriteNamed("sTorsoSpine").width, 256);
  EXPECT_EQ(SpriteNamed("sTorsoSpine").originX, 127);
  EXPECT_EQ(SpriteNamed("sLegsSpine").height, 357);
  EXPECT_EQ(SpriteNamed("sLegsSpine").originY, 177);
}

// A skeleton sprite's width and height are what the game fits its pictures by (`sprite_get_width`
// and `sprite_get_height`: the pod's icon is scaled by the side over the larger of the two), so the
// sprite's record states the size its skeleton is drawn at, not a stand-in's.
TEST(SkeletonAssets, EachSkeletonSpriteHasItsSkeletonsSize) {
  for (const Expected& e : Skeletons()) {
    SCOPED_TRACE(e.sprite);
    const manifest::Sprite& s = SpriteNamed(e.sprite);
    std::unique_ptr<CSpineSprite> spine = Load(s);
    ASSERT_TRUE(spine->Loaded());
    EXPECT_EQ(s.width, static_cast<int>(spine->data->width));
    EXPECT_EQ(s.height, static_cast<int>(spine->data->height));
    // The box the sprite's origin sits in holds the skeleton's root.
    EXPECT_GT(s.originX, 0);
    EXPECT_LT(s.originX, s.width);
    EXPECT_GT(s.originY, 0);
    EXPECT_LT(s.originY, s.height);
  }
}

TEST(SkeletonAssets, EveryNamedAnimationSkinAndAttachmentExists) {
  for (const Expected& e : Skeletons()) {
    SCOPED_TRACE(e.sprite);
    std::unique_ptr<CSpineSprite> spine = Load(SpriteNamed(e.sprite));
    ASSERT_TRUE(spine->Loaded());
    const skel::SkeletonData& data = *spine->data;
    for (const std::string& a : e.animations) EXPECT_NE(data.FindAnimation(a), nullptr) << "animation " << a;
    for (const std::string& s : e.skins) EXPECT_GE(data.FindSkin(s), 0) << "skin " << s;
    EXPECT_GE(data.default_skin, 0);
    CSpinePose pose(spine->data.get());
    for (const auto& [slot, attachment] : e.attachments) {
      ASSERT_GE(data.FindSlot(slot), 0) << "slot " << slot;
      pose.SetAttachment(slot, attachment);
      EXPECT_EQ(pose.GetAttachmentName(slot), attachment) << "slot " << slot;
    }
  }
}

// The death fall starts 120 frames into the torso's fall at the game's 60 frames a second, so the
// fall must be longer than that; the legs' fall lasts as long.
TEST(SkeletonAssets, TheDeathFallIsLongEnoughToStart120FramesIn) {
  for (const char* sprite : {"sTorsoSpine", "sLegsSpine"}) {
    std::unique_ptr<CSpineSprite> spine = Load(SpriteNamed(sprite));
    ASSERT_TRUE(spine->Loaded());
    const skel::Animation* fall =
        spine->data->FindAnimation(std::string(sprite) == "sTorsoSpine" ? "StaggerToShot" : "LegsStaggerToShot");
    ASSERT_NE(fall, nullptr) << sprite;
    EXPECT_GE(static_cast<int>(fall->duration * 60 + 0.5f), 121) << sprite;
  }
}

// Each of the standard pod's five skins draws its own hull, a picture of its own colour, whichever
// skin the pose wore before it.
TEST(SkeletonAssets, EachPodSkinWearsItsOwnHull) {
  std::unique_ptr<CSpineSprite> spine = Load(SpriteNamed("sPlayerShipSpine"));
  ASSERT_TRUE(spine->Loaded());
  const skel::SkeletonData& data = *spine->data;
  const int32_t hullSlot = data.FindSlot("Hull");
  ASSERT_GE(hullSlot, 0);
  const char* const skins[] = {"Skin1", "Skin2", "Skin3", "Skin4", "Skin5"};
  std::vector<std::string> regions;
  for (const char* skin : skins) {
    const int32_t index = data.FindSkin(skin);
    ASSERT_GE(index, 0) << skin;
    const skel::Attachment* own = data.skins[size_t(index)].Find(hullSlot, "Hull");
    ASSERT_NE(own, nullptr) << skin;
    ASSERT_NE(own->region, nullptr) << skin;
    for (const std::string& earlier : regions) EXPECT_NE(own->region->name, earlier) << skin;
    regions.push_back(own->region->name);
    for (const char* before : {"", "Skin1", "Skin2", "Skin3", "Skin4", "Skin5", "default"}) {
      CSpinePose pose(spine->data.get());
      if (*before) pose.SetSkin(before);
      pose.SetSkin(skin);
      const skel::Attachment* worn = pose.skeleton.slots[size_t(hullSlot)].attachment;
      ASSERT_NE(worn, nullptr) << skin << " after " << before;
      EXPECT_EQ(worn->region, own->region) << skin << " after " << before;
    }
  }
  // No picture of the page lies over another, so no hull shows another's pixels.
  const std::vector<skel::AtlasRegion>& all = spine->atlas->regions;
  for (size_t a = 0; a < all.size(); ++a)
    for (size_t b = a + 1; b < all.size(); ++b) {
      const skel::AtlasRegion &t = all[a], &l = all[b];
      const bool apart = t.x + t.width <= l.x || l.x + l.width <= t.x || t.y + t.height <= l.y || l.y + l.height <= t.y;
      EXPECT_TRUE(apart) << t.name << " lies over " << l.name;
    }
}

// A person dressed as the game dresses one: skin, head, an emptied backpack; the body shows the
// skin's own clothes, the head and the weapons come from the shared attachments.
TEST(SkeletonAssets, TheTorsoDressesAsThePeopleDo) {
  std::unique_ptr<CSpineSprite> spine = Load(SpriteNamed("sTorsoSpine"));
  ASSERT_TRUE(spine->Loaded());
  CSpinePose pose(spine->data.get());
  pose.SetSkin("Female_SkinB_3");
  EXPECT_EQ(pose.GetSkinName(), "Female_SkinB_3");
  const skel::Attachment* femaleBody = pose.skeleton.slots[size_t(spine->data->FindSlot("Body"))].attachment;
  ASSERT_NE(femaleBody, nullptr);
  pose.SetAttachment("HeadTop", "HeadFemale_HairB_1/HeadTop");
  EXPECT_EQ(pose.GetAttachmentName("HeadTop"), "HeadFemale_HairB_1/HeadTop");
  pose.SetAttachment("Backpack", "BackpackExplosive");
  EXPECT_EQ(pose.GetAttachmentName("Backpack"), "BackpackExplosive");
  pose.SetAttachment("Backpack", "");
  EXPECT_EQ(pose.GetAttachmentName("Backpack"), "");
  pose.SetSkin("Male_SkinC_4");
  EXPECT_EQ(pose.GetSkinName(), "Male_SkinC_4");
  const skel::Attachment* armourBody = pose.skeleton.slots[size_t(spine->data->FindSlot("Body"))].attachment;
  ASSERT_NE(armourBody, nullptr);
  EXPECT_NE(armourBody, femaleBody);
  // A skin the skeleton lacks is not taken.
  pose.SetSkin("Male_SkinE_1");
  EXPECT_EQ(pose.GetSkinName(), "Male_SkinC_4");
}

// Every animation poses: a frame count of at least one frame, finite world positions that stay
// near the sprite's box, and animations that move show different poses at different frames.
TEST(SkeletonAssets, EveryAnimationPoses) {
  for (const Expected& e : Skeletons()) {
    SCOPED_TRACE(e.sprite);
    const manifest::Sprite& sprite = SpriteNamed(e.sprite);
    std::unique_ptr<CSpineSprite> spine = Load(sprite);
    ASSERT_TRUE(spine->Loaded());
    int moving = 0;
    for (const std::string& name : e.animations) {
      SCOPED_TRACE(name);
      CSpinePose pose(spine->data.get());
      pose.SetAnimation(name, 0);
      ASSERT_EQ(pose.GetAnimationName(0), name);
      const int frames = pose.GetFrameCount();
      ASSERT_GE(frames, 1);
      std::vector<float> first;
      bool differs = false;
      for (int f : {0, frames / 3, frames / 2}) {
        pose.Apply(f, 5, 5, 1, 1, 0);
        std::vector<float> at;
        for (const skel::Bone& b : pose.skeleton.bones) {
          ASSERT_TRUE(std::isfinite(b.world_x) && std::isfinite(b.world_y));
          EXPECT_LT(std::abs(b.world_x), sprite.width * 2.0 + 400);
          EXPECT_LT(std::abs(b.world_y), sprite.height * 2.0 + 400);
          at.insert(at.end(), {b.world_x, b.world_y, b.a, b.b, b.c, b.d});
        }
        for (const skel::Slot& s : pose.skeleton.slots) at.push_back(s.color.a);
        if (first.empty()) {
          first = at;
        } else {
          differs |= at != first;
        }
      }
      moving += differs;
      // The bounding polygon gives the instance a box.
      int32_t l, t, r, b;
      EXPECT_TRUE(pose.GetBoundingBox(&l, &t, &r, &b, 0, 100, 100, 0.25f, 0.25f, 0));
      EXPECT_LT(l, 100);
      EXPECT_GT(r, 100);
    }
    EXPECT_GE(moving * 2, int(e.animations.size()));
  }
}

// How wide a person sits, across its shoulders: the world extent, at the game's person scale of 0.25
// and facing along x, of every part a seated torso and seated legs draw (held things left out: a
// gun or blade points ahead, not aside).
double SeatedWidth(const std::string& torsoSkin, const std::string& head) {
  std::unique_ptr<CSpineSprite> torso = Load(SpriteNamed("sTorsoSpine"));
  std::unique_ptr<CSpineSprite> legs = Load(SpriteNamed("sLegsSpine"));
  EXPECT_TRUE(torso->Loaded() && legs->Loaded());
  double low = 1e9, high = -1e9;
  auto measure = [&](CSpineSprite& spine, const std::string& skin, const std::string& animation,
                     const std::vector<std::pair<std::string, std::string>>& attachments) {
    CSpinePose pose(spine.data.get());
    pose.SetSkin(skin);
    for (const auto& [slot, name] : attachments) pose.SetAttachment(slot, name);
    pose.SetAnimation(animation, 0);
    for (int f = 0; f < pose.GetFrameCount(); f += 5) {
      pose.Apply(f, 0, 0, 0.25f, 0.25f, 0);
      for (const skel::Slot& slot : pose.skeleton.slots) {
        if (slot.attachment == nullptr || slot.attachment->type != skel::AttachmentType::kRegion) continue;
        std::vector<float> at;
        skel::Attachment_ComputeWorldVertices(*slot.attachment, pose.skeleton, slot, &at);
        for (size_t i = 1; i < at.size(); i += 2) {
          low = std::min(low, double(at[i]));
          high = std::max(high, double(at[i]));
        }
      }
    }
  };
  measure(*torso, torsoSkin, "Casual_IdleSat", {{"HeadBack", head + "/HeadBack"}, {"HeadSide", head + "/HeadSide"},
                                               {"HeadTop", head + "/HeadTop"}});
  measure(*legs, "Legs01", "LegsIdleSat", {});
  return high - low;
}

// The four people waiting at a station sit side by side on seats that the station's layout puts
// 19.3 pixels apart at the closest (the Glitchers' second and third, at 1078, 1199 and 1085, 1217):
// a stand-in person must sit within that, or the four pile into one heap.
TEST(SkeletonAssets, ASeatedPersonFitsBetweenTheStationsSeats) {
  const double closestSeats = std::hypot(1085 - 1078, 1217 - 1199);
  for (const auto& [skin, head] : std::vector<std::pair<std::string, std::string>>{
           {"Male_SkinA_1", "HeadMale_HairA_1"},
           {"Female_SkinD_4", "HeadFemale_HairD_4"},
           {"Male_SkinC_4", "Head_HelmetC_4"}}) {
    const double width = SeatedWidth(skin, head);
    EXPECT_LE(width, closestSeats) << skin;
    EXPECT_GE(width, closestSeats * 0.6) << skin << " is too slight to see";
  }
}

// The pod shows its aft flame only while thrusting and its fore flame only while braking.
TEST(SkeletonAssets, ThePodsFlamesFollowItsEngine) {
  std::unique_ptr<CSpineSprite> spine = Load(SpriteNamed("sPlayerShipSpine"));
  ASSERT_TRUE(spine->Loaded());
  struct Row {
    const char* animation;
    bool aft, fore;
  };
  for (const Row& r :
       {Row{"Idle", false, false}, Row{"Thrust", true, false}, Row{"Brake", false, true},
        Row{"DamagedThrust", true, false}, Row{"DamagedBrake", false, true}, Row{"Dock", false, false}}) {
    CSpinePose pose(spine->data.get());
    pose.SetAnimation("Thrust", 0);
    pose.Apply(1, 0, 0, 1, 1, 0);
    pose.SetAnimation(r.animation, 0);
    pose.Apply(3, 0, 0, 1, 1, 0);
    EXPECT_EQ(pose.GetAttachmentName("FlameAft") == "Flame", r.aft) << r.animation;
    EXPECT_EQ(pose.GetAttachmentName("FlameFore") == "Flame", r.fore) << r.animation;
  }
}

// The bay door's leaves meet when it is shut and stand apart when it is open; opening runs from the
// one to the other and closing back.
TEST(SkeletonAssets, TheBayDoorOpensAndCloses) {
  std::unique_ptr<CSpineSprite> spine = Load(SpriteNamed("sStationDoor"));
  ASSERT_TRUE(spine->Loaded());
  auto gap = [&](const std::string& animation, bool atEnd) {
    CSpinePose pose(spine->data.get());
    pose.SetAnimation(animation, 0);
    // Placed away from the origin, so that even frame 0 counts as a change and poses.
    pose.Apply(atEnd ? pose.GetFrameCount() - 1 : 0, 5, 5, 1, 1, 0);
    const skel::Bone& port = pose.skeleton.bones[size_t(spine->data->FindBone("leafPort"))];
    const skel::Bone& starboard = pose.skeleton.bones[size_t(spine->data->FindBone("leafStarboard"))];
    return std::abs(port.world_y - starboard.world_y);
  };
  const float shut = gap("Idle_Closed", false), open = gap("Idle_Open", false);
  EXPECT_GT(open, shut + 100);
  EXPECT_NEAR(gap("Open", false), shut, 1);
  EXPECT_NEAR(gap("Open", true), open, 10);
  EXPECT_NEAR(gap("Close", false), open, 1);
  EXPECT_NEAR(gap("Close", true), shut, 10);
}

// The atlas page is a PNG of the size the atlas states, with something drawn on it.
TEST(SkeletonAssets, PagesAreWholePngsOfTheAtlasSize) {
  for (const Expected& e : Skeletons()) {
    packgame::SkeletonAsset asset = packgame::BuildSkeleton(SpriteNamed(e.sprite));
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(Png_DecodeBGRA(asset.page.data(), uint32_t(asset.page.size()), &pixels, &w, &h)) << e.sprite;
    EXPECT_EQ(w, asset.pageWidth);
    EXPECT_EQ(h, asset.pageHeight);
    // Every region of the atlas has its picture on the page.
    skel::Atlas atlas;
    std::string error;
    ASSERT_TRUE(skel::Atlas_Read(asset.atlas.data(), asset.atlas.size(), &atlas, &error)) << error;
    ASSERT_FALSE(atlas.regions.empty());
    for (const skel::AtlasRegion& r : atlas.regions) {
      const uint32_t middle = pixels[size_t(r.y + r.height / 2) * w + size_t(r.x + r.width / 2)];
      EXPECT_GT(middle >> 24, 64u) << e.sprite << " " << r.name;
    }
    // Each picture has a pixel of air on every side, so that no region drawn filtered picks up the
    // edge of the one beside it.
    int painted = 0;
    for (const skel::AtlasRegion& r : atlas.regions)
      for (int py = r.y; py < r.y + r.height; ++py)
        for (int px = r.x; px < r.x + r.width; ++px) {
          const bool edge = py == r.y || py == r.y + r.height - 1 || px == r.x || px == r.x + r.width - 1;
          if (edge && (pixels[size_t(py) * w + size_t(px)] >> 24) != 0 && ++painted <= 3)
            ADD_FAILURE() << e.sprite << " " << r.name << ": painted at its edge " << px << "," << py;
        }
    EXPECT_EQ(painted, 0) << e.sprite;
    // The same sprite gives the same bytes.
    EXPECT_EQ(packgame::BuildSkeleton(SpriteNamed(e.sprite)).json, asset.json);
  }
  packgame::ReleaseDrawingCaches();
}

// A person's legs and torso are laid out on one page, so that a figure's two skeletons draw from one
// texture: the same image in both, the pictures of the one clear of the other's. Every other skeleton
// keeps a page of its own.
TEST(SkeletonAssets, ThePeoplesLegsAndTorsoShareOnePage) {
  const packgame::SkeletonAsset torso = packgame::BuildSkeleton(SpriteNamed("sTorsoSpine"));
  const packgame::SkeletonAsset legs = packgame::BuildSkeleton(SpriteNamed("sLegsSpine"));
  EXPECT_TRUE(torso.page == legs.page);
  EXPECT_EQ(torso.pageWidth, legs.pageWidth);
  EXPECT_EQ(torso.pageHeight, legs.pageHeight);
  skel::Atlas torsoAtlas, legsAtlas;
  std::string error;
  ASSERT_TRUE(skel::Atlas_Read(torso.atlas.data(), torso.atlas.size(), &torsoAtlas, &error)) << error;
  ASSERT_TRUE(skel::Atlas_Read(legs.atlas.data(), legs.atlas.size(), &legsAtlas, &error)) << error;
  ASSERT_FALSE(torsoAtlas.regions.empty());
  ASSERT_FALSE(legsAtlas.regions.empty());
  for (const skel::AtlasRegion& t : torsoAtlas.regions)
    for (const skel::AtlasRegion& l : legsAtlas.regions) {
      const bool apart = t.x + t.width <= l.x || l.x + l.width <= t.x || t.y + t.height <= l.y || l.y + l.height <= t.y;
      EXPECT_TRUE(apart) << "torso " << t.name << " lies over legs " << l.name;
    }
  for (const Expected& e : Skeletons()) {
    const std::string name = e.sprite;
    if (name == "sTorsoSpine" || name == "sLegsSpine") continue;
    EXPECT_FALSE(packgame::BuildSkeleton(SpriteNamed(name)).page == torso.page) << name;
  }
  packgame::ReleaseDrawingCaches();
}

}  // namespace skeleton_assets_test

namespace skeleton_assets_picture {

constexpr int kW = 320, kH = 160;
std::vector<uint32_t> g_Frame;
bool g_Loaded = false;

// A guard in armour holding a rifle above its walking legs, a person in another skin with a
// pistol, and a standard pod thrusting: drawn on the off-screen device as the room draws them, the
// people at the scale that makes a body as big as the game's figure at twice its size.
constexpr float kCastPersonScale = 0.5f / 0.37f;
void DrawCast() {
  using skeleton_assets_test::Load;
  using skeleton_assets_test::SpriteNamed;
  std::unique_ptr<CSpineSprite> torso = Load(SpriteNamed("sTorsoSpine"));
  std::unique_ptr<CSpineSprite> legs = Load(SpriteNamed("sLegsSpine"));
  std::unique_ptr<CSpineSprite> pod = Load(SpriteNamed("sPlayerShipSpine"));
  if (!torso->Loaded() || !legs->Loaded() || !pod->Loaded()) return;
  struct Person {
    float x, y;
    const char *skin, *head, *slot, *weapon, *animation, *legsSkin;
  };
  for (const Person& p :
       {Person{60, 80, "Male_SkinC_4", "Head_HelmetB_2", "Firearm", "Weapons/Rifle_1", "RifleIdle", "Legs03"},
        Person{140, 80, "Female_SkinA_2", "HeadFemale_HairC_1", "Firearm", "Weapons/Pistol_1", "PistolIdle",
               "Legs01"}}) {
    CSpinePose l(legs->data.get());
    l.SetSkin(p.legsSkin);
    l.SetAnimation("LegsWalk", 0);
    l.Apply(5, p.x, p.y, kCastPersonScale, kCastPersonScale, 0);
    legs->DrawSkeleton(l.skeleton, 0xFFFFFF, 1);
    CSpinePose t(torso->data.get());
    t.SetSkin(p.skin);
    for (const char* part : {"HeadTop", "HeadSide", "HeadBack"})
      t.SetAttachment(part, std::string(p.head) + "/" + part);
    t.SetAttachment(p.slot, p.weapon);
    t.SetAnimation(p.animation, 0);
    t.Apply(5, p.x, p.y, kCastPersonScale, kCastPersonScale, 0);
    torso->DrawSkeleton(t.skeleton, 0xFFFFFF, 1);
  }
  CSpinePose ship(pod->data.get());
  ship.SetSkin("Skin2");
  ship.SetAnimation("Thrust", 0);
  ship.Apply(3, 250, 80, 0.16f, 0.16f, 0);
  pod->DrawSkeleton(ship.skeleton, 0xFFFFFF, 1);
  GraphicsFlush();
  g_Loaded = true;
}

TestGame PictureGame() {
  TestGame game;
  const int32_t draw = game.AddCode("gml_SkeletonCast", [](CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
    DrawCast();
    g_Frame = ReadBackRoomFrame(kW, kH);
    return r;
  });
  const int32_t object = game.AddObject("oCastPainter");
  game.On(object, 8, 0, draw);
  const int32_t room = game.AddRoom("rCastRoom");
  game.desc.rooms[static_cast<size_t>(room)]->colour = 0;
  game.Place(room, object);
  return game;
}

// The picture goes to the build folder for a look; the test holds that each figure drew its
// clothes, head and gear where it stands and the pod its hull and flame.
TEST(SkeletonAssetsPicture, TheCastDraws) {
  TestHost::Options o;
  o.realDevice = true;
  TestHost host(o);
  if (!host.Start(PictureGame()) || !Video_Device()) GTEST_SKIP() << "no off-screen OpenGL device";
  g_Frame.clear();
  g_Loaded = false;
  host.Step(1);
  ASSERT_TRUE(g_Loaded);
  ASSERT_EQ(g_Frame.size(), size_t(kW) * kH);
  WriteFramePng(TestPictureFolder() + "/skeleton_cast.png", g_Frame, kW, kH, false);
  auto litIn = [&](int x0, int y0, int x1, int y1) {
    int lit = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) lit += (g_Frame[size_t(y) * kW + x] & 0xFFFFFF) != 0;
    return lit;
  };
  // Each figure covers a good part of the box around it; the gaps between them stay dark.
  EXPECT_GT(litIn(35, 50, 85, 110), 600);
  EXPECT_GT(litIn(115, 50, 165, 110), 600);
  EXPECT_GT(litIn(200, 50, 300, 110), 1500);
  EXPECT_EQ(litIn(0, 0, kW, 10), 0);
  // The two people wear different clothes: the middles of their bodies differ in colour.
  EXPECT_NE(g_Frame[size_t(80) * kW + 55] & 0xFFFFFF, g_Frame[size_t(80) * kW + 135] & 0xFFFFFF);
}

// The standard pod in each of its five skins, side by side, drawn as the room draws it.
constexpr int kSkinW = 320, kSkinH = 80;
std::vector<uint32_t> g_SkinFrame;
const char* const kPodSkins[] = {"Skin1", "Skin2", "Skin3", "Skin4", "Skin5"};
// The skins' hull colours as the art gives them, red, green and blue.
const double kPodHulls[][3] = {{0.85, 0.85, 0.88}, {0.3, 0.55, 0.85}, {0.85, 0.7, 0.25}, {0.35, 0.7, 0.45}, {0.6, 0.4, 0.75}};

TestGame SkinsGame() {
  TestGame game;
  const int32_t draw = game.AddCode("gml_PodSkins", [](CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
    std::unique_ptr<CSpineSprite> pod = skeleton_assets_test::Load(skeleton_assets_test::SpriteNamed("sPlayerShipSpine"));
    if (pod->Loaded()) {
      for (int k = 0; k < 5; ++k) {
        CSpinePose pose(pod->data.get());
        pose.SetSkin(kPodSkins[k]);
        pose.SetAnimation("Idle", 0);
        pose.Apply(0, 32.0f + 64 * k, 40, 0.07f, 0.07f, 90);
        pod->DrawSkeleton(pose.skeleton, 0xFFFFFF, 1);
      }
      GraphicsFlush();
    }
    g_SkinFrame = ReadBackRoomFrame(kSkinW, kSkinH);
    return r;
  });
  const int32_t object = game.AddObject("oPodSkinPainter");
  game.On(object, 8, 0, draw);
  const int32_t room = game.AddRoom("rPodSkinRoom");
  game.desc.rooms[static_cast<size_t>(room)]->colour = 0;
  game.Place(room, object);
  return game;
}

// Each skin's pod shows its own hull: the colour most of its pixels take is nearer its own skin's
// hull colour than any other skin's.
TEST(SkeletonAssetsPicture, EachPodSkinDrawsItsOwnHull) {
  TestHost::Options o;
  o.realDevice = true;
  TestHost host(o);
  if (!host.Start(SkinsGame()) || !Video_Device()) GTEST_SKIP() << "no off-screen OpenGL device";
  g_SkinFrame.clear();
  host.Step(1);
  ASSERT_EQ(g_SkinFrame.size(), size_t(kSkinW) * kSkinH);
  WriteFramePng(TestPictureFolder() + "/pod_skins.png", g_SkinFrame, kSkinW, kSkinH, false);
  for (int k = 0; k < 5; ++k) {
    std::map<uint32_t, int> counts;
    for (int y = 0; y < kSkinH; ++y)
      for (int x = 64 * k; x < 64 * (k + 1); ++x) {
        const uint32_t c = g_SkinFrame[size_t(y) * kSkinW + x] & 0xFFFFFF;
        if (c != 0) ++counts[c];
      }
    ASSERT_FALSE(counts.empty()) << kPodSkins[k];
    uint32_t most = 0;
    int seen = 0;
    for (const auto& [c, n] : counts)
      if (n > seen) most = c, seen = n;
    // The frame holds red in the high byte of the colour.
    const double r = ((most >> 16) & 0xFF) / 255.0, g = ((most >> 8) & 0xFF) / 255.0, b = (most & 0xFF) / 255.0;
    int nearest = -1;
    double best = 1e9;
    for (int h = 0; h < 5; ++h) {
      const double d = std::pow(r - kPodHulls[h][0], 2) + std::pow(g - kPodHulls[h][1], 2) + std::pow(b - kPodHulls[h][2], 2);
      if (d < best) best = d, nearest = h;
    }
    EXPECT_EQ(nearest, k) << kPodSkins[k] << " shows " << std::hex << most;
  }
}

}  // namespace skeleton_assets_picture
