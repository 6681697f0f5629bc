// A station from space: what the asteroid exterior draws at each mix of the station's alphas (the
// door and body, the two beacons on their 2.5-second cycle, the star), and a rock's silhouette
// under a revealed interior.
#include <gtest/gtest.h>

#include <cmath>

#include <vector>

#include "galaxy_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "object/instance.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

class StationExteriorTest : public GalaxyTest {
 protected:
  StationExteriorTest() {
    host_.Errors().Clear();
    Global(gv::TimeScale) = 1;
    station_ = Spawn(oStation, 1000, 2000);
    On(station_->id, iv::AsteroidScale) = 2;
    On(station_->id, iv::MyDoor) = oNoone;
    exterior_ = Spawn(oAsteroidExterior, 1000, 2000);
    On(exterior_->id, iv::MyStation) = station_->id;
    perStep_ = Run(qsl_Script_GameSecondsPassed).Real();
  }
  // One draw at the cycle time t (the timer set so that this draw's step brings it to t).
  void DrawAt(double t, double asteroid, double star, double exterior) {
    On(station_->id, iv::AsteroidAlpha) = asteroid;
    On(station_->id, iv::StarAlpha) = star;
    On(station_->id, iv::ExteriorAlpha) = exterior;
    On(exterior_->id, iv::StationLightsTimer) = t - perStep_;
    DrawCalls().clear();
    Run(qsl_Object_oAsteroidExterior_Draw_0, {}, exterior_);
  }
  std::vector<GalaxyDrawCall> Sprites(int sprite) {
    std::vector<GalaxyDrawCall> found;
    for (const GalaxyDrawCall& c : DrawCalls("draw_sprite_ext"))
      if (c.args[0] == sprite) found.push_back(c);
    return found;
  }
  CInstance* station_;
  CInstance* exterior_;
  double perStep_ = 0;
};

// Revealed interior: the beacons only, no door made; the star alone when it is fully shown.
TEST_F(StationExteriorTest, WhatIsDrawnFollowsTheStationsAlphas) {
  DrawAt(0.1, 1, 0, 0);
  EXPECT_TRUE(Sprites(sStationAsteroidExterior).empty());
  EXPECT_EQ(On(station_->id, iv::MyDoor).Real(), oNoone);
  EXPECT_EQ(Sprites(sStationGreenLight).size(), 1u);
  DrawAt(0.1, 1, 0, 1);
  ASSERT_EQ(Sprites(sStationAsteroidExterior).size(), 1u);
  EXPECT_TRUE(Run(qsl_Script_Exists, {On(station_->id, iv::MyDoor)}).Real() > 0.5);
  // The door made is drawn as itself with the rock.
  const CInstance* door = InstanceTable_Lookup(static_cast<int32_t>(Value(On(station_->id, iv::MyDoor)).Int()));
  ASSERT_EQ(DrawCalls("draw_self").size(), 1u);
  EXPECT_EQ(DrawCalls("draw_self")[0].args[0], door->sprite_index);
  DrawAt(0.1, 1, 1, 1);
  EXPECT_TRUE(Sprites(sStationAsteroidExterior).empty());
  EXPECT_TRUE(Sprites(sStationGreenLight).empty());
  ASSERT_EQ(Sprites(Value(On(station_->id, bv::sprite_index)).Int()).size(), 1u);
}

// The red beacon at 0.17 + 0.2 s is a quarter strong and drawn at the asteroid's scale; it is out
// from 0.57 s; the green one is off at 0 and full just after; the cycle starts over past 2.5 s.
TEST_F(StationExteriorTest, TheBeaconsFlashAndFadeOnTheirCycle) {
  DrawAt(0.37, 1, 0, 1);
  ASSERT_EQ(Sprites(sStationRedLight).size(), 1u);
  const GalaxyDrawCall red = Sprites(sStationRedLight)[0];
  EXPECT_NEAR(red.args[8], 0.25, 1e-9);
  EXPECT_NEAR(red.args[4], 2, 1e-9);
  EXPECT_NEAR(red.args[6], 312.6, 1e-9);
  DrawAt(0.57, 1, 0, 1);
  EXPECT_TRUE(Sprites(sStationRedLight).empty());
  DrawAt(0, 1, 0, 1);
  EXPECT_TRUE(Sprites(sStationGreenLight).empty());
  DrawAt(0.001, 1, 0, 1);
  ASSERT_EQ(Sprites(sStationGreenLight).size(), 1u);
  EXPECT_NEAR(Sprites(sStationGreenLight)[0].args[8], 1, 0.01);
  DrawAt(2.5, 1, 0, 1);
  EXPECT_NEAR(On(exterior_->id, iv::StationLightsTimer).Real(), 2.5, 1e-9);
  DrawAt(2.5 + 1e-6, 1, 0, 1);
  EXPECT_EQ(On(exterior_->id, iv::StationLightsTimer).Real(), 0);
}

