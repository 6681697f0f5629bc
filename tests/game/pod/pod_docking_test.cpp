// Docking with an airlock and leaving it: on a generated ship of each faction the pod takes its
// seat facing the ship, opens its outline in both of the ship's grids and gives it back on leaving
// (the grids as they were), carries away what stands strictly inside its outline (guards in it
// knocked down) and leaves what stands on its boundary; the seat and outline for each way an
// airlock faces; the docked state's refuelling, healing, dropping and reasons to leave; and the
// launch speed and direction of undocking.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/startup/crash.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "object/instance.h"
#include "pod_fixture.h"
#include "room/motion_grid.h"

using namespace game;

namespace {

class PodDockingTest : public PodTest {
 protected:
  // A sum over every cell of both of the ship's grids, weighted by place.
  static uint64_t GridChecksum(CInstance* ship) {
    uint64_t sum = 0;
    for (InstanceSlot slot : {iv::CollisionGrid, iv::PathfindingGrid}) {
      CGrid* g = MotionGrid_Get(static_cast<int32_t>(On(ship->id, slot).Int()));
      if (!g) continue;
      for (int32_t i = 0; i < g->cellCount; ++i) sum = sum * 1000003u + static_cast<uint64_t>(g->cells[i] + 7) * (i + 1);
    }
    return sum;
  }
  static bool Free(CInstance* ship, InstanceSlot slot, double fore, double starboard) {
    CGrid* g = MotionGrid_Get(static_cast<int32_t>(On(ship->id, slot).Int()));
    const int32_t h = static_cast<int32_t>(std::floor((fore - g->left) / g->cellWidth));
    const int32_t v = static_cast<int32_t>(std::floor((starboard - g->top) / g->cellHeight));
    return g->Inside(h, v) && g->At(h, v) == 0;
  }
  // A dockable airlock of the ship that is no breach.
  CInstance* DockableAirlock(CInstance* ship) {
    for (CInstance* a : AirlocksOf(ship))
      if (On(a->id, iv::Dockable).Real() == 1 && On(a->id, iv::Breach).Real() == 0) return a;
    return nullptr;
  }
  // An airlock made aboard the ship at (fore, starboard), facing the way given.
  CInstance* AirlockAt(CInstance* ship, double fore, double starboard, double facing) {
    CInstance* airlock = Spawn(oAirlock, RoomX(ship, fore, starboard), RoomY(ship, fore, starboard));
    On(airlock->id, iv::Parent) = ship->id;
    On(airlock->id, iv::Fore) = fore;
    On(airlock->id, iv::Starboard) = starboard;
    On(airlock->id, iv::MyImageAngle) = facing;
    Run(qsl_Script_AddToParentsContents, {airlock->id});
    return airlock;
  }
  // A flying pod far from the ship, past its entering step.
  CInstance* FlyingPod() {
    CInstance* pod = NewPod(-90000, -90000);
    PodStep(pod, 2);
    return pod;
  }
  // A guard standing aboard the ship at (fore, starboard).
  CInstance* GuardAt(CInstance* ship, double fore, double starboard, const char* state = "Patrolling") {
    CInstance* guard = Make(oEnemy, static_cast<float>(RoomX(ship, fore, starboard)),
                            static_cast<float>(RoomY(ship, fore, starboard)));
    On(guard->id, iv::Parent) = ship->id;
    On(guard->id, iv::Fore) = fore;
    On(guard->id, iv::Starboard) = starboard;
    On(guard->id, iv::UseHandle) = oNoone;
    On(guard->id, iv::State) = state;
    On(guard->id, iv::NewState) = state;
    On(guard->id, iv::Conscious) = 1;
    Run(qsl_Script_AddToParentsContents, {guard->id});
    return guard;
  }
};

TEST_F(PodDockingTest, DockingAndLeavingAShipOfEachFaction) {
  for (int faction = 0; faction < 4; ++faction) {
    SCOPED_TRACE("faction " + std::to_string(faction));
    ForgetCalls();
    CInstance* ship = Ship(faction, 40 + faction);
    CInstance* airlock = DockableAirlock(ship);
    ASSERT_NE(airlock, nullptr);
    PlayerAboard(ship, 0, 0);
    On(camera_->id, iv::Object) = Global(gv::Player);
    const uint64_t before = GridChecksum(ship);
    CInstance* pod = FlyingPod();
    const Value id = pod->id;
    On(id, iv::Fuel) = 20;
    On(camera_->id, iv::ManualZoomMode) = 1;

    Run(qsl_Script_DockWithAirlock, {airlock->id}, pod);
    EXPECT_EQ(On(id, iv::NewState).Real(), 1);
    EXPECT_EQ(On(camera_->id, iv::ManualZoomMode).Real(), 0);  // docking ends a manual zoom
    EXPECT_EQ(On(id, iv::Parent), ship->id);
    EXPECT_EQ(On(id, iv::MyAirlock), airlock->id);
    const double facing = On(airlock->id, iv::MyImageAngle).Real();
    EXPECT_EQ(On(id, iv::MyImageAngle).Real(), std::fmod(facing + 180, 360));
    // The outline: 64 across the airlock's direction, 32 a grid step along it.
    const double alongFore = On(id, iv::ForeMost).Real() - On(id, iv::AftMost).Real();
    const double across = On(id, iv::StarboardMost).Real() - On(id, iv::PortMost).Real();
    const bool foreAft = facing == 0 || facing == 180;
    EXPECT_EQ(foreAft ? alongFore : across, 32 * On(id, iv::GridLength).Real());
    EXPECT_EQ(foreAft ? across : alongFore, 64);
    const double aft = On(id, iv::AftMost).Real(), fore = On(id, iv::ForeMost).Real();
    const double port = On(id, iv::PortMost).Real(), star = On(id, iv::StarboardMost).Real();
    EXPECT_NE(GridChecksum(ship), before);
    EXPECT_TRUE(Free(ship, iv::CollisionGrid, (aft + fore) / 2, (port + star) / 2));
    EXPECT_TRUE(Free(ship, iv::PathfindingGrid, (aft + fore) / 2, (port + star) / 2));
    EXPECT_EQ(On(Global(gv::Player), iv::Parent), ship->id);  // the character stays where it was

    // The flying state's last step, then the docked state's first.
    PodStep(pod, 2);
    EXPECT_EQ(On(id, iv::State).Real(), 1);
    EXPECT_EQ(On(id, iv::Fuel).Real(), 100);
    EXPECT_EQ(Animation(pod), "Dock");
    EXPECT_EQ(On(airlock->id, iv::DockedSignal).Real(), 1);

    // Strictly inside the outline leaves with the pod; on its boundary stays.
    CInstance* caught = GuardAt(ship, (aft + fore) / 2, (port + star) / 2);
    CInstance* down = GuardAt(ship, (aft + fore) / 2 + 1, (port + star) / 2, "Down");
    CInstance* edge = GuardAt(ship, aft, (port + star) / 2);
    On(id, iv::Leaving) = 1;
    PodStep(pod);
    EXPECT_EQ(On(id, iv::State).Real(), 0);
    EXPECT_EQ(On(id, iv::Parent), id);
    EXPECT_EQ(GridChecksum(ship), before);
    EXPECT_EQ(On(caught->id, iv::Parent), id);
    EXPECT_EQ(On(caught->id, iv::NewState).Text(), "Down");
    EXPECT_EQ(On(down->id, iv::Parent), id);
    // The guard already down is not knocked out again.
    EXPECT_EQ(On(down->id, iv::Conscious).Real(), 1);
    EXPECT_EQ(On(edge->id, iv::Parent), ship->id);
    EXPECT_EQ(On(id, iv::ContentsCount).Real(), 2);
    EXPECT_TRUE(Asleep(caught->id));
    EXPECT_EQ(On(id, iv::MatchTarget), ship->id);
    EXPECT_EQ(On(id, iv::SecondsUntilICanDockAgain).Real(), 1);
    EXPECT_NEAR(std::hypot(On(id, iv::xSpeed).Real(), On(id, iv::ySpeed).Real()), 500, 1e-3);
    std::vector<Value> members = Members(ship);
    for (const Value& m : members) EXPECT_NE(m, id);
    // Docking again hands what the pod carries to the ship, where it stands.
    PodStep(pod);
    const double caughtX = caught->x, caughtY = caught->y;
    Run(qsl_Script_DockWithAirlock, {airlock->id}, pod);
    EXPECT_EQ(On(id, iv::ContentsCount).Real(), 0);
    EXPECT_EQ(On(caught->id, iv::Parent), ship->id);
    EXPECT_NEAR(On(caught->id, iv::xReal).Real(), caughtX, 1e-3);
    EXPECT_NEAR(On(caught->id, iv::yReal).Real(), caughtY, 1e-3);
    EXPECT_TRUE(ContentsFaults(ship).empty()) << ContentsFaults(ship);
  }
}

TEST_F(PodDockingTest, TheSeatAndOutlineForEachWayAnAirlockFaces) {
  CInstance* ship = Ship(0, 7);
  Global(gv::Player) = oNoone;
  PlayerAboard(ship, 0, 0);
  On(camera_->id, iv::Object) = Global(gv::Player);
  // Docking offset 124 (the standard pod), docking distance 16: the seat 140 out, the outline
  // from 123 behind the seat to 37 beyond it.
  const struct {
    double facing;
    double seatFore, seatStarboard, aft, fore, port, star, podAngle;
  } cases[] = {
      {0, 240, 50, 117, 277, 18, 82, 180},
      {90, 100, -90, 68, 132, -127, 33, 270},
      {180, -40, 50, -77, 83, 18, 82, 0},
      {270, 100, 190, 68, 132, 67, 227, 90},
  };
  for (const auto& c : cases) {
    CInstance* airlock = AirlockAt(ship, 100, 50, c.facing);
    CInstance* pod = FlyingPod();
    const Value id = pod->id;
    Run(qsl_Script_DockWithAirlock, {airlock->id}, pod);
    const double got[] = {On(id, iv::Fore).Real(),    On(id, iv::Starboard).Real(),     On(id, iv::AftMost).Real(),
                          On(id, iv::ForeMost).Real(), On(id, iv::PortMost).Real(),     On(id, iv::StarboardMost).Real(),
                          On(id, iv::MyImageAngle).Real()};
    const double want[] = {c.seatFore, c.seatStarboard, c.aft, c.fore, c.port, c.star, c.podAngle};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], want[i]) << c.facing << " value " << i;
    On(id, iv::Leaving) = 1;
    PodStep(pod, 2);
  }
  // A ship turned to 350 with an airlock facing starboard: the pod's drawing angle is not wrapped.
  Run(qsl_Script_SetForeAndStarboardUnits, {350}, ship);
  On(ship->id, iv::MyImageAngle) = 350;
  CInstance* airlock = AirlockAt(ship, 100, 50, 270);
  CInstance* pod = FlyingPod();
  Run(qsl_Script_DockWithAirlock, {airlock->id}, pod);
  EXPECT_EQ(pod->image_angle, 440);
  // An airlock facing no side: reported, and the pod does not dock.
  CInstance* skew = AirlockAt(ship, 100, 50, 45);
  CInstance* other = FlyingPod();
  const uint64_t before = GridChecksum(ship);
  Run(qsl_Script_DockWithAirlock, {skew->id}, other);
  EXPECT_EQ(ReportsContaining("Airlock's angle doesn't seem valid - it's 45"), 1);
  EXPECT_EQ(On(other->id, iv::NewState).Real(), 0);
  EXPECT_EQ(On(other->id, iv::Parent), other->id);
  EXPECT_EQ(GridChecksum(ship), before);
}

