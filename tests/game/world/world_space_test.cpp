// Positions in space: the per-step move by speeds and spin, the re-centring of the world around
// the camera (deactivated objects included), and the distance tests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game_fixture.h"

using game::Value;
using namespace game;

namespace {

class WorldSpaceTest : public GameTest {
 protected:
  WorldSpaceTest() { Global(gv::PausedMission) = oNoone; }
  // A space object at (x, y) with its true position in doubles.
  CInstance* Flying(int32_t object, double x, double y) {
    CInstance* in = Make(object, static_cast<float>(x), static_cast<float>(y));
    On(in->id, iv::Parent) = in->id;
    On(in->id, iv::xReal) = x;
    On(in->id, iv::yReal) = y;
    for (InstanceSlot slot : {iv::xSpeed, iv::ySpeed, iv::Spin, iv::MyImageAngle, iv::MeasuredSpeed}) On(in->id, slot) = 0;
    return in;
  }
  double Get(CInstance* in, InstanceSlot slot) { return On(in->id, slot).Real(); }
  double Get(CInstance* in, BuiltinVar var) { return On(in->id, var).Real(); }
};

TEST_F(WorldSpaceTest, MovingBySpeedsAndSpin) {
  CInstance* ship = Flying(oShip, 100, 200);
  On(ship->id, iv::xSpeed) = 600;
  On(ship->id, iv::ySpeed) = -120;
  On(ship->id, iv::Spin) = 30;
  On(ship->id, iv::MyImageAngle) = 355;
  On(ship->id, iv::HitWallLastStep) = 1;
  Run(qsl_Script_UpdateSpacePosition, {}, ship);
  EXPECT_DOUBLE_EQ(Get(ship, iv::xReal), 110);
  EXPECT_DOUBLE_EQ(Get(ship, iv::yReal), 198);
  EXPECT_DOUBLE_EQ(Get(ship, bv::x), 110);
  EXPECT_DOUBLE_EQ(Get(ship, bv::y), 198);
  EXPECT_DOUBLE_EQ(Get(ship, iv::MyImageAngle), 355.5);  // not wrapped
  EXPECT_NEAR(Get(ship, bv::image_angle), 355.5, 1e-4);
  EXPECT_NEAR(Get(ship, iv::MeasuredSpeed), std::sqrt(600.0 * 600 + 120 * 120), 1e-3);
  EXPECT_EQ(Get(ship, iv::HitWallLastStep), 0);
  EXPECT_EQ(Get(ship, iv::Updated), 1);
}

TEST_F(WorldSpaceTest, AtRestOnlyTheAngleAndFlagsAreRefreshed) {
  CInstance* rock = Flying(oNotShips, 5, 6);
  On(rock->id, iv::MeasuredSpeed) = 42;
  On(rock->id, iv::MyImageAngle) = 12;
  On(rock->id, bv::x) = 9;  // left from an earlier move
  Run(qsl_Script_UpdateSpacePosition, {}, rock);
  EXPECT_EQ(Get(rock, bv::x), 9);
  EXPECT_EQ(Get(rock, iv::MeasuredSpeed), 42);
  EXPECT_NEAR(Get(rock, bv::image_angle), 12, 1e-4);
  EXPECT_EQ(Get(rock, iv::Updated), 1);
}

TEST_F(WorldSpaceTest, OnlySpinningGivesNoMeasuredSpeed) {
  CInstance* rock = Flying(oNotShips, 0, 0);
  On(rock->id, iv::MeasuredSpeed) = 42;
  On(rock->id, iv::Spin) = 60;
  Run(qsl_Script_UpdateSpacePosition, {}, rock);
  EXPECT_EQ(Get(rock, iv::MeasuredSpeed), 0);
  EXPECT_DOUBLE_EQ(Get(rock, iv::MyImageAngle), 1);
}

TEST_F(WorldSpaceTest, DoublePrecisionKeepsSmallStepsFarOut) {
  CInstance* ship = Flying(oShip, 400000, 0);
  On(ship->id, iv::xSpeed) = 0.6;  // a hundredth of a unit a step: below what x can hold out here
  for (int i = 0; i < 100; ++i) {
    On(ship->id, iv::Updated) = 0;
    Run(qsl_Script_UpdateSpacePosition, {}, ship);
  }
  EXPECT_NEAR(Get(ship, iv::xReal), 400001, 1e-6);
}

class WorldRecentreTest : public WorldSpaceTest {
 protected:
  WorldRecentreTest() {
    camera_ = Make(oCamera);
    cursor_ = Make(oCursor, 10, 20);
    focus_ = Make(oCameraFocus);
    On(focus_->id, iv::FocusX) = 700000;
    On(focus_->id, iv::FocusY) = 3;
    galaxy_ = Make(oGalaxy);
    On(galaxy_->id, iv::DeactivatedObjectCount) = 0;
    On(galaxy_->id, iv::RouteCount) = 0;
    On(galaxy_->id, iv::StationCount) = 0;  // as the galaxy controller's create event leaves it
    RemakeStartSet(gv::DeactivatedInstances);
    // The focus and the galaxy are placed objects: their creation inherits the placed objects'
    // own, which gives them their true position and speeds.
    Run(qsl_Script_InitialiseVelocities, {}, focus_);
    Run(qsl_Script_InitialiseVelocities, {}, galaxy_);
    // So is the instance the tests run scripts on, one of the family every re-centring moves.
    Run(qsl_Script_InitialiseVelocities, {}, runner_);
  }
  void PutCamera(double x, double y) {
    On(camera_->id, bv::x) = x;
    On(camera_->id, bv::y) = y;
    On(camera_->id, iv::xReal) = x;
    On(camera_->id, iv::yReal) = y;
  }
  // An instance taken out of the world as the game deactivates it.
  static void Deactivate(CInstance* in) { in->deactivated = 1; }

