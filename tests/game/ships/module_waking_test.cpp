// A ship's sleepable modules wake by need and sleep again when the need ends: the pod close enough
// to collide (not when docked), a missile near, another ship targeting it, modules still to draw;
// the ship fades with its distance from the camera; and the breach check counts down. A room that
// wakes, whichever way, stands in its ship's frame at once.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

// A room sleeps only where its flag reads as true the way every truth does, above one half: a flag
// of 0.6 or 0.51 lets it sleep, 0.5 or 0.4 keeps it awake with the machines.
TEST_F(ShipsWakingTest, ARoomSleepsOnlyWhereItsFlagIsAboveOneHalf) {
  CInstance* ship = SettledShip();
  const double flags[4] = {0.6, 0.5, 0.51, 0.4};
  for (int c = 1; c <= 4; ++c) On(Cell(0, c)->id, iv::Deactivatable) = flags[c - 1];
  StepShip(ship);
  EXPECT_TRUE(Asleep(Cell(0, 1)));
  EXPECT_FALSE(Asleep(Cell(0, 2)));
  EXPECT_TRUE(Asleep(Cell(0, 3)));
  EXPECT_FALSE(Asleep(Cell(0, 4)));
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

// A room keeps the place it fell asleep at while its ship flies on. Each way of waking it puts it
// back aboard in that step, before any end step: drawing, a missile's blast or the pod meeting the
// hull read it there. Whole-ship sleep puts the bridge to sleep too, and only ReactivateShip wakes it.
TEST_F(ShipsWakingTest, ARoomWokenAnyWayStandsInItsShipsFrameAtOnce) {
  enum class Way { kPod, kMissile, kTargeted, kToDraw, kDamage, kSurfacesGivenBack, kSurfacesRedrawn, kShip, kShipThenDamage };
  struct Case {
    const char* way;
    Way how;
    bool wholeShip;  // the ship slept whole (DeactivateShip), not just its rooms
    std::vector<int> columns;
  } cases[] = {
      {"the pod close enough to collide", Way::kPod, false, {1, 2, 3, 4}},
      {"a missile near", Way::kMissile, false, {1, 2, 3, 4}},
      {"another ship targeting it", Way::kTargeted, false, {1, 2, 3, 4}},
      {"modules still to draw", Way::kToDraw, false, {1, 2, 3, 4}},
      {"damage waking every module", Way::kDamage, false, {1, 2, 3, 4}},
      {"the ship giving back its surfaces", Way::kSurfacesGivenBack, false, {1, 2, 3, 4}},
      {"the ship drawing its surfaces again", Way::kSurfacesRedrawn, false, {1, 2, 3, 4}},
      {"the whole ship waking", Way::kShip, true, {0}},
      {"damage to a whole ship that slept", Way::kShipThenDamage, true, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    CInstance* ship = SettledShip();
    StepShip(ship);
    ASSERT_EQ(Sleeping(), 4);
    if (c.wholeShip) {
      Run(qsl_Script_InitialiseContentsGrid, {}, ship);
      Run(qsl_Script_DeactivateShip, {ship->id});
    }
    // Far off and turned, as a ship is after flying a while with its rooms asleep.
    On(ship->id, bv::x) = 162000;
    On(ship->id, bv::y) = 140000;
    On(ship->id, iv::xReal) = 162000;
    On(ship->id, iv::yReal) = 140000;
    On(ship->id, iv::MyImageAngle) = 30;
    On(ship->id, bv::image_angle) = 30;
    Run(qsl_Script_UpdateAnchor, {}, ship);
    switch (c.how) {
      case Way::kPod: PodAt(162000, 140000); break;
      case Way::kMissile: On(ship->id, iv::MissileClose) = 1; break;
      case Way::kTargeted: On(ship->id, iv::TargetedByOtherShip) = 1; break;
      case Way::kToDraw: On(ship->id, iv::ModulesOnSurface) = 2; break;
      case Way::kDamage: Run(qsl_Script_ActivateMyModules, {}, ship); break;
      case Way::kSurfacesGivenBack: Run(qsl_Script_ShipFreeAllSurfaces, {ship->id}); break;
      case Way::kSurfacesRedrawn: Run(qsl_Script_ShipRedrawAllSurfaces, {ship->id}); break;
      case Way::kShip: Run(qsl_Script_ReactivateShip, {ship->id}); break;
      case Way::kShipThenDamage:
        Run(qsl_Script_ReactivateShip, {ship->id});
        Run(qsl_Script_ActivateMyModules, {}, ship);
        break;
    }
    // The needs are the ship's step's to act on.
    if (c.how <= Way::kToDraw) StepShip(ship);
    for (int column : c.columns) {
      CInstance* room = Cell(0, column);
      ASSERT_FALSE(Asleep(room)) << column;
      const Value fore = On(room->id, iv::Fore), starboard = On(room->id, iv::Starboard);
      const double x = Run(qsl_Script_GetX, {fore, starboard, ship->id}).Real();
      const double y = Run(qsl_Script_GetY, {fore, starboard, ship->id}).Real();
      EXPECT_NEAR(Real(room, bv::x), x, 0.01) << column;
      EXPECT_NEAR(Real(room, bv::y), y, 0.01) << column;
      EXPECT_NEAR(Real(room, iv::xReal), x, 0.01) << column;
      EXPECT_NEAR(Real(room, iv::yReal), y, 0.01) << column;
      EXPECT_NEAR(Real(room, bv::image_angle), std::fmod(30 + Real(room, iv::MyImageAngle), 360), 1e-6) << column;
    }
    Run(qsl_Script_DestroyShip, {ship->id});
  }
}

}  // namespace ships_waking_local
