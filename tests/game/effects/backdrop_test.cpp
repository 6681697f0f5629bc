// The space backdrop over a seeded galaxy: the dust and star layers as the galaxy controller sets
// them up, stepped frame by frame through a camera zoom sweep, their partner copies made and
// removed as they cross-fade, and the tiles each draw covering the whole view about the sprites'
// own origins. And pictures: the layers and the galaxy's nebula blobs near the camera, stepped and
// drawn on the game test host at two zooms with the drawing recorded, then replayed through the
// view on the off-screen OpenGL device with the game's art, compared with the golden images in
// golden/ beside this file and written to backdrop_pictures/ in the build folder;
// DW_UPDATE_GOLDEN=1 rewrites the golden images from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"
#include "backdrop_fixture.h"
#include "game/ships/ship_draw_record.h"
#include "game/ships/ship_picture.h"
#include "support/fuzz_corpus.h"
#include "support/golden_picture.h"
#include "support/image_encode.h"
#include "object/instance.h"
#include "shader_pass_fixture.h"
#include "tools/packgame/manifest.h"

using namespace game;

namespace {

class BackdropTest : public BackdropFixture {
 protected:
  static double Real(CInstance* in, InstanceSlot slot) { return Value(On(in->id, slot)).Real(); }
  static bool Exists(const Value& id) {
    if (!id.IsNumber() || id.Real() <= 0) return false;
    CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id.Int()));
    return in && !in->marked;
  }
  // After a step: no layer at alpha 0 is left with exactly one partner.
  void ExpectNoLoneFadedLayer(double zoom) {
    for (CInstance* in : Live(oScalingBackgroundLayer)) {
      if (Real(in, iv::ZoomAlpha) > 0) continue;
      const int partners = Exists(On(in->id, iv::ZoomInSuccessor)) + Exists(On(in->id, iv::ZoomOutSuccessor));
      EXPECT_NE(partners, 1) << "zoom " << zoom;
    }
  }
  double AlphaOf(int32_t sprite) const {
    double sum = 0;
    for (CInstance* in : Layers(sprite))
      if (in->visible) sum += in->image_alpha;
    return sum;
  }
};

TEST_F(BackdropTest, TheTwoLayersStartAtTheGalaxyCentreAsWideAsTheView) {
  const struct {
    int32_t sprite;
    double outLimit, inLimit, coloured;
  } cases[] = {{sDustLayerSolid, 0.001, 1000, 1}, {sStarLayer4, 0, 1, 0}};
  for (const auto& c : cases) {
    const std::vector<CInstance*> layers = Layers(c.sprite);
    ASSERT_EQ(layers.size(), 1u) << c.sprite;
    CInstance* in = layers[0];
    EXPECT_EQ(in->x, static_cast<float>(Global(gv::CenterX).Real()));
    EXPECT_EQ(Real(in, iv::ZoomOutLimit), c.outLimit);
    EXPECT_EQ(Real(in, iv::ZoomInLimit), c.inLimit);
    EXPECT_EQ(Real(in, iv::Coloured), c.coloured);
    EXPECT_NEAR(Real(in, iv::Scale), 1280.0 / 1920, 1e-12);
    EXPECT_EQ(in->depth, -1);
  }
}

