// The pod on screen and the shapes it collides with: the skeletons of the five kinds with every
// animation and skin the pod asks for, each holding its bounding polygon; the thrust flame by
// thrust and alignment, the body or its icon, the interior, the match ring and its aim line, the
// Derud's field, the thrust dots, and what hiding the pod or the HUD leaves out. And a picture:
// the five kinds of pod, each flying under thrust (top row) and docked (bottom row), drawn on the
// off-screen OpenGL device. The pods are configured and drawn by the game's own scripts on the
// game test host, where each skeleton drawn is recorded with its pose; the records are then drawn
// on the device from the game's skeleton art at 0.4 of the game's size into one picture, compared
// with the golden image in golden/ beside this file and written to pod_pictures/ in the build
// folder. DW_UPDATE_GOLDEN=1 rewrites the golden image from it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "core/memory_manager.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"
#include "game/player/people_art_fixture.h"
#include "graphics/render_core.h"
#include "graphics/surfaces.h"
#include "object/instance.h"
#include "sprite/sprite_skeleton.h"
#include "sprite/sprite_skeleton_instance.h"
#include "support/builtin_harness.h"
#include "support/fuzz_corpus.h"
#include "support/golden_picture.h"
#include "support/image_encode.h"
#include "support/test_host.h"
#include "tools/packgame/art.h"
#include "value/random.h"
#include "value/value_convert.h"
#include "game/ships/ship_draw_record.h"
#include "game/ships/ship_draw_replay.h"
#include "pod_fixture.h"
#include "pod_sprites.h"

using namespace game;

