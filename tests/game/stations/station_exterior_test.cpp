// A station from space: what the asteroid exterior draws at each mix of the station's alphas (the
// door and body, the two beacons on their 2.5-second cycle, the star), and a rock's silhouette
// under a revealed interior.
#include <gtest/gtest.h>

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
