// The autopilot: courses set, replaced and cancelled with one marker at a time, and its step:
// arrival at the arrival distance, braking at the stopping distance whatever the step rate, the
// thrust split when the velocity points away, a tracked instance still moving, stopped time, a
// vanished marker, no thrust at all, and the camera asked to follow only the instance the player
// controls.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/flight_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/ships/ships_fixture.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "support/game_host.h"

using namespace game;

namespace autopilot_local {

class AutopilotTest : public ShipsTest {
 protected:
  AutopilotTest() {
    Global(gv::TimeScale) = 1;
    On(oCamera, iv::ZoomPriority) = 0;
    On(oCamera, iv::AutopilotZoomPriority) = 5;
    flier_ = Make(oPlayerShip, 1000, 1000);
    On(flier_->id, iv::Parent) = flier_->id;
    On(flier_->id, iv::xSpeed) = 0;
    On(flier_->id, iv::ySpeed) = 0;
    On(flier_->id, iv::MaxThrust) = 100;
    Run(qsl_Script_AutopilotInitialise, {}, flier_);
  }
  void To(double x, double y) { Run(qsl_Script_AutopilotTo, {x, y}, flier_); }
  void Step(double arrival = 128) { Run(qsl_Script_AutopilotStep, {arrival}, flier_); }
  CInstance* Marker() const { return InstanceFor(Real(flier_, iv::MyDestination)); }
  static CInstance* InstanceFor(double id);
  double Get(InstanceSlot slot) const { return Real(flier_, slot); }
  void Set(InstanceSlot slot, double v) { On(flier_->id, slot) = v; }

  CInstance* flier_;
};

CInstance* AutopilotTest::InstanceFor(double id) {
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id));
  return Alive(in) ? in : nullptr;
}

int LiveOfObject(int32_t object) {
  int count = 0;
  for (int32_t i = 100001; i <= GameHost::Current()->LastId(); ++i) {
    CInstance* in = InstanceTable_Lookup(i);
    if (in && in->object_index == object && !in->marked) ++count;
  }
  return count;
}

TEST_F(AutopilotTest, InitialisingLeavesTheInstanceIdleWithItsSpeedRemembered) {
  Set(iv::Arrived, 1);
  Set(iv::HeadingToStation, 1);
  Set(iv::xSpeed, 12);
  Set(iv::ySpeed, -3);
  Run(qsl_Script_AutopilotInitialise, {}, flier_);
  EXPECT_EQ(Get(iv::Autopilot), 0);
  EXPECT_EQ(Get(iv::MyDestination), oNoone);
  EXPECT_EQ(Get(iv::DestinationObject), oNoone);
  EXPECT_EQ(Get(iv::DestinationDistance), -1);
  EXPECT_EQ(Get(iv::AutopilotMode), 0);
  EXPECT_EQ(Get(iv::LastxSpeed), 12);
  EXPECT_EQ(Get(iv::LastySpeed), -3);
  EXPECT_EQ(Get(iv::Arrived), 1);
  EXPECT_EQ(Get(iv::HeadingToStation), 1);
}

TEST_F(AutopilotTest, ANewCourseReplacesTheRunningJourneyAndItsMarker) {
  To(5000, 1000);
  CInstance* first = Marker();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Real(first, iv::Ship), flier_->id);
  EXPECT_EQ(Real(first, iv::TrackingObject), oNoone);
  Step();
  EXPECT_GT(Get(iv::DestinationDistance), 0);
  Set(iv::Arrived, 1);
  To(1000, 9000);
  CInstance* second = Marker();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(Alive(first));
  EXPECT_EQ(second->x, 1000);
  EXPECT_EQ(second->y, 9000);
  EXPECT_EQ(Get(iv::Autopilot), 1);
  EXPECT_EQ(Get(iv::Arrived), 0);
  EXPECT_EQ(Get(iv::DestinationObject), oNoone);
  EXPECT_EQ(Get(iv::DestinationDistance), -1);
  EXPECT_EQ(LiveOfObject(oDestination), 1);
}

TEST_F(AutopilotTest, ACourseForAStationRemembersTheStation) {
  CInstance* station = Make(oStation, 7000, 3000);
  Run(qsl_Script_SetCourseForStation, {station->id}, flier_);
  EXPECT_EQ(Get(iv::DestinationObject), station->id);
  EXPECT_EQ(Get(iv::HeadingToStation), 1);
  EXPECT_EQ(Get(iv::Autopilot), 1);
  ASSERT_NE(Marker(), nullptr);
  EXPECT_EQ(Marker()->x, 7000);
  EXPECT_EQ(Marker()->y, 3000);
}

