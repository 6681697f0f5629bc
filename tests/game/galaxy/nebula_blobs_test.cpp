// The nebula blob's own events: what it is made with, showing itself only near the screen, and
// its additive drawing.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "code/builtin_table.h"
#include "value/script_value.h"
#include "value/value_convert.h"

#include "game/generated/builtin_variables.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "galaxy_fixture.h"

using namespace game;

namespace {

// Blobs are spawned through the galaxy fixture, then their Step and Draw scripts are run by hand
// on state the test has set. Results are read back from the instance's own variables or from the
// fixture's record of drawing calls, which is emptied before the run that is checked. The Debug
// and Nebulae globals decide what a blob draws, so both drawing tests set the two of them before
// running the script.
class NebulaBlobTest : public GalaxyTest {};

TEST_F(NebulaBlobTest, ABlobIsMadeWithANebulaSpriteAndARandomTurn) {
  const std::set<int32_t> nebulae = {sBlob1, sBlob3, sBlob5, sBlob7, sBlob8};
  std::set<int32_t> sprites;
  std::set<double> angles;
  for (int i = 0; i < 40; ++i) {
    CInstance* b = Spawn(oBlob, 100, 200);
    EXPECT_TRUE(nebulae.count(b->sprite_index)) << b->sprite_index;
    sprites.insert(b->sprite_index);
    const double angle = On(b->id, iv::InitialImageAngle).Real();
    EXPECT_GE(angle, 0);
    EXPECT_LT(angle, 360);
    angles.insert(angle);
    EXPECT_EQ(On(b->id, iv::MyImageAngle).Real(), angle);
    EXPECT_FLOAT_EQ(static_cast<float>(On(b->id, bv::image_angle).Real()), static_cast<float>(angle));  // kept in single precision
    EXPECT_EQ(On(b->id, bv::depth).Real(), Global(gv::VapourCloudDepth).Real());
    EXPECT_EQ(On(b->id, iv::Alpha).Real(), 1);
    EXPECT_EQ(On(b->id, iv::InitialAlpha).Real(), 1);
    EXPECT_EQ(On(b->id, iv::ZoomAlpha).Real(), 1);
    EXPECT_EQ(On(b->id, iv::Feature).Real(), 0);
    EXPECT_EQ(On(b->id, iv::Lightness).Real(), -1);
  }
  // Forty spawns must give at least three of the five sprites and at least 31 different angles, so
  // a fixed choice fails while a few repeats are allowed.
  EXPECT_GT(sprites.size(), 2u);
  EXPECT_GT(angles.size(), 30u);
}

TEST_F(NebulaBlobTest, OnlyABlobNearTheScreenShows) {
  struct Case {
    double dx, alpha, zoomAlpha, shownAlpha;
  } const cases[] = {
      {0, 1, 1, 1},      // at the camera
      {0, 0.5, 0.5, 0.25},  // its alphas multiply
      {0, 0, 1, 0},      // near, but with no alpha: not drawn
      {1e9, 1, 1, 0},    // far from the screen whatever its alphas
  };
  for (const Case& c : cases) {
    CInstance* b = Spawn(oBlob, camera_->x + c.dx, camera_->y);
    // The radius is the same in every case, so distance alone separates the near blobs from the
    // one a thousand million pixels away.
    On(b->id, iv::Radius) = 1000;
    On(b->id, iv::Alpha) = c.alpha;
    On(b->id, iv::ZoomAlpha) = c.zoomAlpha;
    // Starts visible, so a hidden blob afterwards can only have been hidden by the step.
    b->visible = true;
    Run(qsl_Object_oBlob_Step_0, {}, b);
    EXPECT_DOUBLE_EQ(b->image_alpha, c.shownAlpha) << c.dx << " " << c.alpha;
    EXPECT_EQ(b->visible, c.shownAlpha > 0) << c.dx << " " << c.alpha;
  }
}

TEST_F(NebulaBlobTest, ABlobDrawsAddedOnlyWithNebulaeOn) {
  CInstance* b = Spawn(oBlob, 10, 20);
  Global(gv::Debug) = 0;
  Global(gv::Nebulae) = 0;
  DrawCalls().clear();
  Run(qsl_Object_oBlob_Draw_0, {}, b);
  EXPECT_TRUE(DrawCalls().empty());

  Global(gv::Nebulae) = 1;
  Run(qsl_Object_oBlob_Draw_0, {}, b);
  // The first run recorded nothing, so these three calls all come from the second: blend mode on,
  // the sprite, blend mode back.
  ASSERT_EQ(DrawCalls().size(), 3u);
  EXPECT_EQ(DrawCalls()[0].name, "draw_set_blend_mode");
  // Mode 1 is additive blending; the closing call must return to 0, the normal mode, or whatever
  // is drawn next would be added too.
  EXPECT_EQ(DrawCalls()[0].args[0], 1);
  EXPECT_EQ(DrawCalls()[1].name, "draw_sprite_ext");
  EXPECT_EQ(DrawCalls()[1].args[0], b->sprite_index);
  EXPECT_EQ(DrawCalls()[1].args[2], 10);
  EXPECT_EQ(DrawCalls()[1].args[3], 20);
  EXPECT_EQ(DrawCalls()[2].name, "draw_set_blend_mode");
  EXPECT_EQ(DrawCalls()[2].args[0], 0);
}

// With debugging on a blob also outlines half and a quarter of its sprite's width round its centre,
// faintly, and puts the full alpha back before it draws itself.
std::vector<std::vector<double>> g_Circles;
// Takes the place of the draw_circle builtin and keeps its arguments as numbers. The list outlives
// a test, so it has to be cleared before use.
void RecordCircle(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* args) {
  std::vector<double> circle;
  for (int i = 0; i < argc; ++i) circle.push_back(ScriptValue_ToReal(&args[i]));
  g_Circles.push_back(circle);
  ScriptValue_SetReal(r, 0);
}

TEST_F(NebulaBlobTest, WithDebuggingOnABlobOutlinesItsReachFaintly) {
  CInstance* b = Spawn(oBlob, 10, 20);
  const double width = On(b->id, bv::sprite_width).Real();
  ASSERT_GT(width, 0);
  // The real body is put back straight after the draw, before any check that could end the test
  // early and leave the recorder in the shared table.
  const BuiltinFunction saved = BuiltinTable_Entry(BuiltinTable_Find("draw_circle"))->body;
  BuiltinTable_ReplaceBody("draw_circle", RecordCircle);
  g_Circles.clear();
  Global(gv::Debug) = 1;
  Global(gv::Nebulae) = 1;
  host_.ClearCalls();
  Run(qsl_Object_oBlob_Draw_0, {}, b);
  BuiltinTable_ReplaceBody("draw_circle", saved);
  Global(gv::Debug) = 0;
  // Each entry is x, y, radius and the outline flag; a sprite 512 wide would give radii of 256 and
  // 128.
  EXPECT_EQ(g_Circles, (std::vector<std::vector<double>>{{10, 20, width / 2, 1}, {10, 20, width / 4, 1}}));
  const std::vector<HostCall> alphas = host_.Calls("draw_set_alpha");
  ASSERT_EQ(alphas.size(), 2u);
  // The host records arguments as text, hence the comparison with "0.10" and not with a number.
  EXPECT_EQ(alphas[0].args.at(0), "0.10");
  EXPECT_EQ(alphas[1].args.at(0), "1");
  // The blob itself is still drawn, added.
  ASSERT_FALSE(DrawCalls("draw_sprite_ext").empty());
}

}  // namespace