// Out to 0.0001 and back, a few per cent a frame: each sprite has at most three layers at once,
// those shown add up to full alpha (the dust's scaled by zoom ÷ 0.001 below 0.001), and the star
// layer makes no finer copy once zoomed in to 1 or more.
TEST_F(BackdropTest, AZoomSweepKeepsTheLayersFewAndTheirAlphasWhole) {
  std::vector<double> zooms;
  for (double z = 1; z > 0.0001; z *= 0.93) zooms.push_back(z);
  zooms.push_back(0.0001);
  for (int i = static_cast<int>(zooms.size()) - 2; i >= 0; --i) zooms.push_back(zooms[i]);
  for (double z = 1; z < 4; z *= 1.07) zooms.push_back(z);
  size_t mostDust = 0, mostStars = 0, starsAtOne = 0;
  std::set<int32_t> starsSeen;
  const size_t zoomInFrom = zooms.size() - static_cast<size_t>(std::ceil(std::log(4.0) / std::log(1.07)));
  for (size_t k = 0; k < zooms.size(); ++k) {
    const double zoom = zooms[k];
    Look(View().x + 3 / zoom, View().y - 2 / zoom, zoom);
    const size_t before = Layers(sStarLayer4).size();
    StepLayers();
    const size_t dust = Layers(sDustLayerSolid).size(), stars = Layers(sStarLayer4).size();
    mostDust = std::max(mostDust, dust);
    mostStars = std::max(mostStars, stars);
    ASSERT_LE(dust, 3u) << zoom;
    ASSERT_LE(stars, 3u) << zoom;
    ExpectNoLoneFadedLayer(zoom);
    const double dustWanted = zoom < 0.001 ? zoom / 0.001 : 1;
    ASSERT_NEAR(AlphaOf(sDustLayerSolid), dustWanted, 1e-6) << zoom;
    if (k > zoomInFrom) {
      // Zoomed in: no new star layer; the one left fades as its tiles outgrow the view.
      EXPECT_LE(stars, before) << zoom;
      for (CInstance* in : Layers(sStarLayer4)) EXPECT_TRUE(starsSeen.count(in->id)) << zoom;
    } else {
      ASSERT_NEAR(AlphaOf(sStarLayer4), 1, 1e-6) << zoom;
    }
    if (std::fabs(zoom - 1) < 1e-9) starsAtOne = stars;
    for (CInstance* in : Layers(sStarLayer4)) starsSeen.insert(in->id);
  }
  // The sweep made copies both ways, and the dust kept following the zoom in.
  EXPECT_GE(mostDust, 2u);
  EXPECT_GE(mostStars, 2u);
  EXPECT_GE(starsAtOne, 1u);
  EXPECT_NEAR(AlphaOf(sDustLayerSolid), 1, 1e-6);
  EXPECT_LT(AlphaOf(sStarLayer4), 1);
}

// Every tile drawn is the sprite about its origin, mirrored as the layer flips: together they
// cover the view, whatever its zoom and place.
TEST_F(BackdropTest, TheTilesCoverTheWholeView) {
  manifest::Manifest m;
  std::string error;
  ASSERT_TRUE(manifest::Load(shader_pass::ManifestFolder(), &m, &error)) << error;
  std::vector<manifest::Sprite> sprites(400);
  for (const manifest::Sprite& s : m.sprites)
    if (s.index >= 0 && s.index < 400) sprites[s.index] = s;
  for (double zoom : {1.0, 0.6, 0.3, 0.01, 2.5}) {
    for (int frame = 0; frame < 12; ++frame) {
      Look(View().x + 997 / zoom, View().y + 613 / zoom, zoom);
      StepLayers();
    }
    for (CInstance* in : Live(oScalingBackgroundLayer)) {
      if (!in->visible || in->image_alpha <= 0) continue;
      DrawCalls().clear();
      Run(qsl_Object_oScalingBackgroundLayer_Draw_0, {}, in);
      const manifest::Sprite& s = sprites[in->sprite_index];
      // The view as a grid of sample points, each to be inside some tile.
      const double left = View().x - View().W() / 2, top = View().y - View().H() / 2;
      int missed = 0;
      for (int i = 0; i <= 16; ++i)
        for (int j = 0; j <= 16; ++j) {
          const double px = left + View().W() * i / 16, py = top + View().H() * j / 16;
          bool inside = false;
          for (const GalaxyDrawCall& c : DrawCalls("draw_sprite_ext")) {
            const double x0 = c.args[2] - s.originX * c.args[4], x1 = c.args[2] + (s.width - s.originX) * c.args[4];
            const double y0 = c.args[3] - s.originY * c.args[5], y1 = c.args[3] + (s.height - s.originY) * c.args[5];
            if (px >= std::min(x0, x1) && px <= std::max(x0, x1) && py >= std::min(y0, y1) && py <= std::max(y0, y1))
              inside = true;
          }
          if (!inside) ++missed;
        }
      EXPECT_EQ(missed, 0) << s.name << " at zoom " << zoom;
    }
  }
}