TEST_F(AutopilotTest, ACourseToAnObjectTracksIt) {
  CInstance* other = Make(oPlayerShip, 4000, 1000);
  Set(iv::HeadingToStation, 0);
  Run(qsl_Script_AutopilotToObject, {other->id}, flier_);
  ASSERT_NE(Marker(), nullptr);
  EXPECT_EQ(Real(Marker(), iv::TrackingObject), other->id);
  EXPECT_EQ(Real(Marker(), iv::Ship), flier_->id);
  EXPECT_EQ(Get(iv::DestinationObject), other->id);
  EXPECT_EQ(Get(iv::HeadingToStation), 0);
}

// Cancelling leaves the heading flag and the last thrust and wanted velocity; idle, it destroys
// nothing.
TEST_F(AutopilotTest, CancellingEndsTheJourneyAndKeepsTheLastThrust) {
  CInstance* station = Make(oStation, 7000, 1000);
  Run(qsl_Script_SetCourseForStation, {station->id}, flier_);
  Step();
  const double xThrust = Get(iv::xThrust), wanted = Get(iv::xSpeedDesired);
  CInstance* marker = Marker();
  Run(qsl_Script_CancelAutopilot, {}, flier_);
  EXPECT_FALSE(Alive(marker));
  EXPECT_EQ(Get(iv::Autopilot), 0);
  EXPECT_EQ(Get(iv::Arrived), 0);
  EXPECT_EQ(Get(iv::DestinationDistance), -1);
  EXPECT_EQ(Get(iv::DestinationObject), oNoone);
  EXPECT_EQ(Get(iv::HeadingToStation), 1);
  EXPECT_EQ(Get(iv::xThrust), xThrust);
  EXPECT_EQ(Get(iv::xSpeedDesired), wanted);
  Run(qsl_Script_CancelAutopilot, {}, flier_);
  EXPECT_EQ(Get(iv::Autopilot), 0);
  EXPECT_EQ(Run(qsl_Script_AutopilotControls, {}, flier_).Real(), 0);
  EXPECT_EQ(Get(iv::AutopilotMode), 0);
}

TEST_F(AutopilotTest, ZoomedOutFarEnoughOnlyBeyondFourAndAHalf) {
  struct Case {
    double power, expected;
  } cases[] = {{4.5, 0}, {4.4, 0}, {4.51, 1}, {6, 1}};
  for (const Case& c : cases) {
    On(oCamera, iv::ViewSizePower) = c.power;
    EXPECT_EQ(Run(qsl_Script_ZoomedOutFarEnoughForAutopilot).Real(), c.expected) << c.power;
  }
}

// The test is "not beyond": exactly at the arrival distance the journey ends.
TEST_F(AutopilotTest, ArrivalAtTheArrivalDistance) {
  struct Case {
    double distance, arrival;
    bool arrives;
  } cases[] = {{128, 128, true}, {129, 128, false}, {0, 128, true}, {64, 64, true}, {65, 64, false}};
  for (const Case& c : cases) {
    To(1000 + c.distance, 1000);
    Set(iv::xThrust, 7);
    Set(iv::yThrust, 7);
    CInstance* marker = Marker();
    Step(c.arrival);
    if (c.arrives) {
      EXPECT_EQ(Get(iv::Autopilot), 0) << c.distance;
      EXPECT_EQ(Get(iv::Arrived), 1) << c.distance;
      EXPECT_FALSE(Alive(marker)) << c.distance;
      EXPECT_EQ(Get(iv::MyDestination), oNoone);
      EXPECT_EQ(Get(iv::DestinationDistance), -1);
      EXPECT_EQ(Get(iv::xThrust), 0);
      EXPECT_EQ(Get(iv::yThrust), 0);
      const double half = 100.0 / 60 / 2;
      EXPECT_LE(std::abs(Get(iv::xSpeedDesired)), half);
      EXPECT_LE(std::abs(Get(iv::ySpeedDesired)), half);
      // Further steps do nothing until a new course.
      Set(iv::xSpeedDesired, 3);
      Step(c.arrival);
      EXPECT_EQ(Get(iv::xSpeedDesired), 3);
    } else {
      EXPECT_EQ(Get(iv::Autopilot), 1) << c.distance;
      EXPECT_EQ(Get(iv::Arrived), 0) << c.distance;
      EXPECT_TRUE(Alive(marker)) << c.distance;
      EXPECT_EQ(Get(iv::DestinationDistance), c.distance);
    }
  }
}

