// The glitch trap used by the player aboard a generated ship: it drops at the player's feet and arms
// on the cursor's point, pulled in to its range; a guard 32 pixels from it is teleported, one 33
// pixels away is not; one charge sends only the first guard of a step and the trap goes; a blocked
// destination disarms it with its message; turning the ship turns the destination with it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/interior_scripts.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/script/script.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "draws_in_order.h"
#include "teleport_fixture.h"

using namespace game;

namespace {

class GlitchTrapTest : public TeleportTest {
 protected:
  GlitchTrapTest() {
    Global(gv::TimeScale) = 1;
    Board(41);
    trap_ = Give(oGlitchTrap);
    Step();
    On(trap_, iv::Uses) = 2;
    On(trap_, iv::Capacity) = 2;
    // Every guard far out of the way until a test places one.
    for (const Value& g : Guards()) Place(g, -5000, -5000);
  }
  void Step() { RunOn(qsl_Object_oGlitchTrap_Step_0, trap_); }
  // The end of the frame: a loose trap takes its room place from its place aboard.
  void EndStep() {
    On(trap_, iv::Updated) = 0;
    RunOn(qsl_Object_oInventoryItems_Step_2, trap_);
  }
  double PlayerFore() const { return On(player_, iv::Fore).Real(); }
  double PlayerStarboard() const { return On(player_, iv::Starboard).Real(); }
  // Free floor between the distances from the player.
  std::vector<std::pair<double, double>> FloorAround(double nearest, double farthest) {
    return Cells([&](double f, double s) {
      const double d = std::hypot(f - PlayerFore(), s - PlayerStarboard());
      return d >= nearest && d <= farthest && FreeFloor(f, s);
    });
  }
  void Arm(double fore, double starboard) {
    Aim(fore, starboard);
    On(trap_, iv::Activate) = 1;
    Step();
    EndStep();
    // Whole room pixels, so that distances to it are exact.
    On(trap_, bv::x) = std::round(On(trap_, bv::x).Real());
    On(trap_, bv::y) = std::round(On(trap_, bv::y).Real());
  }
  // The destination in the ship's frame.
  std::pair<double, double> Destination() {
    const Value x = On(trap_, iv::DestinationX), y = On(trap_, iv::DestinationY);
    return {Run(qsl_Script_GetFore, {x, y, ship_->id}).Real(), Run(qsl_Script_GetStarboard, {x, y, ship_->id}).Real()};
  }
  std::string Update() const { return On(menu_->id, iv::UpdateText).Text(); }
  Value trap_;
};

TEST_F(GlitchTrapTest, AGuardThirtyTwoPixelsFromTheArmedTrapIsTeleportedAndOneAtThirtyThreeIsNot) {
  const auto floor = FloorAround(100, 250);
  ASSERT_FALSE(floor.empty());
  Arm(floor.front().first, floor.front().second);
  ASSERT_EQ(On(trap_, iv::Armed).Real(), 1);
  EXPECT_EQ(On(trap_, iv::Carried).Real(), 0);
  EXPECT_EQ(On(trap_, iv::Parent).Real(), ship_->id);
  const Value guard = Guards().front();
  const double x = On(trap_, bv::x).Real(), y = On(trap_, bv::y).Real();
  for (const double distance : {33.0, 32.0}) {
    Place(guard, -5000, -5000);
    On(guard, bv::x) = x + distance;
    On(guard, bv::y) = y;
    Step();
    const auto d = Destination();
    if (distance > 32) {
      EXPECT_EQ(On(guard, iv::Fore).Real(), -5000);
      EXPECT_EQ(On(trap_, iv::Uses).Real(), 2);
      continue;
    }
    EXPECT_NEAR(On(guard, iv::Fore).Real(), d.first, 0.01);
    EXPECT_NEAR(On(guard, iv::Starboard).Real(), d.second, 0.01);
    EXPECT_NEAR(d.first, floor.front().first, 1);
    EXPECT_NEAR(d.second, floor.front().second, 1);
    EXPECT_EQ(On(guard, iv::Teleported).Real(), 1);
    EXPECT_EQ(On(trap_, iv::Uses).Real(), 1);
    EXPECT_EQ(On(trap_, iv::Armed).Real(), 1);
  }
}

TEST_F(GlitchTrapTest, WithOneChargeOnlyTheFirstGuardOfAStepGoesAndTheTrapIsUsedUp) {
  const auto floor = FloorAround(100, 250);
  ASSERT_FALSE(floor.empty());
  On(trap_, iv::Uses) = 1;
  Arm(floor.front().first, floor.front().second);
  const std::vector<Value> guards = Guards();
  ASSERT_GE(guards.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    On(guards[i], bv::x) = On(trap_, bv::x).Real() + 10 * (i + 1);
    On(guards[i], bv::y) = On(trap_, bv::y);
  }
  Step();
  int sent = 0;
  for (int i = 0; i < 2; ++i) sent += !(On(guards[i], iv::Fore).Real() == -5000);
  EXPECT_EQ(sent, 1);
  EXPECT_FALSE(Stands(trap_));
}

TEST_F(GlitchTrapTest, ABlockedDestinationDisarmsTheTrapWithItsMessageAndOpenSpaceIsAccepted) {
  const auto walls = Cells([this](double f, double s) {
    const double d = std::hypot(f - PlayerFore(), s - PlayerStarboard());
    return d >= 64 && d <= 250 && Wall(f, s);
  });
  ASSERT_FALSE(walls.empty());
  Arm(walls.front().first, walls.front().second);
  EXPECT_EQ(On(trap_, iv::Armed).Real(), 0);
  EXPECT_EQ(Update(), "Glitch Trap destination blocked, disarming.");
  EXPECT_EQ(On(trap_, iv::Uses).Real(), 2);
  EXPECT_EQ(On(trap_, iv::Carried).Real(), 0);

  // Used again from the inventory, aimed out of the hull.
  const double range = On(trap_, iv::Range).Real();
  Run(qsl_Script_AddToInventory, {trap_, player_});
  Step();
  const auto space = Cells([this, range](double f, double s) {
    return std::hypot(f - PlayerFore(), s - PlayerStarboard()) <= range && OpenSpace(f, s);
  });
  ASSERT_FALSE(space.empty());
  On(menu_->id, iv::UpdateText) = "";
  Arm(space.front().first, space.front().second);
  EXPECT_EQ(On(trap_, iv::Armed).Real(), 1);
  EXPECT_EQ(Update(), "");
}

TEST_F(GlitchTrapTest, ADestinationBeyondRangeIsPulledInAlongTheAim) {
  const double range = On(trap_, iv::Range).Real();
  const auto far = FloorAround(range + 50, range + 400);
  ASSERT_FALSE(far.empty());
  Arm(far.front().first, far.front().second);
  EXPECT_NEAR(On(trap_, iv::TeleportDistance).Real(), range, 1e-9);
}

TEST_F(GlitchTrapTest, TurningTheShipTurnsTheDestination) {
  const auto floor = FloorAround(100, 250);
  ASSERT_FALSE(floor.empty());
  Arm(floor.front().first, floor.front().second);
  EndStep();
  Step();
  const auto before = Destination();
  const double angle = On(ship_->id, iv::MyImageAngle).Real() + 90;
  On(ship_->id, iv::MyImageAngle) = angle;
  Run(qsl_Script_SetForeAndStarboardUnits, {angle}, ship_);
  EndStep();
  Step();
  const auto after = Destination();
  EXPECT_NEAR(after.first, before.first, 0.01);
  EXPECT_NEAR(after.second, before.second, 0.01);
}

TEST_F(GlitchTrapTest, TheRangeRingShowsForThePlayersEquippedTrapWhileTheInventoryIsOpenThenFades) {
  On(player_, iv::PrimaryItem) = trap_;
  On(menu_->id, iv::Mode) = "Inventory";
  RunOn(qsl_Object_oGlitchTrap_Draw_0, trap_);
  EXPECT_NEAR(On(trap_, iv::RadiusAlpha).Real(), 1 - 1.0 / 60, 1e-9);
  auto rings = host_.Calls("draw_sprite_ext");
  ASSERT_FALSE(rings.empty());
  EXPECT_EQ(rings.back().args[0], std::to_string(sRangeRing));
  // Sized to the range (the ring's art is 245 pixels across its radius), turned against the view,
  // in the trap's text colour at three tenths of the fading alpha.
  {
    host_.ClearCalls();
    On(trap_, iv::Range) = 490;
    On(trap_, iv::TextColour) = 4259584;
    On(trap_, iv::RadiusAlpha) = 0.5;
    On(menu_->id, iv::Mode) = "";
    RunOn(qsl_Object_oGlitchTrap_Draw_0, trap_);
    const std::vector<std::vector<double>> ring = SpriteDraws(sRangeRing);
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_EQ(ring[0][1], 0);
    EXPECT_NEAR(ring[0][2], On(player_, bv::x).Real(), 0.01);
    EXPECT_NEAR(ring[0][3], On(player_, bv::y).Real(), 0.01);
    EXPECT_EQ(ring[0][4], 2);
    EXPECT_EQ(ring[0][5], 2);
    EXPECT_EQ(ring[0][7], 4259584);
    EXPECT_NEAR(ring[0][8], 0.15, 1e-9);
    On(menu_->id, iv::Mode) = "Inventory";
    RunOn(qsl_Object_oGlitchTrap_Draw_0, trap_);
  }
  On(menu_->id, iv::Mode) = "";
  int frames = 1;
  while (On(trap_, iv::RadiusAlpha).Real() > 0 && frames < 200) {
    RunOn(qsl_Object_oGlitchTrap_Draw_0, trap_);
    frames += 1;
  }
  EXPECT_NEAR(frames, 60, 1);
  host_.ClearCalls();
  RunOn(qsl_Object_oGlitchTrap_Draw_0, trap_);
  for (const auto& c : host_.Calls("draw_sprite_ext")) EXPECT_NE(c.args[0], std::to_string(sRangeRing));
}

// Armed on the floor, the trap and its exit are drawn added to what lies under them, at half size,
// at the trap's frame and angle, the exit at the destination; the blend goes back to normal after
// them. Carried or out of charges, neither is drawn.
TEST_F(GlitchTrapTest, AnArmedTrapDrawsItselfAndItsExitAddedToTheFloor) {
  const auto floor = FloorAround(100, 250);
  ASSERT_FALSE(floor.empty());
  Arm(floor.front().first, floor.front().second);
  ASSERT_EQ(On(trap_, iv::Armed).Real(), 1);
  On(trap_, bv::image_index) = 3;
  On(trap_, bv::image_angle) = 30;
  On(trap_, iv::DestinationX) = 412;
  On(trap_, iv::DestinationY) = -87;
  DrawsInOrder recorded({"draw_set_blend_mode"});
  const auto drawn = [&] {
    host_.ClearCalls();
    RunOn(qsl_Object_oGlitchTrap_Draw_0, trap_);
    std::vector<std::string> out;
    for (const HostCall& c : host_.AllCalls()) {
      if (c.name != "draw_set_blend_mode" && c.name != "draw_sprite_ext") continue;
      std::string row = c.name;
      for (const std::string& a : c.args) row += " " + a;
      out.push_back(row);
    }
    return out;
  };
  const std::string x = std::to_string(static_cast<int>(On(trap_, bv::x).Real()));
  const std::string y = std::to_string(static_cast<int>(On(trap_, bv::y).Real()));
  const std::vector<std::string> armed = {
      "draw_set_blend_mode 1",
      "draw_sprite_ext " + std::to_string(sGlitchTrapArmed) + " 3 " + x + " " + y + " 0.50 0.50 30 16777215 1",
      "draw_sprite_ext " + std::to_string(sGlitchTrapExit) + " 3 412 -87 0.50 0.50 30 16777215 1",
      "draw_set_blend_mode 0"};
  On(trap_, iv::Uses) = 1;  // the last charge still shows
  std::vector<std::string> seen = drawn();
  ASSERT_GE(seen.size(), armed.size());
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + armed.size()), armed);
  for (const auto& [slot, value] : {std::pair{iv::Carried, 1.0}, std::pair{iv::Uses, 0.99}}) {
    SCOPED_TRACE(static_cast<int>(slot));
    const double kept = On(trap_, slot).Real();
    On(trap_, slot) = value;
    for (const std::string& row : drawn()) {
      EXPECT_EQ(row.find("draw_set_blend_mode 1"), std::string::npos) << row;
      EXPECT_EQ(row.find("draw_sprite_ext " + std::to_string(sGlitchTrapExit) + " "), std::string::npos) << row;
    }
    On(trap_, slot) = kept;
  }
}