// Drawing off, the steps still make and remove partners.
TEST_F(BackdropTest, WithTheLayersOffNothingIsDrawnButTheyStillStep) {
  Global(gv::BackgroundLayers) = 0;
  for (double zoom = 1; zoom > 0.2; zoom *= 0.9) {
    Look(View().x, View().y, zoom);
    StepLayers();
  }
  EXPECT_GE(Layers(sDustLayerSolid).size(), 2u);
  DrawCalls().clear();
  for (CInstance* in : Live(oScalingBackgroundLayer)) Run(qsl_Object_oScalingBackgroundLayer_Draw_0, {}, in);
  EXPECT_TRUE(DrawCalls().empty());
}

// The two layers' own values: the motion factor handed on, the full alpha factor, additive
// drawing, the sprite's size, random mirrors and no partners yet.
TEST_F(BackdropTest, EachLayerKeepsItsFactorsAndStartsWithoutPartners) {
  const struct {
    int32_t sprite;
    double motion;
  } cases[] = {{sDustLayerSolid, 0.6}, {sStarLayer4, 0.3}};
  std::vector<CInstance*> all = Live(oScalingBackgroundLayer);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->sprite_index, sDustLayerSolid) << "the dust first";
  for (const auto& c : cases) {
    CInstance* in = Layers(c.sprite).at(0);
    EXPECT_EQ(Real(in, iv::MotionFactor), c.motion);
    EXPECT_EQ(Real(in, iv::AlphaMax), 1);
    EXPECT_EQ(Real(in, iv::Additive), 1);
    EXPECT_EQ(Real(in, iv::SpriteWidth), 1920);
    EXPECT_EQ(Real(in, iv::SpriteHeight), 1200);
    EXPECT_EQ(Real(in, iv::ZoomInSuccessor), oNoone);
    EXPECT_EQ(Real(in, iv::ZoomOutSuccessor), oNoone);
    EXPECT_EQ(in->image_xscale, in->image_yscale);
    for (InstanceSlot flip : {iv::xFlip, iv::yFlip}) EXPECT_EQ(std::fabs(Real(in, flip)), 1);
    EXPECT_EQ(in->y, static_cast<float>(Global(gv::CenterY).Real()));
  }
  // A copy carries every value but place and scale.
  Value copy = Run(qsl_Script_CopyScalingBackgroundLayer, {Layers(sDustLayerSolid)[0]->id});
  CInstance* made = InstanceTable_Lookup(static_cast<int32_t>(copy.Real()));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->sprite_index, sDustLayerSolid);
  for (const auto& [slot, value] : std::vector<std::pair<InstanceSlot, double>>{
           {iv::ZoomOutLimit, 0.001}, {iv::ZoomInLimit, 1000}, {iv::Coloured, 1}, {iv::MotionFactor, 0.6}})
    EXPECT_EQ(Real(made, slot), value);
}

