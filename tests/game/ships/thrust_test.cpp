// Ship thrust and speed control: the wanted velocity along a line, the speed cap, one thruster's
// push, the fixed-rate turn, and the thrust stage of the ship's step with its speed caps and the
// engine and thrust sounds while the player is aboard.
#include <gtest/gtest.h>

#include <cmath>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "every_channel_log.h"
#include "game/ships/flight_fixture.h"

using namespace game;

namespace ships_thrust_local {

class ShipsThrustTest : public FlightTest {
 protected:
  void SetSpeed(CInstance* in, double x, double y) {
    On(in->id, iv::xSpeed) = x;
    On(in->id, iv::ySpeed) = y;
  }
};

// The full game speed limit along the line; two equal points give direction 0.
TEST_F(ShipsThrustTest, AWantedVelocityAlongALine) {
  CInstance* ship = FlyingShip({"BE"}, 1000, 1000);
  struct Case {
    double fromX, fromY, toX, toY, x, y;
  } cases[] = {
      {0, 0, 10, 0, 30000, 0}, {0, 0, 0, 10, 0, 30000}, {10, 0, 0, 0, -30000, 0}, {5, 5, 5, 5, 30000, 0},
  };
  for (const Case& c : cases) {
    Run(qsl_Script_ShipThrustFromAndTo, {c.fromX, c.fromY, c.toX, c.toY}, ship);
    EXPECT_NEAR(Real(ship, iv::xSpeedDesired), c.x, 0.01) << c.toX << "," << c.toY;
    EXPECT_NEAR(Real(ship, iv::ySpeedDesired), c.y, 0.01) << c.toX << "," << c.toY;
  }
}

// Kept at the cap, halved at twice it; Speed keeps the length measured before.
TEST_F(ShipsThrustTest, StayingWithinASpeed) {
  CInstance* pod = Make(oPlayerShip);
  struct Case {
    double x, y, max, x2, y2, speed;
  } cases[] = {
      {300, 400, 500, 300, 400, 500},  {600, 800, 500, 300, 400, 1000}, {0, 0, 500, 0, 0, 0},
      {-600, 0, 300, -300, 0, 600},    {100, 0, 0, 100, 0, 100},
  };
  for (const Case& c : cases) {
    SetSpeed(pod, c.x, c.y);
    Run(qsl_Script_StayWithinSpeed, {c.max}, pod);
    EXPECT_NEAR(Real(pod, iv::xSpeed), c.x2, 1e-9) << c.x << "," << c.y << " / " << c.max;
    EXPECT_NEAR(Real(pod, iv::ySpeed), c.y2, 1e-9);
    EXPECT_NEAR(Real(pod, iv::Speed), c.speed, 1e-9);
  }
}

// A change along one axis alone gives no push; each part stops at the change wanted.
TEST_F(ShipsThrustTest, OneThrustersPush) {
  CInstance* ship = FlyingShip({"BE"}, 1000, 1000);
  CInstance* thruster = Cell(0, 1);
  On(thruster->id, iv::MaxThrust) = 100;
  struct Case {
    double xChange, yChange, x, y;
  } cases[] = {
      {50, 0, 0, 0},       {0, -50, 0, 0},      {30, 40, 30, 40},     {-30, -40, -30, -40},
      {600, 800, 60, 80},  {1000, 1, 100, 0.1},   {-600, 800, -60, 80},
  };
  for (const Case& c : cases) {
    SetSpeed(ship, 0, 0);
    Run(qsl_Script_ThrusterGonnaThrust, {c.xChange, c.yChange}, thruster);
    EXPECT_NEAR(Real(ship, iv::xSpeed), c.x, 1e-3) << c.xChange << "," << c.yChange;
    EXPECT_NEAR(Real(ship, iv::ySpeed), c.y, 1e-3) << c.xChange << "," << c.yChange;
    if (c.x != 0 || c.y != 0) {
      EXPECT_NEAR(Real(thruster, iv::Thrust), std::hypot(c.x, c.y), 1e-3);
    }
  }
}

// 20 modules with 5 thrusters turn 2 degrees a call and snap within 2 degrees of the goal.
TEST_F(ShipsThrustTest, TurningAtAFixedRate) {
  CInstance* ship = FlyingShip({"BEEEEEMMMM", "MMMMMMMMMM"}, 1000, 1000);
  ASSERT_EQ(Real(ship, iv::ModuleCount), 20);
  ASSERT_EQ(Real(ship, iv::ThrusterCount), 5);
  struct Case {
    double angle, offset, wanted, after;
  } cases[] = {
      {0, 0, 10, 2}, {0, 0, 350, -2}, {10, 0, 11.5, 11.5}, {10, 0, 8, 8}, {10, 5, 20, 12}, {359, 0, 1, 1}, {358, 0, 1, 360},
  };
  for (const Case& c : cases) {
    On(ship->id, iv::MyImageAngle) = c.angle;
    On(ship->id, iv::AngleOffset) = c.offset;
    Run(qsl_Script_TurnTowardsDirection, {c.wanted}, ship);
    EXPECT_NEAR(Real(ship, iv::MyImageAngle), c.after, 1e-9) << c.angle << " to " << c.wanted;
  }
}

TEST_F(ShipsThrustTest, TheRetiredMatchIsReported) {
  Run(qsl_Script_MatchDesiredSpeedToSpeed);
  EXPECT_TRUE(Reported("This should never be called"));
}

// The stage caps the wanted and the real velocity at the intent's speed (a plain ship's own
// limit, 21000), keeping their directions; the share of each thruster is worked out before the
// cap, and a ship without thrusters needs none.
TEST_F(ShipsThrustTest, TheStepCapsBothVelocitiesAtTheIntentsSpeed) {
  struct Case {
    const char* ship;
    double speed, wanted, speedAfter, wantedAfter, perThruster;
  } cases[] = {
      {"BEE", 30000, 0, 21000, 0, 15000},
      {"BEE", 100, 300, 100, 300, 100},
      {"BMM", 30000, 25000, 21000, 21000, 0},
  };
  for (const Case& c : cases) {
    CInstance* ship = FlyingShip({c.ship}, 1000, 1000);
    SetSpeed(ship, c.speed * 0.6, c.speed * 0.8);
    On(ship->id, iv::xSpeedDesired) = c.wanted * 0.6;
    On(ship->id, iv::ySpeedDesired) = c.wanted * 0.8;
    StepShip(ship);
    EXPECT_EQ(Real(ship, iv::SpeedToUse), 21000) << c.ship;
    EXPECT_NEAR(Real(ship, iv::xSpeed), c.speedAfter * 0.6, 1e-6) << c.ship << " " << c.speed;
    EXPECT_NEAR(Real(ship, iv::ySpeed), c.speedAfter * 0.8, 1e-6) << c.ship << " " << c.speed;
    EXPECT_NEAR(Real(ship, iv::xSpeedDesired), c.wantedAfter * 0.6, 1e-6) << c.ship;
    EXPECT_NEAR(Real(ship, iv::ySpeedDesired), c.wantedAfter * 0.8, 1e-6) << c.ship;
    EXPECT_NEAR(Real(ship, iv::ThrustPerThruster), c.perThruster, 1e-3) << c.ship;
    EXPECT_EQ(Real(ship, iv::ThrustVolume), 0);
    Run(qsl_Script_DestroyShip, {ship->id});
  }
}

// The player at the helm lifts the cap to the player's limit whatever the intent.
TEST_F(ShipsThrustTest, ThePlayerAtTheHelmFliesAtThePlayersLimit) {
  CInstance* ship = FlyingShip({"BEE"}, 1000, 1000);
  On(ship->id, iv::Intent) = "Patrol";
  SetSpeed(ship, 29000, 0);
  StepShip(ship);
  EXPECT_EQ(Real(ship, iv::SpeedToUse), 12000);
  EXPECT_NEAR(Real(ship, iv::xSpeed), 12000, 1e-6);
  CInstance* player = PlayerAboard(ship);
  On(player->id, iv::Controlling) = On(ship->id, iv::Bridge);
  SetSpeed(ship, 29000, 0);
  StepShip(ship);
  EXPECT_EQ(Real(ship, iv::SpeedToUse), 300000);
  EXPECT_NEAR(Real(ship, iv::xSpeed), 29000, 1e-6);
}

// With the player aboard the engine loops; the thrust sound plays while the ship thrusts, at half
// the full volume for a change of 180 and full (0.5) for 360 or more, and stops without thrust.
// Leaving the ship stops both in the same step, and so does destroying it.
TEST_F(ShipsThrustTest, EngineAndThrustSoundsWhileThePlayerIsAboard) {
  CInstance* ship = FlyingShip({"BEE"}, 1000, 1000);
  On(On(ship->id, iv::FactionObject), iv::EngineSound) = aShipClang;
  On(ship->id, iv::xSpeedDesired) = 180;
  StepShip(ship);
  EXPECT_TRUE(soundCalls.empty());  // nobody aboard: silent
  CInstance* player = PlayerAboard(ship);
  StepShip(ship);
  ASSERT_EQ(SoundsOf("play").size(), 2u);
  EXPECT_EQ(SoundsOf("play")[0].args, (std::vector<double>{aShipClang, 3, 1}));
  EXPECT_EQ(SoundsOf("play")[1].args, (std::vector<double>{aThrustBig, 3, 1}));
  const double engine = SoundsOf("play")[0].voice, thrust = SoundsOf("play")[1].voice;
  EXPECT_EQ(Real(ship, iv::EngineSound), engine);
  EXPECT_EQ(Real(ship, iv::ThrustSound), thrust);
  ASSERT_EQ(SoundsOf("gain").size(), 1u);
  EXPECT_EQ(SoundsOf("gain")[0].args, (std::vector<double>{thrust, 0.25, 200}));
  On(ship->id, iv::xSpeedDesired) = 400;
  StepShip(ship);
  EXPECT_EQ(SoundsOf("gain").back().args, (std::vector<double>{thrust, 0.5, 200}));
  EXPECT_EQ(SoundsOf("play").size(), 2u);  // still the same voices
  On(ship->id, iv::xSpeedDesired) = 0;
  StepShip(ship);
  ASSERT_EQ(SoundsOf("stop").size(), 1u);
  EXPECT_EQ(SoundsOf("stop")[0].args[0], thrust);
  EXPECT_EQ(Real(ship, iv::ThrustSound), oNoone);
  On(ship->id, iv::xSpeedDesired) = 100;
  StepShip(ship);
  const double thrust2 = Real(ship, iv::ThrustSound);
  On(player->id, iv::Parent) = oNoone;
  StepShip(ship);
  ASSERT_EQ(SoundsOf("stop").size(), 3u);
  EXPECT_EQ(SoundsOf("stop")[1].args[0], engine);
  EXPECT_EQ(SoundsOf("stop")[2].args[0], thrust2);
  EXPECT_EQ(Real(ship, iv::EngineSound), oNoone);
  // Aboard again, then the ship is destroyed: both sounds stop with it.
  On(player->id, iv::Parent) = ship->id;
  StepShip(ship);
  const double engine3 = Real(ship, iv::EngineSound), thrust3 = Real(ship, iv::ThrustSound);
  ASSERT_NE(engine3, oNoone);
  ASSERT_NE(thrust3, oNoone);
  Run(qsl_Script_RemoveFromParentsContents, {player->id});
  Run(qsl_Script_DestroyShip, {ship->id});
  const auto stops = SoundsOf("stop");
  ASSERT_GE(stops.size(), 5u);
  EXPECT_EQ(stops[stops.size() - 2].args[0] + stops[stops.size() - 1].args[0], engine3 + thrust3);
}

// A ship thrusting toward the cursor pushes along the line to it by 1/28 of its distance, the
// distance counted up to half the view's height, onto its own velocity (the room's positions are
// single floats); each step tells the
// distance, the thrust and the wanted speed before and after on its channel, and a ship the player
// is aboard says the wanted speed changed.
TEST_F(ShipsThrustTest, ThrustTowardTheCursorIsATwentyEighthOfItsDistanceUpToHalfTheView) {
  CInstance* ship = Make(oShip, 0, 0);
  Run(qsl_Script_InitialiseVelocities, {}, ship);
  const double mx = Value(On(ship->id, bv::mouse_x)).Real(), my = Value(On(ship->id, bv::mouse_y)).Real();
  ship->x = static_cast<float>(mx - 300);
  ship->y = static_cast<float>(my - 400);
  CInstance* aboard = Make(oMarker);
  const struct {
    double hview, thrust;
    bool playerAboard;
  } cases[] = {{600, 300.0 / 28, false}, {2000, 500.0 / 28, true}, {1000, 500.0 / 28, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hview);
    View().hview = c.hview;
    SetSpeed(ship, 1, -2);
    On(ship->id, iv::xSpeedDesired) = 3;
    On(aboard->id, iv::Parent) = c.playerAboard ? ship->id : aboard->id;
    Global(gv::Player) = aboard->id;
    every_channel_log::Start(host_.SaveArea());
    Run(qsl_Script_ShipThrustTowardsCursor, {}, ship);
    EXPECT_NEAR(Real(ship, iv::xThrust), 0.6 * c.thrust, 1e-4);
    EXPECT_NEAR(Real(ship, iv::yThrust), 0.8 * c.thrust, 1e-4);
    EXPECT_NEAR(Real(ship, iv::xSpeedDesired), 1 + 0.6 * c.thrust, 1e-4);
    EXPECT_NEAR(Real(ship, iv::ySpeedDesired), -2 + 0.8 * c.thrust, 1e-4);
    std::vector<std::string> controlling, needless;
    for (const std::string& l : every_channel_log::Lines(ship->id, host_.SaveArea())) {
      if (l.find("[Controlling]") != std::string::npos || l.find("Controlling") != std::string::npos)
        controlling.push_back(l);
      if (l.find("xspeeddesired changed by ShipThrustTowardsCursor") != std::string::npos) needless.push_back(l);
    }
    const std::string want[] = {"Distance: 500 ", "Thrust: " + Value(c.thrust).Text() + " ",
                                "xSpeedDesired before: 3 ",
                                "xSpeedDesired after: " + Value(1 + 0.6 * c.thrust).Text() + " "};
    ASSERT_EQ(controlling.size(), std::size(want));
    for (size_t k = 0; k < std::size(want); ++k)
      EXPECT_NE(controlling[k].find(want[k]), std::string::npos) << controlling[k] << " / " << want[k];
    EXPECT_EQ(needless.size(), c.playerAboard ? 1u : 0u);
  }
}

}  // namespace ships_thrust_local
