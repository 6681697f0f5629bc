// The galaxy map of a seeded galaxy drawn on the off-screen OpenGL device: the galaxy is generated
// and its map redrawn on the game test host, whose drawing is recorded; the recorded drawing is
// then replayed in a room on the real device, with a soft disc standing in for the nebula sprites
// and a small dot for the stations' stars (their art is not part of this build). The frame read
// back is written as "galaxy_map.png" into the build folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "galaxy_fixture.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "graphics/surfaces.h"
#include "support/builtin_harness.h"
#include "support/image_encode.h"
#include "support/test_host.h"
#include "tools/container/container_writer.h"

namespace {

// The map is replayed at a quarter of its 4096 pixels.
constexpr int kMapSide = 1024;
constexpr double kMapShrink = 4096.0 / kMapSide;
constexpr int kDisc = 64;  // the stand-in sprite: a disc fading out to its edge

struct MapPicture {
  double background = 0;
  std::vector<GalaxyDrawCall> sprites;
  std::vector<std::pair<double, double>> blobCentres;  // in surface pixels
};

// Generates seed 1's galaxy and redraws its map on the game test host.
class MapRecorder : public GalaxyTest {
 public:
  void TestBody() override {}
  MapPicture Record() {
    Generate(1);
    DrawCalls().clear();
    SetSurfaceExists(false);
    OnGalaxy(game::qsl_Script_DrawGalaxyToSurface);
    MapPicture picture;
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

MapPicture g_Picture;
std::vector<uint32_t> g_MapRead;

std::vector<uint8_t> DiscRgba() {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < kDisc; ++y)
    for (int x = 0; x < kDisc; ++x) {
      const double d = std::hypot(x + 0.5 - kDisc / 2.0, y + 0.5 - kDisc / 2.0) / (kDisc / 2.0);
      const uint8_t a = static_cast<uint8_t>(std::max(0.0, 1.0 - d) * 255);
      rgba.insert(rgba.end(), {255, 255, 255, a});
    }
  return rgba;
}

TestGame MapGame() {
  TestGame game;
  game.desc.pages = {{0, container::EncodePng(kDisc, kDisc, DiscRgba())}};
  game.desc.pageEntries = {{0, 0, kDisc, kDisc, 0, 0, kDisc, kDisc, kDisc, kDisc, 0}};
  container::SpriteDesc s;
  s.name = "sDisc";
  s.width = s.height = kDisc;
  s.bboxRight = s.bboxBottom = kDisc - 1;
  s.originX = s.originY = kDisc / 2;
  s.frames = {0};
  game.desc.sprites = {s};
  const int32_t draw = game.AddCode("gml_Draw", [](CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
    if (g_Picture.sprites.empty()) return r;
    const double surface = CallBuiltin("surface_create", {kMapSide, kMapSide}).v.real;
    CallBuiltin("surface_set_target", {surface});
    CallBuiltin("draw_clear", {g_Picture.background});
    CallBuiltin("draw_set_blend_mode", {1});
    CallBuiltin("draw_set_colour_write_enable", {1, 1, 1, 0});
    for (const GalaxyDrawCall& c : g_Picture.sprites) {
      // args: sprite, frame, x, y, xscale, yscale, angle, colour, alpha. A blob sprite is 512
      // pixels wide; a station's star is drawn as a dot two pixels across.
      const bool blob = c.args[0] >= 0;
      const double width = blob ? 512 * c.args[4] / kMapShrink : 2, height = blob ? 512 * c.args[5] / kMapShrink : 2;
      CallBuiltin("draw_sprite_ext", {0, 0, c.args[2] / kMapShrink, c.args[3] / kMapShrink, width / kDisc,
                                      height / kDisc, c.args[6], blob ? c.args[7] : 16777215.0, c.args[8]});
    }
    CallBuiltin("draw_set_colour_write_enable", {1, 1, 1, 1});
    CallBuiltin("draw_set_blend_mode", {0});
    CallBuiltin("surface_reset_target", {});
    uint32_t* px = GR_Surface_ReadRect(static_cast<int32_t>(surface), 0, 0, kMapSide, kMapSide);
    g_MapRead.assign(px, px + kMapSide * kMapSide);
    MemoryManager_Free(px);
    CallBuiltin("surface_free", {surface});
    g_Picture.sprites.clear();
    return r;
  });
  const int32_t object = game.AddObject("oMapPainter");
  game.On(object, 8, 0, draw);
  game.Place(game.AddRoom("rMap"), object);
  return game;
}

// The build folder: the test program lives in its bin folder.
std::string BuildFolder() {
  char exe[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string path = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string("./bin/x");
  path = path.substr(0, path.rfind('/'));
  return path.substr(0, path.rfind('/'));
}

uint32_t Rgb(uint32_t argb) { return argb & 0xFFFFFFu; }
int Brightness(uint32_t argb) { return (argb >> 16 & 0xFF) + (argb >> 8 & 0xFF) + (argb & 0xFF); }

TEST(GalaxyMapPictureTest, TheMapOfASeededGalaxyOnTheDevice) {
  MapPicture picture;
  {
    MapRecorder recorder;
    picture = recorder.Record();
  }
  ASSERT_FALSE(picture.sprites.empty());
  g_Picture = picture;
  g_MapRead.clear();
  TestHost::Options options;
  options.realDevice = true;
  auto host = std::make_unique<TestHost>(options);
  if (!host->Start(MapGame())) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  host->Step(1);
  host.reset();
  ASSERT_EQ(g_MapRead.size(), static_cast<size_t>(kMapSide * kMapSide));
  EXPECT_TRUE(WriteFramePng(BuildFolder() + "/galaxy_map.png", g_MapRead, kMapSide, kMapSide, true));

  // Opaque everywhere: the drawing wrote colour only over the opaque clear.
  EXPECT_TRUE(std::all_of(g_MapRead.begin(), g_MapRead.end(), [](uint32_t p) { return (p >> 24) == 0xFF; }));
  // Where nothing was drawn, the background colour (colours are stored blue-green-red).
  const uint32_t bg = static_cast<uint32_t>(picture.background);
  const uint32_t bgArgb = (bg & 0xFF) << 16 | (bg & 0xFF00) | (bg >> 16 & 0xFF);
  EXPECT_EQ(Rgb(g_MapRead[static_cast<size_t>(kMapSide) * kMapSide - 1]), bgArgb);
  // Every blob's centre glows brighter than the background.
  for (const auto& [x, y] : picture.blobCentres) {
    const int px = static_cast<int>(x / kMapShrink), py = static_cast<int>(y / kMapShrink);
    if (px < 0 || py < 0 || px >= kMapSide || py >= kMapSide) continue;
    EXPECT_GT(Brightness(g_MapRead[static_cast<size_t>(py) * kMapSide + px]), Brightness(0xFF000000u | bgArgb) + 30)
        << px << "," << py;
  }
}

}  // namespace
