// A small seeded ship of each faction drawn on the off-screen OpenGL device: with its hull, with
// its interior, and as an icon. The ship is generated and drawn frame by frame on the game test
// host as the runner would draw it (the pools' manager, every module's draw event, the ship's),
// with the drawing recorded; the recording is then replayed in a room on the real device, the
// ship's surfaces made there as the recording made them and the faction's own art standing in for
// the sprites it names. The room's part of the last frame is drawn shrunk into a square picture
// around the ship, compared with the golden image in golden/ beside this file and written to
// ship_pictures/ in the build folder; DW_UPDATE_GOLDEN=1 rewrites the golden images from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/world_scripts.h"
#include "graphics/surfaces.h"
#include "ship_draw_record.h"
#include "ship_draw_replay.h"
#include "ship_picture.h"
#include "shipgen_fixture.h"
#include "support/builtin_harness.h"
#include "support/fuzz_corpus.h"
#include "support/golden_picture.h"
#include "support/image_encode.h"
#include "support/test_host.h"
#include "object/instance_id_map.h"
#include "value/random.h"
#include "camera_fixture.h"

namespace ship_pictures_local {

using namespace game;

constexpr int kPicture = 256;  // the picture's side in pixels

enum class Look { kHull, kInterior, kIcon };
const char* LookName(Look look) { return look == Look::kHull ? "hull" : look == Look::kInterior ? "interior" : "icon"; }

using ship_picture::Recording;

// Generates the faction's ship from the seed and draws it on the game test host in the look asked
// for, recording every call.
class ShipPictureRecorder : public ShipgenTest {
 public:
  void TestBody() override {}
  ShipPictureRecorder() { camera_ = Make(oCamera); }

  Recording Record(int faction, int32_t seed, Look look) {
    Random_SetSeed(seed);
    CInstance* ship = NewShip(faction);
    GenerateAtOnce(ship);
    EndFrame();
    const Value id = ship->id;
    ship_picture::PrepareShip(ship, camera_, look == Look::kInterior, look == Look::kIcon);
    const int modules = static_cast<int>(On(id, iv::ModuleCount).Int());
    // Every floor, roof and decoration is the faction's art or none: a faction slot the art left
    // out would hold a number that the replay draws as some other sprite of the game.
    for (int i = 0; i < modules; ++i) {
      const Value m = On(id, iv::ModuleList)[i];
      for (InstanceSlot slot : {iv::RoomSprite, iv::ModuleSprite, iv::DecoSprite}) {
        const double sprite = On(m, slot).Real();
        EXPECT_TRUE(sprite == sNull || sprite == sModuleBackground || ships_drawing_local::IsFactionArtNumber(sprite))
            << "module " << i << " draws sprite " << sprite;
      }
    }
    Recording out = ship_picture::RecordShip(ship, Spawn(oShipSurfaceManager), modules + 4);
    // The icon is drawn square about the ship's middle.
    if (look == Look::kIcon) out.side = (Global(gv::IconSurfaceSize) * On(id, iv::CurrentIconScale)).Real() * 1.05;
    return out;
  }

 private:
  ship_picture::Drawing drawing_;
  CInstance* camera_;
};

// Records, replays and compares one picture; returns it (empty when there is no device).
std::vector<uint32_t> Picture(int faction, int32_t seed, Look look, const char* factionName) {
  Recording recording;
  {
    ShipPictureRecorder recorder;
    recording = recorder.Record(faction, seed, look);
  }
  EXPECT_GT(recording.lastFrame, 0u);
  std::vector<int> unknown;
  const std::vector<uint32_t> picture = ship_picture::ReplayPicture(faction, recording, kPicture, &unknown);
  EXPECT_TRUE(unknown.empty()) << "a sprite with no art: " << unknown.front();
  if (picture.empty()) return {};
  const std::string name = std::string(factionName) + "_" + LookName(look);
  const std::string out = WriteBuildPicture("ship_pictures", name, picture, kPicture, kPicture, false);
  EXPECT_FALSE(out.empty());
  // Another software renderer may round a filtered edge differently; a module out of place, a
  // wrong look or a missing surface changes far more.
  CompareGoldenPicture(TestSourcePath(__FILE__).parent_path() / "golden" / (name + ".png"), out, picture, kPicture,
                       kPicture, 16, kPicture * kPicture / 500);
  return picture;
}

int Lit(const std::vector<uint32_t>& picture) {
  return static_cast<int>(std::count_if(picture.begin(), picture.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; }));
}

struct FactionCase {
  int faction;
  const char* name;
  int32_t seed;
};
const FactionCase kFactions[] = {{0, "glitchers", 5}, {1, "foundry", 5}, {2, "offworld", 5}, {3, "sovereign", 5}};

class ShipPictureTest : public testing::TestWithParam<FactionCase> {};