TEST_F(PodDockingTest, TheSeatLiesOnThePodsOwnAxes) {
  CInstance* pod = NewPod();
  On(pod->id, iv::Fore) = 100;
  On(pod->id, iv::Starboard) = 50;
  On(pod->id, iv::MyImageAngle) = 0;
  On(pod->id, iv::SeatForeOffset) = 10;
  On(pod->id, iv::SeatStarboardOffset) = 4;
  EXPECT_NEAR(Run(qsl_Script_PlayerShipSeatFore, {}, pod).Real(), 110, 1e-9);
  EXPECT_NEAR(Run(qsl_Script_PlayerShipSeatStarboard, {}, pod).Real(), 54, 1e-9);
  On(pod->id, iv::MyImageAngle) = 90;
  EXPECT_NEAR(Run(qsl_Script_PlayerShipSeatFore, {}, pod).Real(), 104, 1e-9);
  EXPECT_NEAR(Run(qsl_Script_PlayerShipSeatStarboard, {}, pod).Real(), 40, 1e-9);
}

class PodDockedTest : public PodDockingTest {
 protected:
  PodDockedTest() {
    ship_ = Ship(1, 21);
    airlock_ = DockableAirlock(ship_);
    player_ = PlayerAboard(ship_, 0, 0);
    On(camera_->id, iv::Object) = player_->id;
    pod_ = FlyingPod();
    id_ = pod_->id;
  }
  // As the approach leaves it once the pod is clear of the ship: free to dock again.
  void Dock() {
    On(id_, iv::Leaving) = 0;
    Run(qsl_Script_DockWithAirlock, {airlock_->id}, pod_);
    PodStep(pod_, 2);
  }
  CInstance *ship_, *airlock_, *player_, *pod_;
  Value id_;
};

