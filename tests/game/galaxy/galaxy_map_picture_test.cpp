// The galaxy map of a seeded galaxy drawn on the off-screen OpenGL device: the galaxy is generated
// and its map redrawn on the game test host, whose drawing is recorded; the recorded drawing is
// then replayed in a room on the real device, with a soft disc standing in for the nebula sprites
// and a small dot for the stations' stars (their art is not part of this build). The frame read
// back is written as "galaxy_map.png" into the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "disc_replay.h"
#include "galaxy_fixture.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "support/builtin_harness.h"
#include "support/image_encode.h"

namespace {

// The map is replayed at a quarter of its 4096 pixels.
constexpr int kGalaxyMapSide = 1024;
constexpr double kGalaxyMapShrink = 4096.0 / kGalaxyMapSide;
constexpr int kGalaxyDisc = 64;  // the stand-in sprite

struct GalaxyMapPicture {
  double background = 0;
  std::vector<GalaxyDrawCall> sprites;
  std::vector<std::pair<double, double>> blobCentres;  // in surface pixels
};

// Generates seed 1's galaxy and redraws its map on the game test host.
class GalaxyMapRecorder : public GalaxyTest {
 public:
  void TestBody() override {}
  GalaxyMapPicture Record() {
    Generate(1);
    DrawCalls().clear();
    SetSurfaceExists(false);
    OnGalaxy(game::qsl_Script_DrawGalaxyToSurface);
    GalaxyMapPicture picture;
    for (const GalaxyDrawCall& c : DrawCalls()) {
      if (c.name == "draw_clear") picture.background = c.args[0];
      if (c.name == "draw_sprite_ext") picture.sprites.push_back(c);
    }
    const double scale = game::On(galaxy_->id, game::iv::SurfaceScale).Real();
    for (CInstance* b : Live(game::oBlob))
      picture.blobCentres.push_back({game::On(b->id, game::iv::GalacticX).Real() / scale,
                                     game::On(b->id, game::iv::GalacticY).Real() / scale});
    return picture;
  }
};

GalaxyMapPicture g_GalaxyMapPicture;
std::vector<uint32_t> g_GalaxyMapRead;

void PaintGalaxyMap() {
  CallBuiltin("draw_clear", {g_GalaxyMapPicture.background});
  CallBuiltin("draw_set_blend_mode", {1});
  CallBuiltin("draw_set_colour_write_enable", {1, 1, 1, 0});
  for (const GalaxyDrawCall& c : g_GalaxyMapPicture.sprites) {
    // args: sprite, frame, x, y, xscale, yscale, angle, colour, alpha. A blob sprite is 512
    // pixels wide; a station's star is drawn as a dot two pixels across.
    const bool blob = c.args[0] >= 0;
    const double width = blob ? 512 * c.args[4] / kGalaxyMapShrink : 2, height = blob ? 512 * c.args[5] / kGalaxyMapShrink : 2;
    CallBuiltin("draw_sprite_ext", {0, 0, c.args[2] / kGalaxyMapShrink, c.args[3] / kGalaxyMapShrink, width / kGalaxyDisc,
                                    height / kGalaxyDisc, c.args[6], blob ? c.args[7] : 16777215.0, c.args[8]});
  }
  CallBuiltin("draw_set_colour_write_enable", {1, 1, 1, 1});
  CallBuiltin("draw_set_blend_mode", {0});
}

// The disc fades out to its edge.
double GalaxyDiscAlpha(double d) { return std::max(0.0, 1.0 - d); }

uint32_t GalaxyRgb(uint32_t argb) { return argb & 0xFFFFFFu; }
int GalaxyBrightness(uint32_t argb) { return (argb >> 16 & 0xFF) + (argb >> 8 & 0xFF) + (argb & 0xFF); }

TEST(GalaxyMapPictureTest, TheMapOfASeededGalaxyOnTheDevice) {
  GalaxyMapPicture picture;
  {
    GalaxyMapRecorder recorder;
    picture = recorder.Record();
  }
  ASSERT_FALSE(picture.sprites.empty());
  g_GalaxyMapPicture = picture;
  g_GalaxyMapRead.clear();
  if (!RunDiscReplay(
          {kGalaxyDisc, GalaxyDiscAlpha, true, kGalaxyMapSide, kGalaxyMapSide, PaintGalaxyMap, &g_GalaxyMapRead}))
    GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  ASSERT_EQ(g_GalaxyMapRead.size(), static_cast<size_t>(kGalaxyMapSide * kGalaxyMapSide));
  EXPECT_TRUE(
      WriteFramePng(TestPictureFolder() + "/galaxy_map.png", g_GalaxyMapRead, kGalaxyMapSide, kGalaxyMapSide, true));

  // Opaque everywhere: the drawing wrote colour only over the opaque clear.
  EXPECT_TRUE(std::all_of(g_GalaxyMapRead.begin(), g_GalaxyMapRead.end(), [](uint32_t p) { return (p >> 24) == 0xFF; }));
  // Where nothing was drawn, the background colour (colours are stored blue-green-red).
  const uint32_t bg = static_cast<uint32_t>(picture.background);
  const uint32_t bgArgb = (bg & 0xFF) << 16 | (bg & 0xFF00) | (bg >> 16 & 0xFF);
  EXPECT_EQ(GalaxyRgb(g_GalaxyMapRead[static_cast<size_t>(kGalaxyMapSide) * kGalaxyMapSide - 1]), bgArgb);
  // Every blob's centre glows brighter than the background.
  for (const auto& [x, y] : picture.blobCentres) {
    const int px = static_cast<int>(x / kGalaxyMapShrink), py = static_cast<int>(y / kGalaxyMapShrink);
    if (px < 0 || py < 0 || px >= kGalaxyMapSide || py >= kGalaxyMapSide) continue;
    EXPECT_GT(GalaxyBrightness(g_GalaxyMapRead[static_cast<size_t>(py) * kGalaxyMapSide + px]), GalaxyBrightness(0xFF000000u | bgArgb) + 30)
        << px << "," << py;
  }
}

}  // namespace
