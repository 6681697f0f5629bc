// Speed matching and the brake: the search radius by the view's width, the candidates (a friendly
// station before a ship), a chosen target kept out to twice the radius, the drifting pilot and a
// drifting objective taken at once, and the brake's thrust toward the target's velocity: gentle
// close to it, harder for a fast pod except on the reserve, a fifth with the coldfire drive; and
// the stop tip it drives.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "object/instance.h"
#include "pod_fixture.h"

using namespace game;

namespace {

class PodMatchingTest : public PodTest {
 protected:
  PodMatchingTest() {
    pod_ = NewPod(0, 0);
    id_ = pod_->id;
    pilot_ = Pilot(pod_);
    PodStep(pod_, 2);
  }
  void Step(bool brake = false) {
    if (brake) host_.KeyDown(kBrakeKey);
    else host_.KeyUp(kBrakeKey);
    InputStep();
    PodStep(pod_);
  }
  // Something in space at a distance due east, of a faction, too small to pull the pod in.
  Value ThingAt(double distance, double faction = 0) {
    CInstance* thing = Make(oMarker, static_cast<float>(distance), 0);
    On(thing->id, iv::Parent) = thing->id;
    On(thing->id, iv::FactionIndex) = faction;
    On(thing->id, iv::Radius) = 100;
    On(thing->id, iv::xSpeed) = 0;
    On(thing->id, iv::ySpeed) = 0;
    return thing->id;
  }
  double Get(InstanceSlot slot) const { return On(id_, slot).Real(); }
  CInstance* pod_;
  CInstance* pilot_;
  Value id_;
};

TEST_F(PodMatchingTest, TheSearchRadiusIsHalfTheViewWithinItsBounds) {
  On(id_, iv::SensorRange) = 30000;
  const double cases[][2] = {{10000, 6000}, {80000, 30000}, {4000, 6000}, {20000, 10000}};
  for (const auto& c : cases) {
    SetView(c[0], 720);
    Step();
    EXPECT_EQ(Get(iv::CurrentMaxMatchDistance), c[1]) << c[0];
    EXPECT_EQ(Get(iv::MaxMatchDistance), 30000);
  }
}

TEST_F(PodMatchingTest, AFriendlyStationIsOfferedBeforeAShip) {
  const struct {
    const char* what;
    double ship, station, stationFaction;
    int offered;  // 0 none, 1 the station, 2 the ship
  } cases[] = {
      {"a ship within the radius", 5000, -1, 4, 2},
      {"a nearer friendly station", 5000, 4000, 4, 1},
      {"a farther friendly station", 5000, 5500, 4, 1},
      {"a ship beyond the radius", 7000, -1, 4, 0},
      {"an unfriendly station", 5000, 4000, 2, 2},
  };
  for (const auto& c : cases) {
    On(id_, iv::MatchTarget) = oNoone;
    const Value ship = ThingAt(c.ship);
    On(id_, iv::NearestShip) = ship;
    On(id_, iv::NearestShipDistance) = c.ship;
    Value station = oNoone;
    if (c.station > 0) station = ThingAt(c.station, c.stationFaction);
    On(id_, iv::NearestStation) = station;
    On(id_, iv::NearestThing) = station;
    On(id_, iv::NearestThingDistance) = c.station > 0 ? c.station : 300000;
    const size_t logged = LogLines("MatchWeirdness").size();
    // The nearest things are as set here: no scan this step.
    ClockBeforeScans(pod_, false);
    Step();
    const Value want = c.offered == 1 ? station : c.offered == 2 ? ship : Value(oNoone);
    EXPECT_EQ(On(id_, iv::PotentialMatchTarget), want) << c.what;
    const std::vector<std::string> lines = LogLines("MatchWeirdness");
    if (c.offered == 0) {
      EXPECT_EQ(lines.size(), logged) << c.what;
    } else {
      ASSERT_EQ(lines.size(), logged + 1) << c.what;
      EXPECT_EQ(lines.back(), c.offered == 1 ? "1 " : "2 ") << c.what;
    }
  }
}

TEST_F(PodMatchingTest, AChosenTargetIsKeptOutToTwiceTheRadius) {
  const struct {
    double distance;
    bool kept;
  } cases[] = {{11000, true}, {12000, true}, {12500, false}};
  for (const auto& c : cases) {
    const Value target = ThingAt(c.distance);
    On(id_, iv::MatchTarget) = target;
    Step();
    EXPECT_EQ(On(id_, iv::MatchTarget), c.kept ? target : Value(oNoone)) << c.distance;
    EXPECT_EQ(On(id_, iv::PotentialMatchTarget), c.kept ? target : Value(oNoone)) << c.distance;
  }
}

TEST_F(PodMatchingTest, TheDriftingPilotAndADriftingObjectiveAreTakenAtOnce) {
  CInstance* ship = Make(oMarker, 50000, 50000);
  // The pilot out of the pod, aboard a ship, 2000 pixels away.
  const Value player = pilot_->id;
  On(player, iv::Controlling) = oNoone;
  On(player, iv::State) = "Free";
  On(player, iv::NewState) = "Free";
  On(player, iv::Parent) = ship->id;
  pilot_->x = 2000;
  pilot_->y = 0;
  Step();
  EXPECT_EQ(On(id_, iv::MatchTarget).Real(), oNoone);
  On(player, iv::Parent) = player;  // drifting in space
  Step();
  EXPECT_EQ(On(id_, iv::MatchTarget), player);
  EXPECT_EQ(Get(iv::MatchDistance), 2000);
  // Back in the pod the pilot is dropped and nothing else offers.
  On(player, iv::Controlling) = id_;
  On(player, iv::State) = "Controlling";
  On(player, iv::NewState) = "Controlling";
  Step();
  EXPECT_EQ(On(id_, iv::MatchTarget).Real(), oNoone);

  const struct {
    const char* what;
    int32_t object;
    bool inInventory, offered;
  } cases[] = {{"an item", oKeycard, false, true},
               {"an item already carried", oKeycard, true, false},
               {"a person", oEnemy, true, true}};
  for (const auto& c : cases) {
    CInstance* objective = Make(c.object, 3000, 0);
    On(objective->id, iv::Parent) = objective->id;
    Global(gv::Objective) = objective->id;
    On(player, iv::Inventory)[0] = objective->id;
    On(player, iv::InventoryCount) = c.inInventory ? 1 : 0;
    On(id_, iv::MatchTarget) = oNoone;
    Step();
    EXPECT_EQ(On(id_, iv::MatchTarget), c.offered ? Value(objective->id) : Value(oNoone)) << c.what;
  }
}

TEST_F(PodMatchingTest, TheBrakeThrustsTowardTheTargetsVelocity) {
  // With no target at 100 pixels a second east: about 100 × 100 / 11520 to take off this step.
  On(id_, iv::xSpeed) = 100;
  On(id_, iv::ySpeed) = 0;
  Step(true);
  EXPECT_EQ(Get(iv::Braking), 1);
  const double required = 100 * 100 / 11520.0;
  EXPECT_NEAR(Get(iv::Thrust), required * 60, 2);
  EXPECT_NEAR(std::atan2(-Get(iv::yThrust), Get(iv::xThrust)) * 180 / M_PI, 180, 1.5);
  EXPECT_NEAR(Get(iv::ThrustFactor), Get(iv::Thrust) / 57600, 1e-9);

  // A target moving north at 200: the pod is steered toward its velocity, gently while the
  // difference is below a fifth of full thrust (a tenth of it at most, 200 × 200 / 11520 here).
  const Value target = ThingAt(3000);
  On(target, iv::ySpeed) = -200;
  On(id_, iv::MatchTarget) = target;
  On(id_, iv::xSpeed) = 0;
  On(id_, iv::ySpeed) = 0;
  Step(true);
  EXPECT_EQ(On(id_, iv::MatchTarget), target);
  EXPECT_NEAR(Get(iv::ySpeed), -200 * 200 / 11520.0, 0.1);
  EXPECT_NEAR(Get(iv::xSpeed), 0, 0.1);

  // Without fuel, or with game time standing, the brake does nothing.
  On(id_, iv::EmergencyFuel) = 1;
  On(id_, iv::Fuel) = 0;
  Step(true);
  EXPECT_EQ(Get(iv::Braking), 0);
}

TEST_F(PodMatchingTest, AFastPodBrakesHarderExceptOnTheReserve) {
  const struct {
    const char* what;
    double speed, emergency, coldfire, thrust;
  } cases[] = {
      {"at the global limit", 30000, 0, 0, 57600},
      {"twice the global limit", 60000, 0, 0, 115200},
      {"twice the limit on the reserve", 60000, 1, 0, 57600},
      {"twice the limit with the coldfire drive", 60000, 0, 1, 23040},
  };
  for (const auto& c : cases) {
    On(id_, iv::Speed) = c.speed;
    On(id_, iv::xSpeed) = c.speed;
    On(id_, iv::ySpeed) = 0;
    On(id_, iv::EmergencyFuel) = c.emergency;
    On(id_, iv::Fuel) = 100;
    // Only the Sovereign Coldfire keeps its drive on.
    Run(qsl_Script_PlayerShipSetTypeAndSkin, {c.coldfire ? 1 : 0, "default"}, pod_);
    On(id_, iv::ColdfireThrust) = c.coldfire;
    On(id_, iv::SpeedLimit) = 1e9;
    On(id_, iv::MatchTarget) = oNoone;
    Step(true);
    EXPECT_NEAR(Get(iv::Thrust), c.thrust, 1e-6) << c.what;
  }
}

TEST_F(PodMatchingTest, TwoThirdsOfARealSecondOfBrakingCompleteTheStopTip) {
  for (int i = 0; i < 40; ++i) Step(true);
  const double stop = On(tips_->id, iv::StopTipIndex).Real();
  EXPECT_NEAR(On(tips_->id, iv::TipProgress)[stop].Real(), 100, 1e-9);
  EXPECT_EQ(Run(qsl_Script_TipCompleted, {stop}).Real(), 1);
}

}  // namespace