TEST_F(PodDockedTest, ThePodPlaysItsDockingAnimationByItsFuel) {
  On(id_, iv::EmergencyFuel) = 1;
  Dock();
  EXPECT_EQ(Animation(pod_), "DamagedDock");
  EXPECT_EQ(On(id_, iv::AnimationLoops).Real(), 0);
  EXPECT_EQ(pod_->depth, 5);
}

TEST_F(PodDockedTest, AWholeUnitOfDamageThrowsThePodOff) {
  const struct {
    double signal, godMode;
    bool thrown;
  } cases[] = {{0.6, 0, false}, {1, 0, true}, {1, 1, false}};
  for (const auto& c : cases) {
    Dock();
    ASSERT_EQ(On(id_, iv::State).Real(), 1);
    Global(gv::GodMode) = c.godMode;
    On(id_, iv::DamageSignal) = c.signal;
    PodStep(pod_);
    EXPECT_EQ(On(id_, iv::State).Real(), c.thrown ? 0 : 1) << c.signal;
    if (c.thrown) {
      EXPECT_NEAR(std::hypot(On(id_, iv::xSpeed).Real(), On(id_, iv::ySpeed).Real()), 3000, 1e-3);
    }
    On(id_, iv::DamageSignal) = 0;
    Global(gv::GodMode) = 0;
    if (!c.thrown) {
      On(id_, iv::Leaving) = 1;
      PodStep(pod_);
    }
    PodStep(pod_, 70);  // past the second before it may dock again
  }
}