// Only guards of the trap's own ship go, conscious or not.
TEST_F(GlitchTrapTest, AGuardAdriftIsNeverTeleportedButOneDownAboardIs) {
  const auto floor = FloorAround(100, 250);
  ASSERT_FALSE(floor.empty());
  Arm(floor.front().first, floor.front().second);
  const std::vector<Value> guards = Guards();
  ASSERT_GE(guards.size(), 2u);
  const Value adrift = guards[0], down = guards[1];
  Run(qsl_Script_RemoveFromParentsContents, {adrift});
  On(adrift, bv::x) = On(trap_, bv::x).Real() + 5;
  On(adrift, bv::y) = On(trap_, bv::y);
  const double adriftFore = On(adrift, iv::Fore).Real();
  Step();
  EXPECT_EQ(On(adrift, iv::Fore).Real(), adriftFore);
  EXPECT_EQ(On(trap_, iv::Uses).Real(), 2);
  On(down, iv::State) = "Down";
  On(down, iv::Conscious) = 0;
  On(down, bv::x) = On(trap_, bv::x).Real() - 5;
  On(down, bv::y) = On(trap_, bv::y);
  Step();
  EXPECT_FALSE(On(down, iv::Fore).Real() == -5000);
  EXPECT_EQ(On(trap_, iv::Uses).Real(), 1);
}

}  // namespace
