// The drawing fixture keeps one pose per figure from frame to frame, as the runner keeps an
// instance's, and only sets its skin, head and animation when they change. Over a run of frames in
// which people walk, one is re-dressed, one changes its torso animation and, once, the list starts
// with a torso where a pair of legs was, each frame drawn from the carried poses must show what poses
// made afresh for that frame show: the same skin, animation and attachment in every slot, every bone
// where the fresh pose has it up to float rounding (the carried animation clock runs on through its
// loops, the fresh one starts at 0), and, on the off-screen OpenGL device, the same picture up to
// the few edge pixels such rounding can move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/frame_readback.h"
#include "core/memory_manager.h"
#include "game/characters/person_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/player/people_art_fixture.h"
#include "graphics/render_core.h"
#include "graphics/surfaces.h"
#include "sprite/sprite_skeleton.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "tools/packgame/art.h"
#include "value/random.h"

namespace people_art_poses_local {

using namespace game;

constexpr int kWidth = 384, kHeight = 128, kFrames = 12;
// The frames at which one person is re-dressed, another starts a new torso animation, and the
// figures start with the first person's torso (its legs left out).
constexpr int kRedress = 4, kNewAnimation = 7, kShifted = 9;

class PosesRecorder : public PersonTest {
 public:
  void TestBody() override {}
  std::vector<std::vector<people_art::Figure>> Record() {
    Random_SetSeed(17);
    Global(gv::TimeScale) = 1;
    std::vector<CInstance*> people;
    const char* const skins[][2] = {{"Male_SkinA_1", "HeadMale_HairA_1"},
                                    {"Female_SkinB_2", "HeadFemale_HairC_1"},
                                    {"Male_SkinC_1", "HeadMale_HairC_1"}};
    for (int i = 0; i < 3; ++i) {
      CInstance* p = NewPerson(oPerson, 64 + 128 * i, 64);
      Run(qsl_Script_InitialiseSpineAnimation, {skins[i][0], skins[i][1]}, p);
      On(p->id, bv::image_angle) = 90;
      On(p->id, iv::WalkingSpeed) = 90;
      On(p->id, iv::MeasuredSpeed) = 80;
      On(p->id, iv::LegAngle) = 90;
      Run(qsl_Script_AnimateLegsOnGround, {}, p);
      people.push_back(p);
    }
    std::vector<std::vector<people_art::Figure>> frames;
    for (int f = 0; f < kFrames; ++f) {
      if (f == kRedress) {
        Run(qsl_Script_SetSkin, {"Female_SkinC_2"}, people[0]);
        Run(qsl_Script_SetAttachment, {"HeadTop", "HeadFemale_HairD_2/HeadTop"}, people[0]);
        Run(qsl_Script_SetAttachment, {"HeadSide", "HeadFemale_HairD_2/HeadSide"}, people[0]);
        Run(qsl_Script_SetAttachment, {"HeadBack", "HeadFemale_HairD_2/HeadBack"}, people[0]);
      }
      if (f == kNewAnimation) Run(qsl_Script_SetTorsoAnim, {"Casual_Idle2"}, people[1]);
      for (CInstance* p : people) Run(qsl_Script_ProgressSpineLegAndTorsoFrames, {}, p);
      drawn.clear();
      for (CInstance* p : people) Run(qsl_Script_DrawSpineAnimation, {}, p);
      frames.push_back(people_art::FiguresOf(drawn));
      if (f == kShifted) frames.back().erase(frames.back().begin());
    }
    return frames;
  }
};

const std::vector<std::vector<people_art::Figure>>* g_Frames = nullptr;

// How far a frame's carried poses stand from its fresh ones, and its two pictures.
struct Compared {
  int differentNames = 0;  // skins, animations and slot attachments that differ
  double bone = 0;         // the largest distance of a bone's world place, in pixels
  double axes = 0;         // the largest difference in a bone's world axes
  std::vector<uint32_t> carried, fresh;
};
std::vector<Compared> g_Compared;

std::vector<uint32_t> Draw(const people_art::PeopleArt& art, const std::vector<people_art::Figure>& figures,
                           std::vector<std::unique_ptr<CSpinePose>>* poses) {
  const double surface = ::CallBuiltin("surface_create", {kWidth, kHeight}).v.real;
  ::CallBuiltin("surface_set_target", {surface});
  ::CallBuiltin("draw_clear_alpha", {0, 1});
  // Drawn large enough (a body some 55 pixels across) that a wrong skin or frame shows in hundreds of pixels.
  people_art::DrawFigures(art, figures, 1 / 0.37f, poses);
  GraphicsFlush();
  ::CallBuiltin("surface_reset_target", {});
  std::vector<uint32_t> out = ReadBackSurface(surface, kWidth, kHeight);
  ::CallBuiltin("surface_free", {surface});
  return out;
}

void Compare(const CSpinePose& carried, const CSpinePose& fresh, Compared* c) {
  if (carried.data != fresh.data) {
    ++c->differentNames;
    return;
  }
  c->differentNames += carried.GetSkinName() != fresh.GetSkinName();
  c->differentNames += carried.GetAnimationName(0) != fresh.GetAnimationName(0);
  for (size_t i = 0; i < fresh.skeleton.slots.size(); ++i) {
    const skel::Attachment* a = carried.skeleton.slots[i].attachment;
    const skel::Attachment* b = fresh.skeleton.slots[i].attachment;
    c->differentNames += (a ? a->name : std::string("-")) != (b ? b->name : std::string("-"));
  }
  for (size_t i = 0; i < fresh.skeleton.bones.size(); ++i) {
    const skel::Bone &a = carried.skeleton.bones[i], &b = fresh.skeleton.bones[i];
    c->bone = std::max(c->bone, double(std::hypot(a.world_x - b.world_x, a.world_y - b.world_y)));
    for (const auto& [p, q] : {std::pair{a.a, b.a}, {a.b, b.b}, {a.c, b.c}, {a.d, b.d}})
      c->axes = std::max(c->axes, double(std::fabs(p - q)));
  }
}

void DrawFrames() {
  const people_art::PeopleArt art = people_art::LoadPeopleArt();
  if (!art.Loaded()) return;
  std::vector<std::unique_ptr<CSpinePose>> carried;
  for (const std::vector<people_art::Figure>& figures : *g_Frames) {
    Compared c;
    c.carried = Draw(art, figures, &carried);
    std::vector<std::unique_ptr<CSpinePose>> fresh;
    c.fresh = Draw(art, figures, &fresh);
    for (size_t i = 0; i < figures.size(); ++i) Compare(*carried[i], *fresh[i], &c);
    g_Compared.push_back(std::move(c));
  }
}

int Lit(const std::vector<uint32_t>& picture) {
  int lit = 0;
  for (uint32_t p : picture) lit += (p & 0xFFFFFF) != 0;
  return lit;
}

int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

TEST(PeopleArtPoses, ACarriedPoseShowsWhatAFreshPoseShowsThroughWalkingRedressingAndANewAnimation) {
  std::vector<std::vector<people_art::Figure>> frames;
  {
    PosesRecorder recorder;
    frames = recorder.Record();
  }
  ASSERT_EQ(frames.size(), size_t(kFrames));
  // Legs and torso of each of the three.
  for (int f = 0; f < kFrames; ++f) ASSERT_EQ(frames[f].size(), f == kShifted ? 5u : 6u) << f;
  // The run holds what it is meant to: the re-dressing, the new animation and the shift reach the
  // figures.
  EXPECT_NE(frames[kRedress - 1][1].skin, frames[kRedress][1].skin);
  EXPECT_NE(frames[kNewAnimation - 1][3].animation, frames[kNewAnimation][3].animation);
  EXPECT_FALSE(frames[kShifted - 1][0].torso);
  EXPECT_TRUE(frames[kShifted][0].torso);
  TestGame game;
  const int32_t draw = game.AddCode("gml_PosesPicture", [](CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
    if (g_Frames) DrawFrames();
    g_Frames = nullptr;
    return r;
  });
  const int32_t object = game.AddObject("oPosesPainter");
  game.On(object, 8, 0, draw);
  game.Place(game.AddRoom("rPosesPicture"), object);
  g_Frames = &frames;
  g_Compared.clear();
  TestHost::Options options;
  options.realDevice = true;
  auto host = std::make_unique<TestHost>(options);
  if (!host->Start(std::move(game))) {
    g_Frames = nullptr;
    GTEST_SKIP() << "no off-screen OpenGL device";
  }
  host->Step(1);
  host.reset();
  g_Frames = nullptr;
  packgame::ReleaseDrawingCaches();
  ASSERT_EQ(g_Compared.size(), size_t(kFrames));
  for (int f = 0; f < kFrames; ++f) {
    const Compared& c = g_Compared[f];
    ASSERT_EQ(c.fresh.size(), size_t(kWidth) * kHeight) << f;
    ASSERT_EQ(c.carried.size(), c.fresh.size()) << f;
    EXPECT_EQ(c.differentNames, 0) << f;
    EXPECT_LT(c.bone, 1e-3) << f;
    EXPECT_LT(c.axes, 1e-4) << f;
    // An edge pixel or two where rounding moves a vertex across a sample; a wrong skin, head,
    // animation or frame changes hundreds.
    const int lit = Lit(c.fresh);
    EXPECT_GT(lit, 2000) << f;
    EXPECT_LE(Differing(c.carried, c.fresh), lit / 100) << f;
    // The people move: no frame repeats the one before.
    if (f > 0) {
      EXPECT_GT(Differing(c.fresh, g_Compared[f - 1].fresh), lit / 100) << f;
    }
  }
}

}  // namespace people_art_poses_local