TEST_F(PodDockedTest, ThePlayerComingWithinReachIsHealedAndDropsWhatItCarriesOnce) {
  Dock();
  On(player_->id, iv::State) = "Carrying";
  On(player_->id, iv::Bleeding) = 1;
  auto playerAt = [&](double distance) {
    player_->x = static_cast<float>(pod_->x + distance);
    player_->y = pod_->y;
  };
  // A body in the player's arms before every step; a drop lets go of it.
  CInstance* body = Spawn(oEnemy);  // a guard made by its creation
  const double path[] = {150, 100, 90, 150, 112};
  const size_t drops[] = {0, 1, 1, 1, 2};
  size_t dropped = 0;
  for (size_t i = 0; i < std::size(path); ++i) {
    playerAt(path[i]);
    On(player_->id, iv::CarriedObject) = body->id;
    On(body->id, iv::Carrier) = player_->id;
    PodStep(pod_);
    if (On(player_->id, iv::CarriedObject).Real() == oNoone) {
      ++dropped;
      EXPECT_EQ(On(body->id, iv::Carrier).Real(), oNoone) << path[i];
    }
    EXPECT_EQ(dropped, drops[i]) << path[i];
    EXPECT_EQ(On(id_, iv::PlayerDistance).Real(), path[i]);
  }
  EXPECT_EQ(On(id_, iv::State).Real(), 1);
}

TEST_F(PodDockedTest, ThePodLeavesWhenThePlayerIsNoLongerAboardOutsidePracticeMode) {
  for (bool practice : {false, true}) {
    Dock();
    Practising(practice);
    CInstance* other = Ship(2, 22);
    On(player_->id, iv::Parent) = other->id;
    PodStep(pod_);
    EXPECT_EQ(On(id_, iv::State).Real(), practice ? 1 : 0) << practice;
    On(player_->id, iv::Parent) = ship_->id;
    if (practice) {
      // Its airlock gone, a pod leaves even in practice mode.
      On(id_, iv::MyAirlock) = oNoone;
      PodStep(pod_);
      EXPECT_EQ(On(id_, iv::State).Real(), 0);
    }
    EXPECT_EQ(LogLines("RemoveFromContentsTooMuch").empty(), false);
    PodStep(pod_, 70);
    Practising(false);
  }
}