// Every piece of the exterior in its order, at its place, size and turn: the door as itself with
// the rock's look, the rock, then each lit beacon out along its bearing from the station's turn, as
// large as it is strong, and the star upright on the screen at its own scale, tint and alpha, each
// light added to what lies under it with the blend put back after it.
TEST_F(StationExteriorTest, EachPieceIsDrawnAtItsPlaceSizeAndTurnTheLightsAdded) {
  On(station_->id, bv::image_angle) = 30;
  On(station_->id, iv::StarScale) = 3;
  On(station_->id, bv::image_blend) = 255;
  DrawAt(0.37, 0.8, 0.5, 0.5);
  const Value doorId = On(station_->id, iv::MyDoor);
  ASSERT_TRUE(Run(qsl_Script_Exists, {doorId}).Real() > 0.5);
  // Whatever the door was left at, each draw gives it the rock's look.
  for (const auto& [var, value] : {std::pair{bv::x, 5.0}, std::pair{bv::y, 6.0}, std::pair{bv::image_blend, 255.0},
                                   std::pair{bv::image_index, 0.0}})
    On(doorId, var) = value;
  On(doorId, iv::CurrentFrame) = 3;
  DrawAt(0.37, 0.8, 0.5, 0.5);
  const std::pair<BuiltinVar, double> door[] = {{bv::x, 1000}, {bv::y, 2000}, {bv::image_xscale, 2},
                                                {bv::image_yscale, 2}, {bv::image_angle, 30},
                                                {bv::image_blend, 16777215}, {bv::image_index, 3}};
  for (const auto& [var, value] : door) EXPECT_NEAR(On(doorId, var).Real(), value, 1e-4) << static_cast<int>(var);
  EXPECT_NEAR(On(doorId, bv::image_alpha).Real(), 0.4, 1e-6);
  std::vector<std::string> order;
  for (const GalaxyDrawCall& c : DrawCalls()) {
    if (c.name == "draw_set_blend_mode") order.push_back("blend " + std::to_string(static_cast<int>(c.args[0])));
    else if (c.name == "draw_sprite_ext") order.push_back("sprite " + std::to_string(static_cast<int>(c.args[0])));
    else if (c.name == "draw_self") order.push_back("self");
  }
  const std::string star = "sprite " + std::to_string(static_cast<int>(On(station_->id, bv::sprite_index).Real()));
  EXPECT_EQ(order, (std::vector<std::string>{"self", "sprite " + std::to_string(sStationAsteroidExterior), "blend 1",
                                             "sprite " + std::to_string(sStationRedLight), "blend 0", "blend 1",
                                             "sprite " + std::to_string(sStationGreenLight), "blend 0", "blend 1", star,
                                             "blend 0"}));
  const std::vector<GalaxyDrawCall> rock = Sprites(sStationAsteroidExterior);
  ASSERT_EQ(rock.size(), 1u);
  EXPECT_EQ(rock[0].args, (std::vector<double>{static_cast<double>(sStationAsteroidExterior), 0, 1000, 2000, 2, 2, 30,
                                               16777215, rock[0].args[8]}));
  EXPECT_NEAR(rock[0].args[8], 0.4, 1e-9);
  const double pi = std::acos(-1.0);
  const struct {
    int sprite;
    double bearing, distance;
  } beacons[] = {{sStationRedLight, 312.6, 1237.07}, {sStationGreenLight, 137.42, 1241.36}};
  for (const auto& b : beacons) {
    SCOPED_TRACE(b.sprite);
    const std::vector<GalaxyDrawCall> lit = Sprites(b.sprite);
    ASSERT_EQ(lit.size(), 1u);
    const double angle = 30 + b.bearing, alpha = lit[0].args[8];
    EXPECT_GT(alpha, 0);
    EXPECT_NEAR(lit[0].args[2], 1000 + 2 * b.distance * std::cos(angle * pi / 180), 0.01);
    EXPECT_NEAR(lit[0].args[3], 2000 - 2 * b.distance * std::sin(angle * pi / 180), 0.01);
    EXPECT_NEAR(lit[0].args[4], 4 * 2 * alpha, 1e-9);
    EXPECT_NEAR(lit[0].args[5], 4 * 2 * alpha, 1e-9);
    EXPECT_NEAR(lit[0].args[6], angle, 1e-9);
    EXPECT_EQ(lit[0].args[7], 16777215);
  }
  const std::vector<GalaxyDrawCall> shown = Sprites(static_cast<int>(On(station_->id, bv::sprite_index).Real()));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].args[4], 3);
  EXPECT_EQ(shown[0].args[5], 3);
  EXPECT_EQ(shown[0].args[6], -On(exterior_->id, bv::view_angle)[0].Real());
  EXPECT_EQ(shown[0].args[7], 255);
  EXPECT_EQ(shown[0].args[8], 0.5);
}

