// A ship's sleepable modules wake by need and sleep again when the need ends: the pod close enough
// to collide (not when docked), a missile near, another ship targeting it, modules still to draw;
// the ship fades with its distance from the camera; and the breach check counts down.
#include <gtest/gtest.h>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/ships/flight_fixture.h"

using namespace game;

namespace ships_waking_local {

class ShipsWakingTest : public FlightTest {
 protected:
  // A ship of a bridge and four plain rooms (which may sleep), every module drawn to its surfaces
  // and its hull settled, so that nothing but the test's reasons wakes it.
  CInstance* SettledShip() {
    CInstance* ship = FlyingShip({"BMMMM"}, 100000, 100000);
    On(ship->id, iv::ModulesOnSurface) = On(ship->id, iv::ModuleCount);
    On(ship->id, iv::ExteriorAlpha) = 1;
    On(ship->id, iv::ExteriorAlphaDesired) = 1;
    On(ship->id, iv::ContentsMustStayActive) = 1;
    return ship;
  }
  // How many of the plain rooms sleep (-1 when they disagree).
  int Sleeping() {
    int asleep = 0;
    for (int c = 1; c <= 4; ++c) asleep += Asleep(Cell(0, c));
    return asleep == 0 || asleep == 4 ? asleep : -1;
  }
  CInstance* PodAt(double x, double y, double state = 0) {
    CInstance* pod = Make(oPlayerShip, static_cast<float>(x), static_cast<float>(y));
    On(pod->id, iv::Radius) = 100;
    On(pod->id, iv::State) = state;
    On(pod->id, iv::Parent) = pod->id;
    Global(gv::PlayerShip) = pod->id;
    return pod;
  }
};

// The first step finds nothing left to draw (it was drawing when made), which puts the rooms to
// sleep; the bridge never sleeps.
TEST_F(ShipsWakingTest, ThePodWakesTheRoomsWhileCloseEnoughToCollide) {
  CInstance* ship = SettledShip();
  StepShip(ship);
  EXPECT_EQ(Sleeping(), 4);
  EXPECT_FALSE(Asleep(Cell(0, 0)));
  const double reach = Real(ship, iv::Radius) + 100;
  CInstance* pod = PodAt(100000 + reach + 1, 100000);
  StepShip(ship);
  EXPECT_EQ(Sleeping(), 4);
  On(pod->id, bv::x) = 100000 + reach;  // exactly at the two radii: close
  StepShip(ship);
  EXPECT_EQ(Sleeping(), 0);
  StepShip(ship);
  EXPECT_EQ(Sleeping(), 0);
  On(pod->id, bv::x) = 100000 + reach + 1;
  StepShip(ship);
  EXPECT_EQ(Sleeping(), 4);
}

TEST_F(ShipsWakingTest, APodDockedToAnAirlockNeverCountsAsClose) {
  CInstance* ship = SettledShip();
  StepShip(ship);
  PodAt(100000, 100000, 1);
  StepShip(ship);
  EXPECT_EQ(Sleeping(), 4);
  EXPECT_EQ(Real(ship, iv::PlayerShipCollisionPossibleLastStep), 0);
}

// Each flag must be raised anew every step; the rooms sleep in the step after it stops.
TEST_F(ShipsWakingTest, AMissileOrATargetingShipKeepsTheRoomsAwake) {
  for (InstanceSlot flag : {iv::MissileClose, iv::TargetedByOtherShip}) {
    CInstance* ship = SettledShip();
    StepShip(ship);
    for (int i = 0; i < 3; ++i) {
      On(ship->id, flag) = 1;
      StepShip(ship);
      EXPECT_EQ(Sleeping(), 0);
      EXPECT_EQ(Real(ship, flag), 0);
    }
    StepShip(ship);
    EXPECT_EQ(Sleeping(), 4);
    Run(qsl_Script_DestroyShip, {ship->id});
  }
}

// Modules still to draw into the surfaces, or a hull still fading, keep the rooms awake.
TEST_F(ShipsWakingTest, ModulesStillToDrawKeepTheRoomsAwake) {
  CInstance* ship = SettledShip();
  StepShip(ship);
  On(ship->id, iv::ModulesOnSurface) = 2;
  StepShip(ship);
  EXPECT_EQ(Sleeping(), 0);
  On(ship->id, iv::ModulesOnSurface) = 5;
  StepShip(ship);
  EXPECT_EQ(Sleeping(), 4);
  On(ship->id, iv::ExteriorAlpha) = 0.5;
  StepShip(ship);
  EXPECT_EQ(Sleeping(), 0);
}

// Full opacity up to 60 % of the camera's surface range, none at the range; the distance is the
// sum of the two axes' distances.
TEST_F(ShipsWakingTest, TheShipFadesWithItsDistanceFromTheCamera) {
  CInstance* ship = SettledShip();
  On(oCamera, iv::SurfaceRange) = 10000;
  struct Case {
    double dx, dy, alpha, inRange;
  } cases[] = {{3000, 3000, 1, 1}, {4000, 4000, 0.5, 1}, {9999, 0, 0.00025, 1}, {5000, 5000, 0, 0}, {0, 20000, 0, 0}};
  for (const Case& c : cases) {
    On(oCamera, bv::x) = 100000 - c.dx;
    On(oCamera, bv::y) = 100000 + c.dy;
    StepShip(ship);
    EXPECT_EQ(Real(ship, iv::Distance), c.dx + c.dy);
    EXPECT_NEAR(Real(ship, iv::Alpha), c.alpha, 1e-9) << c.dx << "," << c.dy;
    EXPECT_EQ(Real(ship, iv::InSurfaceRange), c.inRange) << c.dx << "," << c.dy;
  }
}

// A breach reported before a step logs in the step after and the countdown is idle again.
TEST_F(ShipsWakingTest, TheBreachCountdown) {
  CInstance* ship = SettledShip();
  StepShip(ship);
  EXPECT_EQ(Real(ship, iv::FramesUntilBreachCheck), -1);
  On(ship->id, iv::FramesUntilBreachCheck) = 1;
  StepShip(ship);
  EXPECT_EQ(Real(ship, iv::FramesUntilBreachCheck), 0);
  StepShip(ship);
  EXPECT_EQ(Real(ship, iv::FramesUntilBreachCheck), -1);
  On(ship->id, iv::FramesUntilBreachCheck) = 3;
  StepShip(ship);
  EXPECT_EQ(Real(ship, iv::FramesUntilBreachCheck), 2);
}

}  // namespace ships_waking_local