namespace {

std::vector<std::string> g_BlendModes;
std::vector<std::vector<double>> g_Circles, g_Lines;
void RecordCircle(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  g_Circles.push_back({ScriptValue_ToReal(&args[0]), ScriptValue_ToReal(&args[1]), ScriptValue_ToReal(&args[2])});
  ScriptValue_SetReal(r, 0);
}
void RecordLine(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  g_Lines.push_back({ScriptValue_ToReal(&args[0]), ScriptValue_ToReal(&args[1]), ScriptValue_ToReal(&args[2]),
                     ScriptValue_ToReal(&args[3])});
  ScriptValue_SetReal(r, 0);
}
void SetBlendMode(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  g_BlendModes.push_back(std::to_string(static_cast<int>(ScriptValue_ToReal(&args[0]))));
  ScriptValue_SetReal(r, 0);
}

class PodDrawingTest : public PodTest {
 protected:
  PodDrawingTest() {
    savedBlend_ = BuiltinTable_Entry(BuiltinTable_Find("draw_set_blend_mode"))->body;
    BuiltinTable_ReplaceBody("draw_set_blend_mode", SetBlendMode);
    savedCircle_ = BuiltinTable_Entry(BuiltinTable_Find("draw_circle"))->body;
    BuiltinTable_ReplaceBody("draw_circle", RecordCircle);
    savedLine_ = BuiltinTable_Entry(BuiltinTable_Find("draw_line"))->body;
    BuiltinTable_ReplaceBody("draw_line", RecordLine);
    FillPodSprites();
    pod_ = NewPod(1000, 2000);
    id_ = pod_->id;
    Global(gv::PlayerShip) = id_;
    Global(gv::Debug) = 0;
    On(cursor_->id, iv::CursorColour) = 65280;
    On(id_, iv::ThrustColour) = 255;
    On(id_, bv::image_angle) = 0;
    On(id_, bv::image_xscale) = 1;
    On(id_, bv::image_yscale) = 1;
    On(id_, iv::MatchTarget) = oNoone;
    On(id_, iv::Braking) = 0;
    On(id_, iv::Thrust) = 0;
    On(id_, iv::InteriorAlpha) = 0;
    On(id_, iv::Autopilot) = 0;
  }
  ~PodDrawingTest() override {
    BuiltinTable_ReplaceBody("draw_set_blend_mode", savedBlend_);
    BuiltinTable_ReplaceBody("draw_circle", savedCircle_);
    BuiltinTable_ReplaceBody("draw_line", savedLine_);
  }
  void Draw() {
    drawn.clear();
    g_BlendModes.clear();
    g_Circles.clear();
    g_Lines.clear();
    host_.ClearCalls();
    Run(qsl_Object_oPlayerShip_Draw_0, {}, pod_);
  }
  std::vector<std::string> BlendModes() const { return g_BlendModes; }
  bool BodyDrawn() const {
    for (const Drawn& d : drawn)
      if (d.id == pod_->id) return true;
    return false;
  }
  void Thrust(double thrust, double direction) {
    On(id_, iv::Thrust) = thrust;
    On(id_, iv::xThrust) = 100 * std::cos(direction * M_PI / 180);
    On(id_, iv::yThrust) = -100 * std::sin(direction * M_PI / 180);
  }
  BuiltinFunction savedBlend_ = nullptr, savedCircle_ = nullptr, savedLine_ = nullptr;
  CInstance* pod_;
  Value id_;
};

// Every animation the pod plays, in every skin each kind wears: the bounding polygon is there and
// is the hull's 700 by 380 box at the pod's scale, about the pod's origin.
TEST_F(PodDrawingTest, EverySkeletonHoldsItsBoundingPolygonInEveryAnimationAndSkin) {
  const char* const animations[] = {"Idle",         "Thrust", "Brake",      "Damaged",
                                    "DamagedThrust", "DamagedBrake", "Dock", "DamagedDock"};
  const struct {
    int32_t sprite;
    std::vector<std::string> skins;
  } kinds[] = {
      {sPlayerShipSpine, {"default", "Skin1", "Skin2", "Skin3", "Skin4", "Skin5"}},
      {sPlayerShipGlitchers, {"default"}},
      {sPlayerShipFoundry, {"default"}},
      {sPlayerShipOffworld, {"default"}},
      {sPlayerShipSovereign, {"default"}},
  };
  const double scale = 0.32, halfLength = 350 * scale, halfWidth = 190 * scale;
  for (const auto& kind : kinds) {
    On(id_, bv::sprite_index) = kind.sprite;
    CSpinePose* pose = Instance_GetSkeleton(pod_);
    ASSERT_NE(pose, nullptr) << kind.sprite;
    for (const std::string& skin : kind.skins) {
      pose->SetSkin(skin);
      EXPECT_EQ(pose->GetSkinName(), skin);
      for (const char* animation : animations) {
        EXPECT_GT(pose->GetAnimationDuration(animation), 0) << animation;
        pose->SetMainAnimation(animation);
        EXPECT_EQ(pose->GetAnimationName(0), animation);
        for (int frame : {0, 7}) {
          const std::string where = std::to_string(kind.sprite) + " " + skin + " " + animation;
          EXPECT_TRUE(pose->CollidePoint(frame, 0, 0, scale, scale, 0, 0, 0)) << where;
          EXPECT_TRUE(pose->CollidePoint(frame, 0, 0, scale, scale, 0, halfLength - 3, halfWidth - 3)) << where;
          EXPECT_FALSE(pose->CollidePoint(frame, 0, 0, scale, scale, 0, halfLength + 3, 0)) << where;
          EXPECT_FALSE(pose->CollidePoint(frame, 0, 0, scale, scale, 0, 0, halfWidth + 3)) << where;
          // Turned a quarter: the length lies along y.
          EXPECT_TRUE(pose->CollidePoint(frame, 0, 0, scale, scale, 90, 0, halfLength - 3)) << where;
          EXPECT_FALSE(pose->CollidePoint(frame, 0, 0, scale, scale, 90, halfLength - 3, 0)) << where;
        }
      }
    }
  }
}

// The flame: brightest along the pod's facing, gone from 30 degrees off; its length grows with
// the thrust; it sits ThrusterOffset behind the pod and its frame runs at 30 a game second.
TEST_F(PodDrawingTest, TheFlameFollowsTheThrustAndItsAlignment) {
  On(id_, iv::ThrusterOffset) = 100;
  // Only the flame blends: no overlays (the camera elsewhere) and no thrust bar.
  On(camera_->id, iv::Object) = oPlayer;
  On(id_, iv::MaxThrustBarLength) = 0;
  const struct {
    double thrust, off, alpha, length;
  } cases[] = {
      {250, 0, 1, 1}, {250, 15, 0.5, 0.5}, {500, -15, 0.5, 1}, {0.5, 0, 0.5, 0.002}, {250, 30, 0, 0}, {250, 90, 0, 0},
  };
  for (const auto& c : cases) {
    Thrust(c.thrust, c.off);
    On(id_, iv::ThrustFrame) = 2;
    On(id_, bv::image_xscale) = c.length < 0.01 ? 100 : 1;
    Draw();
    const auto flames = SpriteDraws(sBlueThrust);
    ASSERT_EQ(flames.size(), 1u) << c.off;
    EXPECT_EQ(flames[0][1], 2);
    EXPECT_EQ(flames[0][2], 900);
    EXPECT_EQ(flames[0][3], 2000);
    EXPECT_NEAR(flames[0][4], c.length * (c.length < 0.01 ? 100 : 1), 0.006) << c.off;
    EXPECT_EQ(flames[0][5], 2);
    EXPECT_EQ(flames[0][7], 255);
    EXPECT_NEAR(flames[0][8], c.alpha, 0.006) << c.off;
    EXPECT_NEAR(On(id_, iv::ThrustFrame).Real(), 2.5, 1e-9);
    EXPECT_EQ(BlendModes(), (std::vector<std::string>{"1", "0"}));
    EXPECT_TRUE(BodyDrawn());
  }
  // No thrust: no flame, no blending, the frame stays.
  Thrust(0, 0);
  Draw();
  EXPECT_TRUE(SpriteDraws(sBlueThrust).empty());
  EXPECT_TRUE(BlendModes().empty());
  EXPECT_EQ(On(id_, iv::ThrustFrame).Real(), 2.5);
  EXPECT_TRUE(BodyDrawn());
}

// A pod as it is made, its flame colour never set by anything else: the flame is drawn in the
// first of the two trail colours its create event chose, a number (the runner refuses to draw a
// sprite blended with anything else and stops the game).
TEST_F(PodDrawingTest, ANewPodsFlameIsDrawnInItsTrailColour) {
  pod_ = NewPod(1000, 2000);
  id_ = pod_->id;
  Global(gv::PlayerShip) = id_;
  On(camera_->id, iv::Object) = oPlayer;
  On(id_, iv::MaxThrustBarLength) = 0;
  On(id_, bv::image_angle) = 0;
  Thrust(250, 0);
  Draw();
  std::vector<HostCall> flames;
  for (const HostCall& c : host_.Calls("draw_sprite_ext"))
    if (!c.args.empty() && c.args[0] == std::to_string(sBlueThrust)) flames.push_back(c);
  ASSERT_EQ(flames.size(), 1u);
  ASSERT_EQ(flames[0].args.size(), 9u);
  const Value colour = On(id_, iv::InitialVapourColour);
  ASSERT_TRUE(colour.IsNumber());
  EXPECT_EQ(flames[0].args[7], std::to_string(static_cast<int64_t>(colour.Real())));
}

// Zoomed far out the pod is its icon, and the flame is still drawn under it.
TEST_F(PodDrawingTest, FarOutThePodIsItsIcon) {
  Thrust(250, 0);
  const struct {
    double zoom;
    bool icon;
  } cases[] = {{1, false}, {0.046, false}, {0.044, true}};
  for (const auto& c : cases) {
    On(camera_->id, iv::CurrentZoom) = c.zoom;
    Draw();
    EXPECT_EQ(SpriteDraws(sPlayerShipIcon).size(), c.icon ? 1u : 0u) << c.zoom;
    EXPECT_EQ(BodyDrawn(), !c.icon) << c.zoom;
    EXPECT_EQ(SpriteDraws(sBlueThrust).size(), 1u);
  }
}

TEST_F(PodDrawingTest, TheInteriorShowsThroughWhileItsAlphaIsAboveZero) {
  On(id_, iv::InteriorSprite) = sPlayerShipFoundryInterior;
  On(id_, bv::image_angle) = 40;
  On(id_, bv::image_xscale) = 0.5;
  On(id_, bv::image_yscale) = 0.25;
  for (double alpha : {0.0, 0.6}) {
    On(id_, iv::InteriorAlpha) = alpha;
    Draw();
    const auto inside = SpriteDraws(sPlayerShipFoundryInterior);
    ASSERT_EQ(inside.size(), alpha > 0 ? 1u : 0u);
    if (inside.empty()) continue;
    const std::vector<double> expected = {sPlayerShipFoundryInterior, 0, 1000, 2000, 0.5, 0.25, 40, 16777215, 0.6};
    EXPECT_EQ(inside[0], expected);
  }
}

// The ring round the target being matched: 50 screen pixels, at least 1.2 times the target's
// radius, at most 128000; with the aim line from the ring to the pod, while braking outside it.
TEST_F(PodDrawingTest, TheMatchRingIsDrawnWhileBrakingOutsideIt) {
  CInstance* target = Make(oShip, 1000, 2000);
  On(target->id, iv::Radius) = 100;
  On(id_, iv::MatchTarget) = target->id;
  const struct {
    double zoom, radius, distance, braking;
    bool camera, hud;
    double ring;  // 0: none
  } cases[] = {
      {1, 100, 1000, 1, true, true, 120},         {0.01, 100, 10000, 1, true, true, 5000},
      {0.0001, 100, 200000, 1, true, true, 128000}, {1, 100, 1000, 0, true, true, 0},
      {1, 100, 100, 1, true, true, 0},            {1, 100, 1000, 1, false, true, 0},
      {1, 100, 1000, 1, true, false, 0},          {1, 100, 1000, 0.9, true, true, 0},
  };
  for (const auto& c : cases) {
    On(camera_->id, iv::CurrentZoom) = c.zoom;
    On(target->id, iv::Radius) = c.radius;
    On(id_, iv::Braking) = c.braking;
    On(camera_->id, iv::Object) = c.camera ? Value(oPlayerShip) : Value(oPlayer);
    On(menu_->id, iv::HUD) = c.hud ? 1 : 0;
    On(id_, bv::x) = 1000 + c.distance * 0.6;
    On(id_, bv::y) = 2000 - c.distance * 0.8;
    Draw();
    const auto rings = SpriteDraws(sRangeRing), lines = SpriteDraws(sGunAim);
    ASSERT_EQ(rings.size(), c.ring > 0 ? 1u : 0u) << c.zoom << " " << c.distance;
    ASSERT_EQ(lines.size(), rings.size());
    if (c.ring == 0) continue;
    const double scale = c.ring / 244;
    EXPECT_NEAR(rings[0][2], 1000, 0.006);
    EXPECT_NEAR(rings[0][4], scale, 0.006);
    EXPECT_NEAR(rings[0][8], 0.4, 0.006);
    EXPECT_NEAR(lines[0][2], 1000 + 0.6 * c.ring, 0.006);
    EXPECT_NEAR(lines[0][3], 2000 - 0.8 * c.ring, 0.006);
    EXPECT_NEAR(lines[0][4], (c.distance - c.ring) / 798, 0.006);
    EXPECT_NEAR(lines[0][5], 2 * scale, 0.006);
    EXPECT_NEAR(lines[0][6], std::atan2(0.8, 0.6) * 180 / M_PI, 0.006);
  }
}

// The Derud's reach, and while a field runs the reach fainter and the shrinking field.
TEST_F(PodDrawingTest, TheDerudShowsItsReachAndItsShrinkingField) {
  On(id_, iv::SpecialPodType) = 3;
  On(id_, iv::AngelPickupRange) = 640;
  On(id_, iv::AngelPickupTime) = 0.5;
  On(id_, iv::AngelPickupTimeRemaining) = 0;
  Draw();
  auto discs = SpriteDraws(sHeatCircle);
  ASSERT_EQ(discs.size(), 1u);
  EXPECT_EQ(discs[0][4], 10);
  EXPECT_EQ(discs[0][8], 0.1);
  On(id_, iv::AngelPickupTimeRemaining) = 0.125;
  Draw();
  discs = SpriteDraws(sHeatCircle);
  ASSERT_EQ(discs.size(), 2u);
  EXPECT_EQ(discs[0][4], 10);
  EXPECT_EQ(discs[0][8], 0.05);
  EXPECT_EQ(discs[1][4], 2.5);
  EXPECT_EQ(discs[1][8], 0.1);
  On(id_, iv::SpecialPodType) = 0;
  Draw();
  EXPECT_TRUE(SpriteDraws(sHeatCircle).empty());
}

// Dots every 20 screen pixels (at least one world pixel) from one step beyond the pod's dead
// zone up to the bar's length, in the colour the cursor chose (the game sets no global colour for
// them); none while braking, on autopilot or without the HUD.
TEST_F(PodDrawingTest, TheThrustDotsRunUpToTheBarsLength) {
  On(id_, iv::ShipRadius) = 50;
  On(id_, iv::MaxThrustBarLength) = 1000;
  On(id_, iv::ThrustDirection) = 90;
  Thrust(1, 90);
  const struct {
    double zoom, length, braking, autopilot, hud;
    size_t dots;
  } cases[] = {
      {1, 100, 0, 0, 1, 4},   {1, 20, 0, 0, 1, 0},  {1, 21, 0, 0, 1, 1},   {100, 5, 0, 0, 1, 4},
      {1, 1000, 0, 0, 1, 49}, {1, 100, 1, 0, 1, 0}, {1, 100, 0, 1, 1, 0},  {1, 100, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    On(camera_->id, iv::CurrentZoom) = c.zoom;
    On(id_, iv::ThrustBarLength) = c.length;
    On(id_, iv::Braking) = c.braking;
    On(id_, iv::Autopilot) = c.autopilot;
    On(menu_->id, iv::HUD) = c.hud;
    Draw();
    const auto dots = SpriteDraws(sCursorThrustSmall);
    ASSERT_EQ(dots.size(), c.dots) << c.zoom << " " << c.length;
    if (dots.empty()) continue;
    const double step = std::max(1.0, 20 / c.zoom);
    EXPECT_NEAR(dots[0][2], 1000, 0.006);
    EXPECT_NEAR(dots[0][3], 2000 - 50 - step, 0.006);
    EXPECT_NEAR(dots[0][4], 0.5 / c.zoom, 0.006);
    EXPECT_EQ(dots[0][6], 90);
    EXPECT_EQ(dots[0][7], 65280);
    EXPECT_NEAR(dots[0][8], 0.1, 0.006);
    if (c.dots == 49) {
      // The last of a full bar comes close to the end values.
      EXPECT_NEAR(dots.back()[8], 0.1 + 0.3 * 48 * 20 / 1000, 0.006);
      EXPECT_NEAR(dots.back()[4], 0.5 + 0.5 * 48 * 20 / 1000, 0.006);
      EXPECT_NEAR(dots.back()[3], 2000 - 50 - 49 * 20, 0.006);
    }
  }
}

// Each dot is turned to the thrust's own direction, whichever way the pod thrusts (the flame's
// direction, from xThrust and yThrust, is set apart from it), and the dots step along it.
TEST_F(PodDrawingTest, TheThrustDotsTurnWithTheThrustDirection) {
  On(camera_->id, iv::CurrentZoom) = 1;
  On(id_, iv::ShipRadius) = 50;
  On(id_, iv::MaxThrustBarLength) = 1000;
  On(id_, iv::ThrustBarLength) = 70;
  Thrust(1, 90);
  for (double direction : {0.0, 45.0, 135.0, 200.0, 315.0}) {
    On(id_, iv::ThrustDirection) = direction;
    Draw();
    const auto dots = SpriteDraws(sCursorThrustSmall);
    ASSERT_EQ(dots.size(), 3u) << direction;
    const double dx = std::cos(direction * M_PI / 180), dy = -std::sin(direction * M_PI / 180);
    for (size_t i = 0; i < dots.size(); ++i) {
      EXPECT_NEAR(dots[i][6], direction, 0.006) << direction << " dot " << i;
      const double along = 50 + 20.0 * static_cast<double>(i + 1);
      EXPECT_NEAR(dots[i][2], 1000 + along * dx, 0.01) << direction << " dot " << i;
      EXPECT_NEAR(dots[i][3], 2000 + along * dy, 0.01) << direction << " dot " << i;
    }
  }
}

// A pod stowed in a station shows nothing but the debug outlines.
TEST_F(PodDrawingTest, AHiddenPodDrawsOnlyTheDebugOutlines) {
  Thrust(250, 0);
  On(id_, iv::InteriorAlpha) = 1;
  On(id_, iv::InteriorSprite) = sPlayerShipSpineInterior;
  On(id_, iv::HidePlayerShip) = 1;
  On(id_, iv::CurrentMaxMatchDistance) = 3000;
  Draw();
  EXPECT_FALSE(BodyDrawn());
  EXPECT_TRUE(host_.Calls("draw_sprite_ext").empty());
  EXPECT_TRUE(g_Circles.empty());
  Global(gv::Debug) = 1;
  Draw();
  ASSERT_EQ(g_Circles.size(), 1u);
  EXPECT_EQ(g_Circles[0], (std::vector<double>{1000, 2000, 3000}));
  // The outline is the only draw: it is red and opaque whatever was set before the pod.
  const std::vector<HostCall> colours = host_.Calls("draw_set_colour"), alphas = host_.Calls("draw_set_alpha");
  ASSERT_EQ(colours.size(), 1u);
  EXPECT_EQ(colours[0].args, std::vector<std::string>{"255"});
  ASSERT_EQ(alphas.size(), 1u);
  EXPECT_EQ(alphas[0].args, std::vector<std::string>{"1"});
  EXPECT_TRUE(host_.Calls("draw_sprite_ext").empty());
  EXPECT_TRUE(g_Lines.empty());  // the footprint only while docked
  Global(gv::Debug) = 0;
}

// Docked with the debug switch on: the pod's footprint in the ship's grid, corner to corner in the
// ship's frame.
TEST_F(PodDrawingTest, DockedTheDebugSwitchOutlinesTheFootprint) {
  CInstance* ship = Make(oShip, 500, 700);
  On(ship->id, iv::MyImageAngle) = 0;
  On(ship->id, iv::AverageFore) = 0;
  On(ship->id, iv::AverageStarboard) = 0;
  Run(qsl_Script_UpdateAnchor, {}, ship);
  On(id_, iv::Parent) = ship->id;
  On(id_, iv::ForeMost) = 100;
  On(id_, iv::AftMost) = -50;
  On(id_, iv::PortMost) = -30;
  On(id_, iv::StarboardMost) = 40;
  Global(gv::Debug) = 1;
  On(id_, iv::State) = 0;
  Draw();
  EXPECT_TRUE(g_Lines.empty());
  On(id_, iv::State) = 1;
  Draw();
  const std::vector<std::vector<double>> expected = {
      {600, 740, 600, 670}, {600, 670, 450, 670}, {450, 670, 450, 740}, {450, 740, 600, 740}};
  EXPECT_EQ(g_Lines, expected);
  // Drawn last, over the pod and its bar, in opaque red.
  ASSERT_FALSE(host_.Calls("draw_set_colour").empty());
  EXPECT_EQ(host_.Calls("draw_set_colour").back().args, std::vector<std::string>{"255"});
  EXPECT_EQ(host_.Calls("draw_set_alpha").back().args, std::vector<std::string>{"1"});
  Global(gv::Debug) = 0;
}

}  // namespace

namespace pod_pictures_local {

using namespace game;
using ships_drawing_local::Drawn;

constexpr int kCell = 128, kKinds = 5, kRows = 2;
constexpr int kWidth = kKinds * kCell, kHeight = kRows * kCell;
// The picture shows the world at 0.4 of its size.
constexpr double kEnlarge = 0.4;

// The standard pod in its second skin, then the four faction pods.
const struct {
  int type;
  const char* skin;
} kKindsShown[kKinds] = {{0, "Skin2"}, {2, "default"}, {4, "default"}, {3, "default"}, {1, "default"}};
const char* const kRowAnimations[kRows] = {"Thrust", "Dock"};

struct PodFigure {
  int32_t sprite;
  float frame, x, y, xscale, yscale, angle, alpha;
  std::string skin, animation;
};

// What the pods' draw events drew: the skeletons, and the sprite calls under and over them.
struct PodRecording {
  std::vector<PodFigure> figures;
  std::vector<Drawn> under, over;
};

bool IsInterior(double sprite) {
  for (int32_t s : {sPlayerShipSpineInterior, sPlayerShipGlitchersInterior, sPlayerShipFoundryInterior,
                    sPlayerShipOffworldInterior, sPlayerShipSovereignInterior})
    if (sprite == s) return true;
  return false;
}

// Flying under thrust while braking to match a small ship beside it (the flame and the match
// ring with its aim line), and docked with the pilot aboard (the interior showing through).
class PodRecorder : public PodTest {
 public:
  void TestBody() override {}
  PodRecording Record() {
    Random_SetSeed(7);
    FillPodSprites();
    // The trail's script gives the flame the trail's first colour: the standard pod's is drawn at
    // random when it is made, each faction pod's is its kind's.
    std::vector<CInstance*> pods;
    for (int row = 0; row < kRows; ++row)
      for (int k = 0; k < kKinds; ++k) {
        const double x = (kCell * k + kCell / 2.0) / kEnlarge, y = (kCell * row + kCell / 2.0) / kEnlarge;
        CInstance* pod = NewPod(x, y);
        Value id = pod->id;
        Run(qsl_Script_PlayerShipSetTypeAndSkin, {kKindsShown[k].type, kKindsShown[k].skin}, pod);
        On(id, bv::image_angle) = 90;
        On(id, iv::ThrustBarLength) = 0;
        On(id, iv::MatchTarget) = oNoone;
        On(id, iv::Braking) = 0;
        On(id, iv::InteriorAlpha) = 0;
        On(id, iv::Thrust) = 0;
        if (row == 0) {
          On(id, iv::Thrust) = 600;  // a light throttle: the flame reaches past the hull
          On(id, iv::xThrust) = 0;
          On(id, iv::yThrust) = -100;
          CInstance* target = Make(oShip, static_cast<float>(x + 120), static_cast<float>(y - 60));
          On(target->id, iv::Radius) = 30;
          On(id, iv::MatchTarget) = target->id;
          On(id, iv::Braking) = 1;
        } else {
          On(id, iv::InteriorAlpha) = 1;
        }
        if (CSpinePose* pose = Instance_GetSkeleton(pod)) pose->SetMainAnimation(kRowAnimations[row]);
        pods.push_back(pod);
      }
    drawn.clear();
    PodRecording out;
    {
      ships_drawing_local::DrawRecording recording;
      for (CInstance* pod : pods) Run(qsl_Object_oPlayerShip_Draw_0, {}, pod);
      for (const ships_drawing_local::Drawn& d : ships_drawing_local::g_Drawn)
        (d.name == "draw_sprite_ext" && !d.args.empty() && IsInterior(d.args[0]) ? out.over : out.under).push_back(d);
    }
    for (const PersonTest::Drawn& d : drawn) {
      CInstance* in = Lookup(d.id);
      CSpinePose* pose = in ? Instance_GetSkeleton(in) : nullptr;
      if (!pose) continue;
      out.figures.push_back({d.sprite, static_cast<float>(d.frame), static_cast<float>(d.x), static_cast<float>(d.y),
                             in->image_xscale, in->image_yscale, static_cast<float>(d.angle),
                             static_cast<float>(d.alpha), pose->GetSkinName(), pose->GetAnimationName(0)});
    }
    return out;
  }
};

const PodRecording* g_Recording = nullptr;
std::map<int, int32_t> g_Sprites;
std::vector<uint32_t> g_Picture;

void DrawPods() {
  const std::map<int32_t, const char*> names = {{sPlayerShipSpine, "sPlayerShipSpine"},
                                                {sPlayerShipGlitchers, "sPlayerShipGlitchers"},
                                                {sPlayerShipFoundry, "sPlayerShipFoundry"},
                                                {sPlayerShipOffworld, "sPlayerShipOffworld"},
                                                {sPlayerShipSovereign, "sPlayerShipSovereign"}};
  std::map<int32_t, std::unique_ptr<CSpineSprite>> art;
  for (const auto& [sprite, name] : names) {
    art[sprite] = people_art::LoadSkeletonArt(name);
    if (!art[sprite] || !art[sprite]->Loaded()) return;
  }
  const double surface = ::CallBuiltin("surface_create", {kWidth, kHeight}).v.real;
  ::CallBuiltin("surface_set_target", {surface});
  ::CallBuiltin("draw_clear_alpha", {0, 1});
  {
    ships_drawing_local::ShipReplay under(g_Sprites, true);
    under.Play(g_Recording->under, 0, g_Recording->under.size(), true, kEnlarge);
  }
  std::vector<std::unique_ptr<CSpinePose>> poses;
  for (const PodFigure& f : g_Recording->figures) {
    auto it = art.find(f.sprite);
    if (it == art.end()) continue;
    poses.push_back(std::make_unique<CSpinePose>(it->second->data.get()));
    CSpinePose* pose = poses.back().get();
    pose->SetSkin(f.skin);
    pose->SetAnimation(f.animation, 0);
    pose->Apply(static_cast<int32_t>(f.frame), static_cast<float>(f.x * kEnlarge), static_cast<float>(f.y * kEnlarge),
                static_cast<float>(f.xscale * kEnlarge), static_cast<float>(f.yscale * kEnlarge), f.angle);
    it->second->DrawSkeleton(pose->skeleton, 0xFFFFFF, f.alpha);
  }
  {
    ships_drawing_local::ShipReplay over(g_Sprites, true);
    over.Play(g_Recording->over, 0, g_Recording->over.size(), true, kEnlarge);
  }
  GraphicsFlush();
  ::CallBuiltin("surface_reset_target", {});
  uint32_t* px = GR_Surface_ReadRect(static_cast<int32_t>(surface), 0, 0, kWidth, kHeight);
  if (px) {
    g_Picture.assign(px, px + kWidth * kHeight);
    MemoryManager_Free(px);
  }
  ::CallBuiltin("surface_free", {surface});
}

TestGame PictureGame(const PodRecording& recording, std::vector<int>* unknown) {
  TestGame game;
  std::vector<Drawn> all = recording.under;
  all.insert(all.end(), recording.over.begin(), recording.over.end());
  g_Sprites = ships_drawing_local::AddShipSprites(&game, 0, all, unknown);
  const int32_t draw = game.AddCode("gml_PodPicture", [](CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
    // Sampled as the game samples every texture from its start script on.
    ::CallBuiltin("texture_set_interpolation", {TestValue(1.0)});
    if (g_Recording) DrawPods();
    g_Recording = nullptr;
    return r;
  });
  const int32_t object = game.AddObject("oPodPainter");
  game.On(object, 8, 0, draw);
  game.Place(game.AddRoom("rPodPicture"), object);
  return game;
}

std::vector<uint32_t> Cell(int column, int row) {
  std::vector<uint32_t> pixels;
  for (int y = row * kCell; y < (row + 1) * kCell; ++y)
    for (int x = column * kCell; x < (column + 1) * kCell; ++x) pixels.push_back(g_Picture[size_t(y) * kWidth + x]);
  return pixels;
}

int Lit(const std::vector<uint32_t>& pixels) {
  int lit = 0;
  for (uint32_t p : pixels) lit += (p & 0xFFFFFF) != 0;
  return lit;
}

TEST(PodPictures, EachKindFlyingWithFlameAndMatchRingAndDockedWithItsInterior) {
  PodRecording recording;
  {
    PodRecorder recorder;
    recording = recorder.Record();
  }
  ASSERT_EQ(recording.figures.size(), size_t(kKinds * kRows));
  for (int i = 0; i < kKinds; ++i) {
    EXPECT_EQ(recording.figures[size_t(i)].animation, "Thrust");
    EXPECT_EQ(recording.figures[size_t(kKinds + i)].animation, "Dock");
  }
  EXPECT_EQ(recording.figures[0].skin, "Skin2");
  // Each flying pod: its ring, aim line and flame; each docked pod: its interior.
  auto count = [](const std::vector<Drawn>& calls, int32_t sprite) {
    int n = 0;
    for (const Drawn& d : calls) n += d.name == "draw_sprite_ext" && !d.args.empty() && d.args[0] == sprite;
    return n;
  };
  EXPECT_EQ(count(recording.under, sRangeRing), kKinds);
  EXPECT_EQ(count(recording.under, sGunAim), kKinds);
  EXPECT_EQ(count(recording.under, sBlueThrust), kKinds);
  // Each faction pod's flame burns in its trail's first colour.
  std::vector<double> flames;
  for (const Drawn& d : recording.under)
    if (d.name == "draw_sprite_ext" && d.args.size() > 7 && d.args[0] == sBlueThrust) flames.push_back(d.args[7]);
  ASSERT_EQ(flames.size(), size_t(kKinds));
  EXPECT_EQ(std::vector<double>(flames.begin() + 1, flames.end()), (std::vector<double>{32768, 4235519, 16777215, 255}));
  EXPECT_EQ(recording.over.size(), size_t(kKinds));
  g_Recording = &recording;
  g_Picture.clear();
  std::vector<int> unknown;
  TestHost::Options options;
  options.realDevice = true;
  auto host = std::make_unique<TestHost>(options);
  if (!host->Start(PictureGame(recording, &unknown))) {
    g_Recording = nullptr;
    GTEST_SKIP() << "no off-screen OpenGL device";
  }
  EXPECT_TRUE(unknown.empty());
  host->Step(1);
  host.reset();
  g_Recording = nullptr;
  packgame::ReleaseDrawingCaches();
  ASSERT_EQ(g_Picture.size(), size_t(kWidth) * kHeight) << "nothing was read back";
  const std::string out = WriteBuildPicture("pod_pictures", "pods", g_Picture, kWidth, kHeight, false);
  EXPECT_FALSE(out.empty());
  // Every pod shows in its own cell, flying unlike docked, and the kinds differ in colour.
  for (int row = 0; row < kRows; ++row)
    for (int k = 0; k < kKinds; ++k) EXPECT_GT(Lit(Cell(k, row)), 1500) << k << "," << row;
  for (int k = 0; k < kKinds; ++k) EXPECT_NE(Cell(k, 0), Cell(k, 1)) << k;
  for (int k = 1; k < kKinds; ++k) EXPECT_NE(Cell(0, 1), Cell(k, 1)) << k;
  CompareGoldenPicture(TestSourcePath(__FILE__).parent_path() / "golden" / "pods.png", out, g_Picture, kWidth, kHeight,
                       16, kWidth * kHeight / 500);
}

}  // namespace pod_pictures_local
