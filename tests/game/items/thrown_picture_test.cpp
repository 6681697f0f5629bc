// A picture of a throw: a seeded Foundry ship's interior where one guard has thrown a wrench at
// another through the real inventory and throw scripts, the wrench a few steps into its flight
// with the trail its draw event grows behind it. The ship and the item are drawn and recorded on
// the game test host and replayed on the off-screen device (the ship pictures' recorder), the
// square around the wrench written to items_pictures/thrown_item.png in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/ships/ship_picture.h"
#include "support/image_encode.h"
#include "thrown_aboard.h"

using namespace game;

namespace thrown_picture_test_local {

constexpr int kPicture = 256;
constexpr double kShown = 480;  // room pixels around the wrench

class ThrowRecorder : public ThrownAboardTest {
 public:
  void TestBody() override {}
  ship_picture::Recording Record(double* trail) {
    CInstance* ship = MissionShip(1, 3, 20);
    EndFrame();
    Throw t = ThrowAcrossShip(ship, oWrench, 20, 200);
    if (!t.item) return {};
    // The wrench's look, as its kind's creation gives it.
    On(t.item->id, bv::sprite_index) = sWrench;
    On(t.item->id, bv::image_index) = 0;
    for (BuiltinVar v : {bv::image_xscale, bv::image_yscale, bv::image_alpha}) On(t.item->id, v) = 1;
    On(t.item->id, bv::image_blend) = 16777215;
    for (int i = 0; i < 4; ++i) StepItem(t.item);
    On(ship->id, iv::InteriorRevealed) = 1;
    ship_picture::PrepareShip(ship, Make(oCamera), true, false);
    const int modules = static_cast<int>(On(ship->id, iv::ModuleCount).Int());
    ship_picture::Recording r = ship_picture::RecordShip(ship, Spawn(oShipSurfaceManager), modules + 4, {t.item});
    *trail = On(t.item->id, iv::TrailLength).Real();
    r.centreX = t.item->x;
    r.centreY = t.item->y;
    r.side = kShown;
    return r;
  }

 private:
  ship_picture::Drawing drawing_;
};

// The sprites the last frame draws, by their game numbers.
std::vector<int> LastFrameSprites(const ship_picture::Recording& r) {
  std::vector<int> sprites;
  for (size_t i = r.lastFrame; i < r.calls.size(); ++i)
    if (r.calls[i].name == "draw_sprite_ext") sprites.push_back(static_cast<int>(r.calls[i].args[0]));
  return sprites;
}

TEST(ThrownPictureTest, AWrenchInFlightWithItsTrail) {
  ship_picture::Recording recording;
  double trail = 0;
  {
    ThrowRecorder recorder;
    recording = recorder.Record(&trail);
  }
  ASSERT_GT(recording.lastFrame, 0u) << "no two guards with open floor between them";
  const std::vector<int> drawn = LastFrameSprites(recording);
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), sWrench), drawn.end());
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), sBulletTrail), drawn.end());
  EXPECT_GT(trail, 0);
  std::vector<int> unknown;
  const std::vector<uint32_t> picture = ship_picture::ReplayPicture(1, recording, kPicture, &unknown);
  if (picture.empty()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  // The generated ship's test fixture gives its cluster points and sentry decorations numbers of
  // its own, with no art.
  std::erase_if(unknown, [](int n) { return n == 920 || n == 921; });
  EXPECT_TRUE(unknown.empty()) << "a sprite with no art: " << unknown.front();
  const std::string out = WriteBuildPicture("items_pictures", "thrown_item", picture, kPicture, kPicture, false);
  EXPECT_FALSE(out.empty());
  // The wrench and its trail are bright on the dark floor around the picture's middle.
  int lit = 0;
  for (int y = kPicture / 2 - 16; y < kPicture / 2 + 16; ++y)
    for (int x = kPicture / 2 - 16; x < kPicture / 2 + 16; ++x) lit += (picture[y * kPicture + x] & 0xFFFFFF) != 0;
  EXPECT_GT(lit, 0);
}

}  // namespace thrown_picture_test_local