TEST_F(StationExteriorTest, ARockDarkensUnderARevealedInterior) {
  CInstance* rock = Spawn(oStationRock, 10, 10);
  On(rock->id, iv::MyStation) = station_->id;
  rock->sprite_index = sStationRockBig;
  On(station_->id, iv::AsteroidAlpha) = 0.8;
  const struct {
    double exterior;
    std::vector<double> colours, alphas;
  } cases[] = {{1, {16777215}, {0.8}}, {0, {0}, {0.8}}, {0.5, {0, 16777215}, {0.8, 0.4}}};
  for (const auto& c : cases) {
    On(station_->id, iv::ExteriorAlpha) = c.exterior;
    DrawCalls().clear();
    Run(qsl_Object_oStationRock_Draw_0, {}, rock);
    const std::vector<GalaxyDrawCall> drawn = Sprites(sStationRockBig);
    ASSERT_EQ(drawn.size(), c.colours.size()) << c.exterior;
    for (size_t k = 0; k < drawn.size(); ++k) {
      EXPECT_EQ(drawn[k].args[7], c.colours[k]) << c.exterior;
      EXPECT_NEAR(drawn[k].args[8], c.alphas[k], 1e-6) << c.exterior;
    }
  }
}

// A new rock lies at its station with a turn of its own and no speed round it: stepped before its
// maker gives it a speed and a distance, it stays where it is.
TEST_F(StationExteriorTest, ANewRockStandsStillOnItsStationUntilGivenASpeed) {
  Global(gv::StationRockDepth) = -21;
  CInstance* rock = Spawn(oStationRock, 10, 10);
  const Value velocity = On(rock->id, iv::AngularVelocity), distance = On(rock->id, iv::OrbitDistance);
  ASSERT_TRUE(velocity.IsNumber());
  ASSERT_TRUE(distance.IsNumber());
  EXPECT_EQ(velocity.Real(), 0);
  EXPECT_EQ(distance.Real(), 0);
  const double angle = On(rock->id, iv::AngleFromStation).Real();
  EXPECT_GE(angle, 0);
  EXPECT_LT(angle, 360);
  EXPECT_GE(On(rock->id, iv::Spin).Real(), 20);
  EXPECT_LE(On(rock->id, iv::Spin).Real(), 40);
  EXPECT_EQ(rock->depth, -21);
  On(rock->id, iv::MyStation) = station_->id;
  Run(qsl_Object_oStationRock_Step_0, {}, rock);
  EXPECT_EQ(On(rock->id, iv::AngleFromStation).Real(), angle);
  EXPECT_DOUBLE_EQ(On(rock->id, iv::xReal).Real(), On(station_->id, iv::xReal).Real());
  EXPECT_DOUBLE_EQ(On(rock->id, iv::yReal).Real(), On(station_->id, iv::yReal).Real());
}

// Without its station the exterior removes itself.
TEST_F(StationExteriorTest, AnExteriorWithoutItsStationGoes) {
  On(exterior_->id, iv::MyStation) = oNoone;
  DrawCalls().clear();
  Run(qsl_Object_oAsteroidExterior_Draw_0, {}, exterior_);
  EXPECT_TRUE(DrawCalls("draw_sprite_ext").empty());
  EXPECT_TRUE(Live(oAsteroidExterior).empty());
}

}  // namespace