// Speed squared over twice the thrust, whatever the step rate.
TEST_F(AutopilotTest, StoppingDistanceIsTheSameAtEveryStepRate) {
  for (double rate : {15.0, 30.0, 60.0, 144.0, 240.0}) {
    host_.SetRoomSpeed(rate);
    Set(iv::xSpeed, 400);
    Set(iv::ySpeed, 0);
    To(100000, 1000);
    Step();
    EXPECT_NEAR(Get(iv::StoppingDistance), 800, 1e-9) << rate;
  }
}

// At 60 steps a second the brake test compares what is left after one more step at the ideal
// speed with the stopping distance.
TEST_F(AutopilotTest, BrakingStartsWhenOneMoreStepWouldLeaveTooLittleRoom) {
  const double oneStep = (400 + 100.0 / 60) / 60;
  struct Case {
    double distance, xThrust;
  } cases[] = {{800 + oneStep - 0.5, -100}, {800 + oneStep + 0.5, 100}, {300, -100}, {5000, 100}};
  for (const Case& c : cases) {
    Set(iv::xSpeed, 400);
    Set(iv::ySpeed, 0);
    To(1000 + c.distance, 1000);
    Step();
    EXPECT_NEAR(Get(iv::xThrust), c.xThrust, 1e-3) << c.distance;
    EXPECT_NEAR(Get(iv::yThrust), 0, 1e-3) << c.distance;
    EXPECT_NEAR(Get(iv::xSpeedDesired), 400 + c.xThrust / 60, 1e-3) << c.distance;
    EXPECT_EQ(Get(iv::StopDirection), 180);
  }
}

// At rest the velocity's direction is 0: a marker more than 90 degrees from it puts part of the
// thrust toward 180 degrees.
TEST_F(AutopilotTest, AtRestTheThrustSplitFollowsTheAngleFromZero) {
  const double h = std::sqrt(0.5) * 50;
  struct Case {
    double direction, xThrust, yThrust;
  } cases[] = {
      {0, 100, 0}, {90, 0, -100}, {135, -50 - h, -h}, {180, -100, 0}, {270, 0, 100},
  };
  for (const Case& c : cases) {
    Set(iv::xSpeed, 0);
    Set(iv::ySpeed, 0);
    const double rad = c.direction * M_PI / 180;
    To(1000 + std::round(std::cos(rad) * 20000), 1000 - std::round(std::sin(rad) * 20000));
    Step();
    EXPECT_EQ(Get(iv::StoppingDistance), 0) << c.direction;
    EXPECT_NEAR(Get(iv::xThrust), c.xThrust, 0.01) << c.direction;
    EXPECT_NEAR(Get(iv::yThrust), c.yThrust, 0.01) << c.direction;
    EXPECT_NEAR(std::hypot(Get(iv::xThrust), Get(iv::yThrust)), c.direction == 135 ? 92.39 : 100, 0.01);
  }
}

// A tracked ship still moving faster than 100 keeps the journey and the previous thrust.
TEST_F(AutopilotTest, ATrackedInstanceStillMovingIsWaitedFor) {
  struct Case {
    double speed;
    bool arrives;
  } cases[] = {{150, false}, {100, true}, {50, true}};
  for (const Case& c : cases) {
    CInstance* other = Make(oPlayerShip, 1100, 1000);
    On(other->id, iv::xSpeed) = c.speed;
    On(other->id, iv::ySpeed) = 0;
    Run(qsl_Script_AutopilotToObject, {other->id}, flier_);
    Set(iv::xThrust, 7);
    Set(iv::xSpeedDesired, 9);
    Step();
    EXPECT_EQ(Get(iv::Autopilot), c.arrives ? 0 : 1) << c.speed;
    EXPECT_EQ(Get(iv::xThrust), c.arrives ? 0 : 7) << c.speed;
    if (!c.arrives) {
      EXPECT_EQ(Get(iv::xSpeedDesired), 9);
    }
  }
  // A tracked station never counts as moving.
  CInstance* station = Make(oStation, 1100, 1000);
  On(station->id, iv::xSpeed) = 500;
  Run(qsl_Script_AutopilotToObject, {station->id}, flier_);
  Step();
  EXPECT_EQ(Get(iv::Autopilot), 0);
}