// One step of one layer at a chosen coverage (the larger of the view's width and height over a
// tile's): its zoom fade, the partner it makes (at half or double its scale, linked back), the
// zoom limits of each kind, and what a layer faded out does with its partners.
TEST_F(BackdropTest, OneStepAtEachCoverage) {
  const struct {
    int32_t sprite;
    double coverage, zoom;
    double alpha;
    int made;  // -1 a finer copy, 1 a coarser one, 0 none
    bool visible, stays;
  } cases[] = {
      {sStarLayer4, 1, 1, 1, 0, true, true},          {sStarLayer4, 0.75, 0.5, 0.5, -1, true, true},
      {sStarLayer4, 0.75, 1, 0.5, 0, true, true},      {sStarLayer4, 0.75, 0.999, 0.5, -1, true, true},
      {sStarLayer4, 0.75, 1.001, 0.5, 0, true, true},  {sStarLayer4, 0.5, 1, 0, 0, false, true},
      {sStarLayer4, 0.55, 1, 0.1, 0, true, true},      {sStarLayer4, 1.5, 1, 0.5, 1, true, true},
      {sStarLayer4, 1.9, 4, 0.1, 1, true, true},       {sDustLayerSolid, 1, 0.001, 1, 0, true, true},
      {sDustLayerSolid, 1, 0.00025, 0.25, 0, true, true}, {sDustLayerSolid, 1, 0.0001, 0.1, 0, true, true},
      {sDustLayerSolid, 0.75, 999, 0.5, -1, true, true}, {sDustLayerSolid, 0.75, 1000, 0.5, 0, true, true},
      {sStarLayer4, 2, 1, 0, 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sprite << " coverage " << c.coverage << " zoom " << c.zoom);
    CInstance* in = Layers(c.sprite).at(0);
    Look(View().x, View().y, c.zoom);
    const double scale = std::max(View().W() / 1920, View().H() / 1200) / c.coverage;
    Run(qsl_Script_SetScale, {scale}, in);
    On(in->id, iv::ZoomInSuccessor) = oNoone;
    On(in->id, iv::ZoomOutSuccessor) = oNoone;
    in->image_blend = 0xFFFFFF;
    const std::vector<CInstance*> before = Live(oScalingBackgroundLayer);
    Run(qsl_Object_oScalingBackgroundLayer_Step_0, {}, in);
    EXPECT_EQ(!in->marked, c.stays);
    if (!c.stays) {
      // Gone the step it made its coarser copy, which takes over at full alpha.
      std::vector<CInstance*> made;
      for (CInstance* other : Live(oScalingBackgroundLayer))
        if (std::find(before.begin(), before.end(), other) == before.end()) made.push_back(other);
      ASSERT_EQ(made.size(), 1u);
      EXPECT_NEAR(Real(made[0], iv::Scale), scale * 2, 1e-12);
      EXPECT_EQ(Real(made[0], iv::ZoomInSuccessor), in->id);
      continue;
    }
    EXPECT_NEAR(Real(in, iv::ZoomAlpha), c.alpha, 1e-9);
    EXPECT_NEAR(in->image_alpha, c.alpha, 1e-6);
    EXPECT_EQ(in->visible != 0, c.visible);
    const Value finer = On(in->id, iv::ZoomInSuccessor), coarser = On(in->id, iv::ZoomOutSuccessor);
    EXPECT_EQ(Exists(finer), c.made == -1);
    EXPECT_EQ(Exists(coarser), c.made == 1);
    if (c.made != 0) {
      CInstance* copy = InstanceTable_Lookup(static_cast<int32_t>((c.made < 0 ? finer : coarser).Real()));
      ASSERT_NE(copy, nullptr);
      EXPECT_NEAR(Real(copy, iv::Scale), scale * (c.made < 0 ? 0.5 : 2), 1e-12);
      EXPECT_EQ(copy->x, in->x);
      EXPECT_EQ(copy->y, in->y);
      EXPECT_EQ(Real(copy, c.made < 0 ? iv::ZoomOutSuccessor : iv::ZoomInSuccessor), in->id);
      EXPECT_EQ(Real(copy, c.made < 0 ? iv::ZoomInSuccessor : iv::ZoomOutSuccessor), oNoone);
    }
    // Tinted only while shown, and only the dust.
    const bool tinted = c.sprite == sDustLayerSolid && c.alpha > 0;
    if (c.stays) {
      EXPECT_EQ(in->image_blend, tinted ? 0x3060A0u : 0xFFFFFFu);
    }
    // Put the two first layers back alone.
    for (CInstance* other : Live(oScalingBackgroundLayer))
      if (std::find(before.begin(), before.end(), other) == before.end()) Kill(other);
  }
}

// Faded out with both partners the layer stays, hidden; with one it goes; with none it stays.
TEST_F(BackdropTest, AFadedLayerGoesOnlyWithOnePartner) {
  CInstance* in = Layers(sStarLayer4).at(0);
  CInstance* a = Layers(sDustLayerSolid).at(0);
  const double scale = std::max(View().W() / 1920, View().H() / 1200) / 0.4;
  for (const auto& [finer, coarser, stays] : std::vector<std::tuple<bool, bool, bool>>{
           {true, true, true}, {false, false, true}, {true, false, false}}) {
    Run(qsl_Script_SetScale, {scale}, in);
    On(in->id, iv::ZoomInSuccessor) = finer ? Value(a->id) : Value(oNoone);
    On(in->id, iv::ZoomOutSuccessor) = coarser ? Value(a->id) : Value(oNoone);
    Run(qsl_Object_oScalingBackgroundLayer_Step_0, {}, in);
    EXPECT_EQ(!in->marked, stays) << finer << coarser;
    if (stays) {
      EXPECT_FALSE(in->visible) << finer << coarser;
    }
  }
}