TEST_F(PodDockedTest, UndockingLaunchesBackwardsRelativeToTheShip) {
  const struct {
    double speed, angle, shipX;
    int args;
    double state;
  } cases[] = {{500, 0, 0, 2, 0}, {500, 30, 0, 2, 0}, {500, 0, 100, 2, 0}, {0, 0, 0, 3, 1}};
  for (const auto& c : cases) {
    Dock();
    On(ship_->id, iv::xSpeed) = c.shipX;
    On(ship_->id, iv::ySpeed) = 0;
    On(id_, iv::SecondsUntilICanDockAgain) = -4;
    const double facing = pod_->image_angle;
    if (c.args == 2) Run(qsl_Script_UndockAtSpeedAndAngle, {c.speed, c.angle}, pod_);
    else Run(qsl_Script_UndockAtSpeedAndAngle, {c.speed, c.angle, 1}, pod_);
    const double direction = (facing + 180 + c.angle) * M_PI / 180;
    EXPECT_NEAR(On(id_, iv::xSpeed).Real(), c.speed * std::cos(direction) + c.shipX, 1e-3) << c.angle;
    EXPECT_NEAR(On(id_, iv::ySpeed).Real(), -c.speed * std::sin(direction), 1e-3) << c.angle;
    EXPECT_EQ(On(id_, iv::NewState).Real(), c.state);
    EXPECT_EQ(On(id_, iv::SecondsUntilICanDockAgain).Real(), c.args == 2 ? 1 : -4);
    On(ship_->id, iv::xSpeed) = 0;
    if (c.args == 3) {
      On(id_, iv::NewState) = 0;
      On(id_, iv::State) = 0;
    }
    PodStep(pod_, 70);
  }
  // Without a parent nothing happens, not even the request to leave.
  On(id_, iv::Leaving) = 0;
  Run(qsl_Script_UndockAtSpeedAndAngle, {500, 0}, pod_);
  EXPECT_EQ(On(id_, iv::Leaving).Real(), 0);
}


// An undock with no player character about is reported at each of its four checks (before the
// ship's contents are touched, after the big ship's, after all, at the end).
TEST_F(PodDockedTest, AnUndockWithoutThePlayerReportsEachCheck) {
  Dock();
  const Value player = Global(gv::Player);
  Global(gv::Player) = oNoone;
  const long long before = Crash_ReportCount();
  Run(qsl_Script_UndockAtSpeedAndAngle, {500, 0}, pod_);
  Global(gv::Player) = player;
  EXPECT_EQ(Crash_ReportCount() - before, 4);
}

// Leaving a breach closes the door of its module on the side it faces: aft at 180, starboard at
// 270, fore at 0, port at 90; no other door, and a built airlock closes none.
TEST_F(PodDockedTest, LeavingABreachClosesTheDoorOnTheSideItFaces) {
  std::vector<CInstance*> doors;
  for (const Value& id : Members(ship_)) {
    CInstance* d = Lookup(id);
    if (d && d->object_index == oDoor && doors.size() < 4) doors.push_back(d);
  }
  ASSERT_EQ(doors.size(), 4u) << "the ship has too few doors";
  const InstanceSlot sides[] = {iv::AftDoor, iv::StarboardDoor, iv::ForeDoor, iv::PortDoor};
  for (int i = 0; i < 4; ++i) On(airlock_->id, sides[i]) = doors[i]->id;
  const struct {
    double breach, angle;
    int closed;  // index into doors, -1 for none
  } cases[] = {{1, 180, 0}, {1, 270, 1}, {1, 0, 2}, {1, 90, 3}, {1, 45, -1}, {0, 180, -1}};
  for (const auto& c : cases) {
    Dock();
    for (CInstance* d : doors)
      if (!(On(d->id, iv::Open).Real() > 0.5)) Run(qsl_Script_ToggleDoor, {d->id});
    On(airlock_->id, iv::Breach) = c.breach;
    On(airlock_->id, iv::MyImageAngle) = c.angle;
    Run(qsl_Script_UndockAtSpeedAndAngle, {500, 0}, pod_);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(On(doors[i]->id, iv::Open).Real() > 0.5, i != c.closed) << c.breach << " " << c.angle << " door " << i;
    On(airlock_->id, iv::Breach) = 0;
    PodStep(pod_, 70);
  }
}

}  // namespace
