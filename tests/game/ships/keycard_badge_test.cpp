// The keycard badge a guard shows below itself on the GUI layer: the frame of its level, 27 GUI
// pixels under it, at 0.6 scale (grown while that level pulses), drawn additively, only while the
// guard is aboard, carries a better keycard than the player's for the guard's ship, and the ship's
// interior shows (the hull faded out, the view less than 10000 high).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/ships/damage_fixture.h"

using namespace game;

namespace keycard_badge_local {

class KeycardBadgeTest : public DamageTest {
 protected:
  static double Arg(const CameraCall& c, size_t i) { return std::stod(c.args.at(i)); }
  ~KeycardBadgeTest() override { View() = CameraView(); }
};

TEST_F(KeycardBadgeTest, AGuardShowsTheLevelThePlayerLacks) {
  enum Keycard { kNone, kThisShip, kOtherShip };
  struct Case {
    const char* what;
    double security, keycard;
    Keycard keycardFor;
    bool aboard;
    double exteriorAlpha, viewHeight, pulsing, bonus;
    bool drawn;
    double scale;
  } cases[] = {
      {"no keycard", 2, 0, kNone, true, 0, 1080, -1, 0, true, 0.6},
      {"a lower keycard", 2, 1, kThisShip, true, 0, 1080, -1, 0, true, 0.6},
      {"the same level", 2, 2, kThisShip, true, 0, 1080, -1, 0, false, 0},
      {"a higher keycard", 2, 3, kThisShip, true, 0, 1080, -1, 0, false, 0},
      {"a keycard of another ship", 2, 3, kOtherShip, true, 0, 1080, -1, 0, true, 0.6},
      {"a guard without a keycard", 0, 0, kNone, true, 0, 1080, -1, 0, false, 0},
      {"a guard in space", 2, 0, kNone, false, 0, 1080, -1, 0, false, 0},
      {"the hull showing", 2, 0, kNone, true, 0.5, 1080, -1, 0, false, 0},
      {"a view 10000 high", 2, 0, kNone, true, 0, 10000, -1, 0, false, 0},
      {"a view 9999 high", 2, 0, kNone, true, 0, 9999, -1, 0, true, 0.6},
      {"its level pulsing", 2, 0, kNone, true, 0, 1080, 2, 0.5, true, 0.9},
      {"another level pulsing", 3, 0, kNone, true, 0, 1080, 2, 0.5, true, 0.6},
  };
  CInstance* other = ShipFromText({"M"});
  CInstance* ship = ShipFromText({"M"});
  On(ship->id, iv::OriginalID) = ship->id;
  CInstance* player = Put(ship, oPlayer, 64, 64);
  Global(gv::Player) = player->id;
  CInstance* guard = Put(ship, oEnemy, 128, 128);
  for (const Case& c : cases) {
    On(guard->id, iv::Security) = c.security;
    On(guard->id, iv::Parent) = c.aboard ? ship->id : guard->id;
    // In space the guard is its own parent; its own fade then reads as an interior showing, so
    // that only the rule of being aboard keeps the badge off.
    On(guard->id, iv::ExteriorAlpha) = 0;
    On(guard->id, bv::x) = 700;
    On(guard->id, bv::y) = 400;
    On(player->id, iv::PassiveInventoryCount) = 0;
    if (c.keycardFor != kNone) GivePlayerKeycard(c.keycardFor == kThisShip ? ship->id : other->id, c.keycard);
    On(ship->id, iv::ExteriorAlpha) = c.exteriorAlpha;
    View() = CameraView();  // over the room's corner, one room pixel a GUI pixel
    View().hview = c.viewHeight;
    On(oTime, iv::SecurityLevelToPulse) = c.pulsing;
    On(oTime, iv::SecurityScaleBonus) = c.bonus;
    DeviceCalls().clear();
    Run(qsl_Script_DrawSecurityLevelBelowMe, {}, guard);
    const std::vector<CameraCall> drawn = DeviceCalls();
    if (!c.drawn) {
      EXPECT_TRUE(drawn.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(drawn.size(), 3u) << c.what;
    EXPECT_EQ(drawn[0].name, "draw_set_blend_mode") << c.what;
    EXPECT_EQ(Arg(drawn[0], 0), 1) << c.what;
    EXPECT_EQ(drawn[2].name, "draw_set_blend_mode") << c.what;
    EXPECT_EQ(Arg(drawn[2], 0), 0) << c.what;
    const CameraCall& badge = drawn[1];
    ASSERT_EQ(badge.name, "draw_sprite_ext") << c.what;
    const double gx = Real(guard, iv::GUIx), gy = Real(guard, iv::GUIy);
    if (c.viewHeight == 1080) {
      EXPECT_EQ(gx, 700) << c.what;  // the view shows the room one to one
      EXPECT_EQ(gy, 400) << c.what;
    }
    const std::vector<double> expected = {double(sKeycard), c.security - 1, gx, gy + 27, c.scale, c.scale, 0, 16777215, 1};
    ASSERT_EQ(badge.args.size(), expected.size()) << c.what;
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(Arg(badge, i), expected[i], 1e-9) << c.what << " argument " << i;
  }
}

}  // namespace keycard_badge_local