// The tiles of one layer: the layer first moved by whole tiles to lie within one tile left of and
// above the square round the view's diagonal, then one tile per step right and down until past
// it, each mirrored as the layer flips (shifted by a tile so the mirror covers the same square),
// drawn additively and the blend put back.
TEST_F(BackdropTest, ATilingDrawnFromTheLayersPlaceByWholeTiles) {
  CInstance* in = Layers(sStarLayer4).at(0);
  for (const auto& [xFlip, yFlip, side] :
       std::vector<std::tuple<double, double, double>>{{1, 1, 1}, {-1, 1, -1}, {1, -1, 1}, {-1, -1, -1}}) {
    SCOPED_TRACE(testing::Message() << "flips " << xFlip << " " << yFlip << " from " << side);
    Run(qsl_Script_SetScale, {0.5}, in);
    On(in->id, iv::xFlip) = xFlip;
    On(in->id, iv::yFlip) = yFlip;
    // From far right and above, or far left and below: moved back by whole tiles either way.
    in->x = static_cast<float>(View().x + side * (10 * 960 + 7));
    in->y = static_cast<float>(View().y - side * (10 * 600 + 3));
    DrawCalls().clear();
    Run(qsl_Object_oScalingBackgroundLayer_Draw_0, {}, in);
    const double half = std::hypot(View().W(), View().H()) / 2;
    const double left = View().x - half, top = View().y - half;
    EXPECT_LE(in->x, left);
    EXPECT_GE(in->x, left - 960);
    EXPECT_LE(in->y, top);
    EXPECT_GE(in->y, top - 600);
    EXPECT_NEAR(std::fmod(std::fabs(in->x - (View().x + side * 7)), 960), 0, 0.01);
    const std::vector<GalaxyDrawCall> tiles = DrawCalls("draw_sprite_ext");
    ASSERT_FALSE(tiles.empty());
    const double xEnd = View().x - View().W() / 2 + 2 * half, yEnd = View().y - View().H() / 2 + 2 * half;
    const int columns = static_cast<int>(std::ceil((xEnd - in->x) / 960)), rows = static_cast<int>(std::ceil((yEnd - in->y) / 600));
    EXPECT_EQ(tiles.size(), static_cast<size_t>(columns * rows));
    EXPECT_NEAR(tiles[0].args[2], in->x + (xFlip < 0 ? 960 : 0), 0.01);
    EXPECT_NEAR(tiles[0].args[3], in->y + (yFlip < 0 ? 600 : 0), 0.01);
    EXPECT_NEAR(tiles[1].args[3] - tiles[0].args[3], 600, 0.01) << "rows first within a column";
    EXPECT_NEAR(tiles[rows].args[2] - tiles[0].args[2], 960, 0.01);
    EXPECT_EQ(tiles[0].args[4], 0.5 * xFlip);
    EXPECT_EQ(tiles[0].args[5], 0.5 * yFlip);
    const std::vector<GalaxyDrawCall> blends = DrawCalls("draw_set_blend_mode");
    ASSERT_EQ(blends.size(), 2u);
    EXPECT_EQ(blends[0].args[0], 1);
    EXPECT_EQ(blends[1].args[0], 0);
  }
  // Not additive: no blend mode is set.
  On(in->id, iv::Additive) = 0;
  DrawCalls().clear();
  Run(qsl_Object_oScalingBackgroundLayer_Draw_0, {}, in);
  EXPECT_TRUE(DrawCalls("draw_set_blend_mode").empty());
  EXPECT_FALSE(DrawCalls("draw_sprite_ext").empty());
}

