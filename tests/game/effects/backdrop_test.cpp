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
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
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
