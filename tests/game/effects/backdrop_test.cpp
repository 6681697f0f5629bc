// The space backdrop over a seeded galaxy: the dust and star layers as the galaxy controller sets
// them up, stepped frame by frame through a camera zoom sweep, their partner copies made and
// removed as they cross-fade, and the tiles each draw covering the whole view about the sprites'
// own origins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "galaxy_fixture.h"
#include "object/instance.h"
#include "shader_pass_fixture.h"
#include "tools/packgame/manifest.h"
#include "variable/builtin_variable_table.h"

using namespace game;

namespace {

// View 0 follows the camera: a 1280 × 720 port, the world seen through it 1 ÷ zoom as large.
struct BackdropView {
  double x = 0, y = 0, zoom = 1;
  double W() const { return 1280 / zoom; }
  double H() const { return 720 / zoom; }
};
BackdropView g_View;

template <int Field>
bool BackdropViewGet(CInstance*, int32_t index, ScriptValue* out) {
  const double values[] = {g_View.x - g_View.W() / 2, g_View.y - g_View.H() / 2, g_View.W(), g_View.H()};
  ScriptValue_SetReal(out, index <= 0 ? values[Field] : 0.0);
  return true;
}

class BackdropTest : public GalaxyTest {
 protected:
  BackdropTest() {
    const std::pair<const char*, BuiltinVariableGetter> views[] = {{"view_xview", BackdropViewGet<0>},
                                                                   {"view_yview", BackdropViewGet<1>},
                                                                   {"view_wview", BackdropViewGet<2>},
                                                                   {"view_hview", BackdropViewGet<3>}};
    for (const auto& [name, getter] : views) {
      const int32_t id = Variable_BuiltIn_Find(name);
      if (id < 0) {
        ADD_FAILURE() << "no variable " << name;
        continue;
      }
      saved_.push_back({id, g_BuiltinVariables[id].getter});
      g_BuiltinVariables[id].getter = getter;
    }
    g_View = {};
    Generate(11);
    Global(gv::BackgroundLayers) = 1;
    Global(gv::DustLayerDepth) = -1;
    On(camera_->id, iv::VapourColour) = 0x3060A0;
    Look(Global(gv::CenterX).Real() + 5000, Global(gv::CenterY).Real() - 3000, 1);
    Run(qsl_Script_SetUpBackgroundLayers);
  }
  ~BackdropTest() override {
    for (const auto& [id, getter] : saved_) g_BuiltinVariables[id].getter = getter;
  }
  void Look(double x, double y, double zoom) {
    g_View = {x, y, zoom};
    camera_->x = static_cast<float>(x);
    camera_->y = static_cast<float>(y);
    On(camera_->id, iv::CurrentZoom) = zoom;
  }
  std::vector<CInstance*> Layers(int32_t sprite) const {
    std::vector<CInstance*> out;
    for (CInstance* in : Live(oScalingBackgroundLayer))
      if (in->sprite_index == sprite) out.push_back(in);
    return out;
  }
  // One step pass over the layers: a copy made during the pass steps in it too.
  void StepLayers() {
    std::set<int32_t> stepped;
    for (bool more = true; more;) {
      more = false;
      for (CInstance* in : Live(oScalingBackgroundLayer)) {
        if (!stepped.insert(in->id).second) continue;
        more = true;
        Run(qsl_Object_oScalingBackgroundLayer_Step_0, {}, in);
      }
    }
    RemoveDestroyed();
  }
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
  std::vector<std::pair<int32_t, BuiltinVariableGetter>> saved_;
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
    Look(g_View.x + 3 / zoom, g_View.y - 2 / zoom, zoom);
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
      Look(g_View.x + 997 / zoom, g_View.y + 613 / zoom, zoom);
      StepLayers();
    }
    for (CInstance* in : Live(oScalingBackgroundLayer)) {
      if (!in->visible || in->image_alpha <= 0) continue;
      DrawCalls().clear();
      Run(qsl_Object_oScalingBackgroundLayer_Draw_0, {}, in);
      const manifest::Sprite& s = sprites[in->sprite_index];
      // The view as a grid of sample points, each to be inside some tile.
      const double left = g_View.x - g_View.W() / 2, top = g_View.y - g_View.H() / 2;
      int missed = 0;
      for (int i = 0; i <= 16; ++i)
        for (int j = 0; j <= 16; ++j) {
          const double px = left + g_View.W() * i / 16, py = top + g_View.H() * j / 16;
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
    Look(g_View.x, g_View.y, zoom);
    StepLayers();
  }
  EXPECT_GE(Layers(sDustLayerSolid).size(), 2u);
  DrawCalls().clear();
  for (CInstance* in : Live(oScalingBackgroundLayer)) Run(qsl_Object_oScalingBackgroundLayer_Draw_0, {}, in);
  EXPECT_TRUE(DrawCalls().empty());
}

}  // namespace