// The tint of the nearest blob, white with none; the plain nebula feature at its own depth.
TEST_F(BackdropTest, TheNearestBlobsTintAndTheNebulaFeature) {
  std::vector<CInstance*> blobs = Live(oBlob);
  for (CInstance* b : blobs) Kill(b);
  EXPECT_EQ(Run(qsl_Script_NearestBlobColour, {0, 0}).Real(), 16777215);
  CInstance* near = Spawn(oBlob, 100, 0);
  CInstance* far = Spawn(oBlob, 300, 0);
  near->image_blend = 0x102030;
  far->image_blend = 0x405060;
  EXPECT_EQ(Run(qsl_Script_NearestBlobColour, {0, 0}).Real(), 0x102030);
  EXPECT_EQ(Run(qsl_Script_NearestBlobColour, {290, 0}).Real(), 0x405060);
  Global(gv::NebulaFeatureDepth) = -5;
  CInstance* feature = Spawn(oNebulaFeature, 0, 0);
  EXPECT_EQ(feature->depth, -5);
  DrawCalls().clear();
  Run(qsl_Object_oNebulaFeature_Draw_0, {}, feature);
  const std::vector<GalaxyDrawCall> blends = DrawCalls("draw_set_blend_mode");
  ASSERT_EQ(blends.size(), 2u);
  EXPECT_EQ(blends[0].args[0], 1);
  EXPECT_EQ(blends[1].args[0], 0);
}

// Each new layer mirrors its tiles at random, both ways, each way either way.
TEST_F(BackdropTest, LayersMirrorAtRandom) {
  std::set<double> xs, ys;
  for (int i = 0; i < 40; ++i) {
    CInstance* in = Spawn(oScalingBackgroundLayer, 0, 0);
    xs.insert(Real(in, iv::xFlip));
    ys.insert(Real(in, iv::yFlip));
    EXPECT_EQ(Real(in, iv::Additive), 1);
    EXPECT_EQ(in->depth, -1);
  }
  EXPECT_EQ(xs, (std::set<double>{-1, 1}));
  EXPECT_EQ(ys, (std::set<double>{-1, 1}));
}

// In debug mode the region nearest the mouse prints its two colour pairs, right-aligned 300 in
// from the port's right edge, at 20 and 40; another region prints nothing; without debug, none.
TEST_F(BackdropTest, TheRegionNearestTheMouseShowsItsColoursInDebug) {
  for (CInstance* r : Live(oRegion)) Kill(r);
  CInstance* probe = Spawn(oRegion, 0, 0);
  const double mx = Value(On(probe->id, bv::mouse_x)).Real(), my = Value(On(probe->id, bv::mouse_y)).Real();
  Kill(probe);
  CInstance* near = Spawn(oRegion, mx + 10, my);
  CInstance* far = Spawn(oRegion, mx + 100000, my);
  for (CInstance* r : {near, far}) {
    On(r->id, iv::Hue) = 12;
    On(r->id, iv::Saturation) = 34;
    On(r->id, iv::Hue2) = 56;
    On(r->id, iv::Saturation2) = 78;
  }
  const double port = Value(On(near->id, bv::view_wport)[0]).Real();
  for (const auto& [debug, region, shown] :
       std::vector<std::tuple<double, CInstance*, bool>>{{1, near, true}, {1, far, false}, {0, near, false}}) {
    Global(gv::Debug) = debug;
    host_.ClearCalls();
    Run(qsl_Object_oRegion_Draw_64, {}, region);
    const std::vector<HostCall> texts = host_.Calls("draw_text");
    ASSERT_EQ(texts.size(), shown ? 2u : 0u) << debug << " " << (region == near);
    if (!shown) continue;
    EXPECT_EQ(std::stod(texts[0].args.at(0)), port - 300);
    EXPECT_EQ(std::stod(texts[0].args.at(1)), 20);
    EXPECT_EQ(texts[0].args.at(2), "Hue: 12 Sat: 34");
    EXPECT_EQ(std::stod(texts[1].args.at(0)), port - 300);
    EXPECT_EQ(std::stod(texts[1].args.at(1)), 40);
    EXPECT_EQ(texts[1].args.at(2), "Hue: 56 Sat: 78");
    const std::vector<HostCall> align = host_.Calls("draw_set_halign");
    ASSERT_FALSE(align.empty());
    EXPECT_EQ(std::stod(align.back().args.at(0)), 2);
    // White, opaque, in the help text's font.
    const std::pair<const char*, double> states[] = {
        {"draw_set_colour", 16777215}, {"draw_set_alpha", 1}, {"draw_set_font", fHelpText}};
    for (const auto& [name, value] : states) {
      const std::vector<HostCall> set = host_.Calls(name);
      ASSERT_EQ(set.size(), 1u) << name;
      EXPECT_EQ(std::stod(set[0].args.at(0)), value) << name;
    }
  }
  Global(gv::Debug) = 0;
}