  CInstance *camera_, *cursor_, *focus_, *galaxy_;
};

TEST_F(WorldRecentreTest, TheLimitItselfIsNotExceeded) {
  CInstance* rock = Flying(oNotShips, 500100, 0);
  PutCamera(500000, -500000);
  Run(qsl_Script_MoveEverythingToKeepCameraAtZero, {}, camera_);
  EXPECT_EQ(Get(rock, iv::xReal), 500100);
  EXPECT_EQ(Get(camera_, bv::x), 500000);
  EXPECT_EQ(Get(cursor_, iv::MovedByCameraThisFrame), 0);
}

TEST_F(WorldRecentreTest, EverythingMovesByTheCamerasPosition) {
  CInstance* near = Flying(oNotShips, 500100, -20);
  CInstance* ship = Flying(oShip, 499000, 1000);
  CInstance* far = Flying(oNotShips, -100000, 250000);
  CInstance* handle = Make(oUseHandle, 500000, 0);  // not a placed object: keeps its place
  PutCamera(500001, 0);
  Run(qsl_Script_MoveEverythingToKeepCameraAtZero, {}, camera_);

  const struct {
    CInstance* in;
    double x, y;
  } moved[] = {{near, 99, -20}, {ship, -1001, 1000}, {far, -600001, 250000}};
  for (const auto& m : moved) {
    EXPECT_DOUBLE_EQ(Get(m.in, iv::xReal), m.x);
    EXPECT_DOUBLE_EQ(Get(m.in, iv::yReal), m.y);
    EXPECT_DOUBLE_EQ(Get(m.in, bv::x), m.x);
    EXPECT_DOUBLE_EQ(Get(m.in, bv::y), m.y);
  }
  EXPECT_EQ(Get(handle, bv::x), 500000);
  EXPECT_EQ(Get(camera_, bv::x), 0);
  EXPECT_EQ(Get(camera_, iv::xReal), 0);
  EXPECT_EQ(Get(camera_, iv::yReal), 0);
  EXPECT_EQ(Get(focus_, iv::FocusX), 199999);
  EXPECT_EQ(Get(cursor_, bv::x), 10 - 500001.0f);
  EXPECT_EQ(Get(cursor_, iv::MovedByCameraThisFrame), 1);
}

TEST_F(WorldRecentreTest, DeactivatedObjectsMoveOnceAndNothingJumps) {
  CInstance* active = Flying(oNotShips, -499990, 0);
  // A parked mission's ship that the galaxy also lists, a galaxy object, and one the registry alone knows.
  CInstance* parked = Flying(oShip, -510000, 40);
  CInstance* sector = Flying(oNotShips, -900000, 0);
  CInstance* loner = Flying(oNotShips, -505000, 77);
  CInstance* pooled = Make(oShipSurface, 300, 400);  // a parked drawing surface: not in the world
  CInstance* mission = Make(oMission);
  Run(qsl_Script_InitialiseVelocities, {}, mission);  // a placed object too, by its creation
  On(mission->id, iv::PausedShipCount) = 1;
  On(mission->id, iv::PausedShips)[0] = parked->id;
  Global(gv::PausedMission) = mission->id;
  On(galaxy_->id, iv::DeactivatedObjectCount) = 2;
  On(galaxy_->id, iv::DeactivatedObjects)[0] = sector->id;
  On(galaxy_->id, iv::DeactivatedObjects)[1] = parked->id;
  for (CInstance* in : {parked, sector, loner, pooled}) {
    Run(qsl_Script_SetAdd, {Global(gv::DeactivatedInstances), in->id});
    Deactivate(in);
  }
  double before = Run(qsl_Script_DistanceBetween, {active->id, loner->id}).Real();

  PutCamera(-500000.5, 10);
  Run(qsl_Script_MoveEverythingToKeepCameraAtZero, {}, camera_);
  EXPECT_DOUBLE_EQ(Get(active, iv::xReal), 10.5);
  EXPECT_DOUBLE_EQ(Get(parked, iv::xReal), -9999.5);
  EXPECT_DOUBLE_EQ(Get(parked, iv::yReal), 30);
  EXPECT_DOUBLE_EQ(Get(sector, iv::xReal), -399999.5);
  EXPECT_DOUBLE_EQ(Get(loner, iv::xReal), -4999.5);
  EXPECT_DOUBLE_EQ(Get(loner, iv::yReal), 67);
  EXPECT_NEAR(Run(qsl_Script_DistanceBetween, {active->id, loner->id}).Real(), before, 0.1);
  EXPECT_EQ(Get(pooled, bv::x), 300);
  EXPECT_EQ(Get(pooled, bv::y), 400);
}

TEST_F(WorldSpaceTest, Distances) {
  CInstance* a = Flying(oNotShips, 0, 0);
  CInstance* b = Flying(oNotShips, 3, 4);
  On(a->id, iv::Radius) = 2;
  On(b->id, iv::Radius) = 3;
  EXPECT_EQ(Run(qsl_Script_DistanceBetween, {a->id, b->id}).Real(), 5);
  EXPECT_EQ(Run(qsl_Script_DistanceBetweenSquared, {a->id, b->id}).Real(), 25);
  EXPECT_EQ(Run(qsl_Script_PointDistanceSquared, {0, 0, 3, 4}).Real(), 25);
  EXPECT_EQ(Run(qsl_Script_RadiusTouching, {a->id, b->id}).Real(), 0);  // exactly touching is not
  On(b->id, iv::Radius) = 3.5;
  EXPECT_EQ(Run(qsl_Script_RadiusTouching, {a->id, b->id}).Real(), 1);

  const struct {
    double x2, y2, range, expected;
  } ranges[] = {{10, 10, 10, 1}, {10, 10.5, 10, 0}, {-10, 5, 10, 1}, {-10.5, 0, 10, 0}};
  for (const auto& r : ranges)
    EXPECT_EQ(Run(qsl_Script_PositionsWithinRange, {0, 0, r.x2, r.y2, r.range}).Real(), r.expected) << r.x2 << "," << r.y2;
}

TEST_F(WorldRecentreTest, TradeRoutesAndFactionLabelsAreRecomputed) {
  // Two routes between stations; their view boxes follow the stations' new positions.
  CInstance* a = Flying(oStation, 1000, 2000);
  CInstance* b = Flying(oStation, 1256, 2000);
  CInstance* c = Flying(oStation, 1000, 2512);
  On(galaxy_->id, iv::RouteCount) = 2;
  for (int i = 0; i < 2; ++i) {
    On(galaxy_->id, iv::RouteSources)[i] = a->id;
    On(galaxy_->id, iv::RouteDestinations)[i] = i == 0 ? b->id : c->id;
    On(galaxy_->id, iv::ConnectionScales)[i] = i == 0 ? 2 : 4;
  }
  // A faction whose label was left somewhere by an earlier galaxy and that owns no station now.
  CInstance* faction = Make(oFactionFoundry, 5, 5);
  On(faction->id, iv::Stations) = 3;
  PutCamera(0, -600000);
  Run(qsl_Script_MoveEverythingToKeepCameraAtZero, {}, camera_);
  const double ay = On(a->id, bv::y).Real();
  EXPECT_NE(ay, 2000);
  EXPECT_EQ(On(galaxy_->id, iv::TradeRouteMinY)[0].Real(), ay - 256);
  EXPECT_EQ(On(galaxy_->id, iv::TradeRouteMaxY)[0].Real(), ay + 256);
  EXPECT_EQ(On(galaxy_->id, iv::TradeRouteMinX)[1].Real(), On(a->id, bv::x).Real() - 512);
  EXPECT_EQ(On(galaxy_->id, iv::TradeRouteMaxY)[1].Real(), On(c->id, bv::y).Real() + 512);
  EXPECT_EQ(Get(faction, bv::x), 0);
  EXPECT_EQ(Get(faction, bv::y), 0);
  EXPECT_EQ(Get(faction, iv::Stations), 0);
}

TEST_F(WorldSpaceTest, AnObjectWithoutAParentIsPlacedInSpaceOncePerStep) {
  CInstance* rock = Flying(oNotShips, 0, 0);
  On(rock->id, iv::xSpeed) = 60;
  On(rock->id, iv::Updated) = 0;
  Run(qsl_Script_UpdatePosition, {}, rock);
  Run(qsl_Script_UpdatePosition, {}, rock);
  EXPECT_EQ(Get(rock, iv::xReal), 1);
}

}  // namespace