TEST_P(ShipPictureTest, HullInteriorAndIcon) {
  const FactionCase& c = GetParam();
  const std::vector<uint32_t> hull = Picture(c.faction, c.seed, Look::kHull, c.name);
  if (hull.empty()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  const std::vector<uint32_t> interior = Picture(c.faction, c.seed, Look::kInterior, c.name);
  const std::vector<uint32_t> icon = Picture(c.faction, c.seed, Look::kIcon, c.name);
  // Each look shows a ship, and the three differ.
  EXPECT_GT(Lit(hull), kPicture * kPicture / 20);
  EXPECT_GT(Lit(interior), kPicture * kPicture / 20);
  EXPECT_GT(Lit(icon), 0);
  EXPECT_NE(hull, interior);
  EXPECT_NE(hull, icon);
}

INSTANTIATE_TEST_SUITE_P(EveryFaction, ShipPictureTest, testing::ValuesIn(kFactions),
                         [](const testing::TestParamInfo<FactionCase>& info) { return std::string(info.param.name); });

// Aboard, the camera turns the view against the ship (give or take a tilt) and a shake moves it by
// fractions of a pixel, and the view shows only a part of the ship: the quads of its surfaces reach
// past the picture's edges and are clipped there. Drawn so, the ship must look as it does drawn
// whole and unturned at the same scale: each pixel is matched with the unturned picture's pixels
// about the room point it shows. The software renderer once drew one triangle of a surface skewed.
TEST(ShipPictureViewTest, AShipSeenThroughATurnedAndShakenViewLooksAsItDoesUnturned) {
  Recording recording;
  {
    ShipPictureRecorder recorder;
    recording = recorder.Record(0, 5, Look::kHull);
  }
  // The angle the last frame composites the surfaces at.
  double shipAngle = 0;
  int composites = 0;
  for (size_t i = recording.lastFrame; i < recording.calls.size(); ++i)
    if (recording.calls[i].name == "draw_surface_general") shipAngle = recording.calls[i].args[9], ++composites;
  ASSERT_GT(composites, 0) << "the ship is not drawn through surfaces";
  // The unturned picture shows the whole ship; the view, as large as a window, a quarter of it at
  // the same scale, so that the surfaces' corners lie hundreds of pixels beyond its edges.
  constexpr int kView = 480;
  const int whole = kView * 4;
  std::vector<int> unknown;
  const std::vector<uint32_t> unturned = ship_picture::ReplayPicture(0, recording, whole, &unknown);
  if (unturned.empty()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  ASSERT_TRUE(unknown.empty());
  const double pixel = recording.side / whole;  // room pixels a picture pixel
  const double left = recording.centreX - recording.side / 2, top = recording.centreY - recording.side / 2;
  struct Case {
    const char* name;
    double tilt, shakeX, shakeY;
  };
  const Case cases[] = {{"turned with the ship", 0, 0, 0},
                        {"shaken by a fraction of a pixel", 0, 0.37, -0.21},
                        {"tilted and shaken", 1.3, 3.6, 2.25},
                        {"tilted the other way", -2, -0.5, 0.8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ship_picture::TurnedView view;
    view.side = kView * pixel;
    view.centreX = recording.centreX + c.shakeX;
    view.centreY = recording.centreY + c.shakeY;
    view.angle = std::fmod(720 - shipAngle + c.tilt, 360);
    const std::vector<uint32_t> seen = ship_picture::ReplayPictureThroughView(0, recording, kView, view, &unknown);
    ASSERT_EQ(seen.size(), static_cast<size_t>(kView * kView));
    WriteBuildPicture("ship_pictures", std::string("turned_view_") + std::to_string(&c - cases), seen, kView, kView,
                      false);
    const double a = view.angle * M_PI / 180;
    int unmatched = 0, shown = 0;
    for (int y = 0; y < kView; ++y)
      for (int x = 0; x < kView; ++x) {
        // The room point the pixel's centre shows, and where the unturned picture has it.
        const double sx = (x + 0.5 - kView / 2.0) * pixel, sy = (y + 0.5 - kView / 2.0) * pixel;
        const double rx = view.centreX + sx * std::cos(a) - sy * std::sin(a);
        const double ry = view.centreY + sx * std::sin(a) + sy * std::cos(a);
        const int ux = static_cast<int>(std::floor((rx - left) / pixel)), uy = static_cast<int>(std::floor((ry - top) / pixel));
        const uint32_t got = seen[static_cast<size_t>(y) * kView + x];
        if ((got & 0xFFFFFF) != 0) ++shown;
        int best = 256;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int qx = ux + dx, qy = uy + dy;
            if (qx < 0 || qy < 0 || qx >= whole || qy >= whole) continue;
            const uint32_t want = unturned[static_cast<size_t>(qy) * whole + qx];
            int worst = 0;
            for (int shift : {0, 8, 16})
              worst = std::max(worst, std::abs(static_cast<int>(got >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF)));
            best = std::min(best, worst);
          }
        if (best > 40) ++unmatched;
      }
    EXPECT_GT(shown, kView * kView / 5) << "the view shows little of the ship";
    // A filtered edge turned by a degree or two rounds differently here and there; a skewed triangle
    // of a surface is a tenth of the picture and more.
    EXPECT_LT(unmatched, kView * kView / 100) << unmatched << " pixels unlike the unturned ship's";
  }
}

}  // namespace ship_pictures_local