TEST_F(AutopilotTest, NothingHappensWithoutTimeOrMarker) {
  To(9000, 1000);
  Global(gv::TimeScale) = 0;
  Step();
  EXPECT_EQ(Get(iv::DestinationDistance), -1);
  Global(gv::TimeScale) = 1;
  Run(qsl_Script_DestroyInstance, {}, Marker());
  Set(iv::xSpeedDesired, 5);
  Step();
  EXPECT_EQ(Get(iv::DestinationDistance), -1);
  EXPECT_EQ(Get(iv::Autopilot), 1);
  EXPECT_EQ(Get(iv::xSpeedDesired), 5);
}

// With no thrust the instance drifts: the wanted velocity is its own, and nothing that reaches a
// position is not a number.
TEST_F(AutopilotTest, WithoutThrustTheInstanceDrifts) {
  Set(iv::MaxThrust, 0);
  for (double speed : {0.0, 400.0}) {
    Set(iv::xSpeed, speed);
    Set(iv::ySpeed, 0);
    To(50000, 1000);
    Step();
    EXPECT_EQ(Get(iv::xThrust), 0) << speed;
    EXPECT_EQ(Get(iv::yThrust), 0) << speed;
    EXPECT_EQ(Get(iv::xSpeedDesired), speed);
    EXPECT_EQ(Get(iv::ySpeedDesired), 0);
  }
  To(1050, 1000);
  Step();
  EXPECT_EQ(Get(iv::Arrived), 1);
  EXPECT_EQ(Get(iv::xSpeedDesired), 0);
  EXPECT_EQ(Get(iv::ySpeedDesired), 0);
}

// Flown as the pod applies it (the thrust added to the velocity, the velocity to the position),
// a journey from rest ends at the marker and at a crawl, whatever the step rate.
TEST_F(AutopilotTest, AJourneyFromRestStopsAtTheMarkerAtEveryStepRate) {
  for (double rate : {30.0, 60.0, 144.0}) {
    host_.SetRoomSpeed(rate);
    On(flier_->id, bv::x) = 1000;
    On(flier_->id, bv::y) = 1000;
    Set(iv::xSpeed, 0);
    Set(iv::ySpeed, 0);
    Set(iv::MaxThrust, 1000);
    To(41000, 1000);
    double furthest = 0;
    int steps = 0;
    for (; steps < 100000 && Get(iv::Autopilot) == 1; ++steps) {
      Step();
      Set(iv::xSpeed, Get(iv::xSpeed) + Get(iv::xThrust) / rate);
      Set(iv::ySpeed, Get(iv::ySpeed) + Get(iv::yThrust) / rate);
      On(flier_->id, bv::x) = Real(flier_, bv::x) + Get(iv::xSpeed) / rate;
      On(flier_->id, bv::y) = Real(flier_, bv::y) + Get(iv::ySpeed) / rate;
      furthest = std::max(furthest, Real(flier_, bv::x));
    }
    EXPECT_EQ(Get(iv::Arrived), 1) << rate;
    EXPECT_NEAR(Real(flier_, bv::x), 41000, 128) << rate;
    EXPECT_LT(furthest, 41000 + 128) << rate;
    // It arrives at a speed it could still stop from about within the arrival distance.
    EXPECT_LT(Get(iv::xSpeed) * Get(iv::xSpeed) / (2 * 1000), 2 * 128) << rate;
    // Without overshoot the journey takes about twice the time to half way: 2 x sqrt(20000 / 500).
    EXPECT_LT(steps / rate, 12.65 * 1.5) << rate;
  }
}

TEST_F(AutopilotTest, TheCameraFollowsOnlyTheInstanceThePlayerControls) {
  To(20000, 1000);
  Step();
  EXPECT_EQ(Real(camera_, iv::ZoomPriority), 0);
  CInstance* player = Make(oPlayer, 0, 0);
  Global(gv::Player) = player->id;
  On(player->id, iv::Controlling) = flier_->id;
  Step();
  EXPECT_EQ(Real(camera_, iv::ZoomPriority), 5);
  // Also in the arriving step, before the arrival.
  On(oCamera, iv::ZoomPriority) = 0;
  To(1100, 1000);
  Step();
  EXPECT_EQ(Get(iv::Arrived), 1);
  EXPECT_EQ(Real(camera_, iv::ZoomPriority), 5);
}

}  // namespace autopilot_local