// Steps and draws the backdrop of the fixture's galaxy, recording the drawing.
class BackdropPictureRecorder : public BackdropTest {
 public:
  void TestBody() override {}
  // The layers taken from zoom 1 to `zoom` a few per cent a frame, so their partners come as they
  // would in play, with the camera beside the galaxy's first blob; every blob brought back into the
  // room, as the galaxy's activation does near the camera, and stepped; then one frame drawn as the
  // room's depth order has it (layers at -1 under the blobs at -4).
  ship_picture::Recording Record(double zoom, ship_picture::TurnedView* view, int* blobsShown) {
    Global(gv::Nebulae) = 1;
    Global(gv::Debug) = 0;
    const std::vector<CInstance*> blobs = Kept(oBlob);
    if (blobs.empty()) return {};
    for (CInstance* b : blobs) b->deactivated = 0;
    const double x = blobs[0]->x + 300, y = blobs[0]->y - 200;
    for (double z = 1; z > zoom * 1.0001; z = std::max(zoom, z * 0.93)) {
      Look(x, y, z);
      StepLayers();
    }
    Look(x, y, zoom);
    StepLayers();
    *blobsShown = 0;
    for (CInstance* b : blobs) {
      Run(qsl_Object_oBlob_Step_0, {}, b);
      *blobsShown += b->visible ? 1 : 0;
    }
    ship_picture::Recording recording;
    ships_drawing_local::DrawRecording drawing;
    for (CInstance* in : Live(oScalingBackgroundLayer))
      if (in->visible) Run(qsl_Object_oScalingBackgroundLayer_Draw_0, {}, in);
    for (CInstance* b : blobs)
      if (b->visible) Run(qsl_Object_oBlob_Draw_0, {}, b);
    recording.calls = ships_drawing_local::g_Drawn;
    view->centreX = View().x;
    view->centreY = View().y;
    view->side = View().W();
    return recording;
  }
};

// Near in, the view is filled by stars and the dust's tint, all under the glow of the blob the
// camera is in (a blob spans millions of pixels); far out, past the zoom where the dust fades, the
// blobs of the regions around show their shapes over the finer star copies.
TEST(BackdropPictures, TheBackdropAndItsBlobsAtTwoZooms) {
  constexpr int kPicture = 320;
  const struct {
    const char* name;
    double zoom;
    int fewestBlobs;
    bool dustShown;  // at full alpha: the dust alone lights every pixel
  } cases[] = {{"backdrop_near", 0.5, 1, true}, {"backdrop_far", 0.0002, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ship_picture::Recording recording;
    ship_picture::TurnedView view;
    int shown = 0;
    {
      BackdropPictureRecorder recorder;
      recording = recorder.Record(c.zoom, &view, &shown);
    }
    EXPECT_GE(shown, c.fewestBlobs);
    ASSERT_FALSE(recording.calls.empty());
    std::vector<int> unknown;
    const std::vector<uint32_t> picture = ship_picture::ReplayPictureThroughView(0, recording, kPicture, view, &unknown);
    EXPECT_TRUE(unknown.empty()) << "a sprite with no art: " << unknown.front();
    if (picture.empty()) continue;
    // The tiles reach every edge: no pixel is left the clear black of the surface.
    const auto black = std::count_if(picture.begin(), picture.end(), [](uint32_t p) { return (p & 0xFFFFFF) == 0; });
    if (c.dustShown) { EXPECT_EQ(black, 0); }
    const std::string out = WriteBuildPicture("backdrop_pictures", c.name, picture, kPicture, kPicture, false);
    EXPECT_FALSE(out.empty());
    CompareGoldenPicture(TestSourcePath(__FILE__).parent_path() / "golden" / (std::string(c.name) + ".png"), out,
                         picture, kPicture, kPicture, 16, kPicture * kPicture / 500);
  }
}

}  // namespace