namespace autopilot_local {

// Without a click nothing is set: no station gives oNoone, a station under the cursor (within 80
// screen pixels) or beyond it is only returned.
TEST_F(AutopilotTest, TheStationUnderTheCursorIsOnlyReturnedWithoutAClick) {
  CInstance* cursor = Make(oCursor, 5000, 5000);
  On(oGalaxy, iv::StationCount) = 0;
  EXPECT_EQ(Run(qsl_Script_BigShipAutopilot, {}, flier_).Real(), oNoone);
  CInstance* station = Make(oStation, 5050, 5000);
  On(station->id, iv::FactionIndex) = 1;
  On(oGalaxy, iv::Stations)[0] = station->id;
  On(oGalaxy, iv::StationCount) = 1;
  On(oCamera, iv::CurrentZoom) = 1;
  for (double x : {5050.0, 5200.0}) {
    On(cursor->id, bv::x) = x - 50;
    EXPECT_EQ(Run(qsl_Script_BigShipAutopilot, {}, flier_).Real(), station->id);
    EXPECT_EQ(Get(iv::Autopilot), 0);
    EXPECT_EQ(Marker(), nullptr);
  }
}

// A click within 80 screen pixels of a station: a ship not yet cleared of its crew is told to
// neutralise it before docking at a station of the player's faction; otherwise it sets course for a
// station of its own faction or the player's, flying as "PlayerAutopilot", and is refused any other.
// Whatever happens, the station under the cursor is the answer.
TEST_F(AutopilotTest, AClickOnAStationSetsCourseWhereTheShipMayDock) {
  CInstance* cursor = Make(oCursor, 0, 0);
  // The menu click alone, on the left mouse button, as every control query sees it.
  On(controls_->id, iv::ControlCount) = 1;
  On(controls_->id, iv::MenuClick) = 0;
  On(controls_->id, iv::KeyboardButton)[0] = -1;
  On(controls_->id, iv::MouseButton)[0] = -1;
  On(controls_->id, iv::ControlBeingConfigured) = -1;
  Global(gv::PlayerFactionIndex) = 4;
  On(oCamera, iv::CurrentZoom) = 2;
  CInstance* ship = NewShip(2, 2);
  On(ship->id, iv::FactionIndex) = 2;
  const char* const kUncleared = "All crew need to be neutralised before docking with a friendly station";
  const char* const kUnfriendly = "Cannot dock with an unfriendly station";
  struct Case {
    double faction, secured, offset;
    bool click;
    const char* update;
    bool course;
  } cases[] = {
      {4, 0, 0, true, kUncleared, false},  {4, 1, 0, true, "", true},    {2, 0, 0, true, "", true},
      {2, 1, 0, true, "", true},           {3, 1, 0, true, kUnfriendly, false},
      {2, 0, 39.5, true, "", true},        {2, 0, 40, true, "", false},  // 79 and 80 screen pixels away
      {2, 0, 0, false, "", false},         {3, 1, 0, false, "", false},  // no click: nothing said or set
  };
  double x = 5000;
  for (const Case& c : cases) {
    CInstance* station = Make(oStation, static_cast<float>(x), 5000);
    On(station->id, iv::FactionIndex) = c.faction;
    On(oGalaxy, iv::Stations)[0] = station->id;
    On(oGalaxy, iv::StationCount) = 1;
    On(cursor->id, bv::x) = x + c.offset;
    On(cursor->id, bv::y) = 5000;
    x += 100000;
    On(ship->id, iv::Secured) = c.secured;
    On(ship->id, iv::Intent) = "Patrol";
    On(menu_->id, iv::UpdateText) = "";
    // A new step: the click is worked out afresh.
    On(controls_->id, iv::ControlsPressed)[0] = -1;
    if (c.click) host_.MouseDown(1);
    host_.StartInputStep();
    EXPECT_EQ(Run(qsl_Script_BigShipAutopilot, {}, ship).Real(), station->id) << c.faction << " " << c.offset;
    if (c.click) host_.MouseUp(1);
    host_.StartInputStep();
    EXPECT_EQ(On(menu_->id, iv::UpdateText).Text(), c.update) << c.faction << " " << c.secured;
    EXPECT_EQ(Real(ship, iv::Autopilot), c.course ? 1 : 0) << c.faction << " " << c.secured << " " << c.offset;
    EXPECT_EQ(Real(ship, iv::DestinationObject), c.course ? station->id : oNoone) << c.faction << " " << c.offset;
    EXPECT_EQ(On(ship->id, iv::Intent).Text(), c.course ? "PlayerAutopilot" : "Patrol") << c.faction;
    Run(qsl_Script_CancelAutopilot, {}, ship);
    On(ship->id, iv::DestinationObject) = oNoone;
  }
}

}  // namespace autopilot_local
