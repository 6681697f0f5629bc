// The airlock approach: the pod takes over within its dock range of the docking point in front of
// an airlock, blends its velocity onto the point at the approach speed (capped so as not to
// overshoot), docks half a game second later or at once within 8 pixels; it turns its nose to the
// airlock within 1000 pixels and gives the airlock up beyond 2000; the pilot's cursor switches it
// to another airlock; and it refuses to dock for a pilot who is not aboard the airlock's ship.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "object/instance.h"
#include "pod_fixture.h"

using namespace game;

namespace {

class PodApproachTest : public PodTest {
 protected:
  PodApproachTest() {
    ship_ = Ship(0, 31);
    for (CInstance* a : AirlocksOf(ship_))
      if (On(a->id, iv::Dockable).Real() == 1 && On(a->id, iv::Breach).Real() == 0) airlock_ = a;
    pod_ = NewPod(-90000, 0);
    id_ = pod_->id;
    pilot_ = Pilot(pod_);
    PodStep(pod_, 2);
    // A pod whose docking port lies 100 from its centre: the dock range is 130.
    On(id_, iv::DockingOffset) = 100;
  }
  // The docking point of the airlock, and a point `out` beyond it along the airlock's facing.
  double Facing() const { return airlock_->image_angle * M_PI / 180; }
  double PointX(double out) const { return airlock_->x + (164 + out) * std::cos(Facing()); }
  double PointY(double out) const { return airlock_->y - (164 + out) * std::sin(Facing()); }
  // The pod at rest `out` beyond the docking point, facing the airlock, its airlock chosen.
  void PodAt(double out) {
    pod_->x = static_cast<float>(PointX(out));
    pod_->y = static_cast<float>(PointY(out));
    On(id_, iv::xReal) = pod_->x;
    On(id_, iv::yReal) = pod_->y;
    On(id_, iv::xSpeed) = 0;
    On(id_, iv::ySpeed) = 0;
    On(id_, iv::MyAirlock) = airlock_->id;
    On(id_, iv::MyImageAngle) = airlock_->image_angle + 180;
    On(id_, iv::DontStraightenSignal) = 1;
  }
  void Step() {
    host_.KeyUp(kThrustKey);
    InputStep();
    RunEvent(pod_, 3, 0);
  }
  double Get(InstanceSlot slot) const { return On(id_, slot).Real(); }
  CInstance *ship_, *airlock_ = nullptr, *pod_, *pilot_;
  Value id_;
};

TEST_F(PodApproachTest, ThePodTakesOverWithinItsDockRangeAndDocksHalfASecondLater) {
  ASSERT_NE(airlock_, nullptr);
  PodAt(131);
  Step();
  EXPECT_EQ(Get(iv::PreviousAutodocking), 0);
  EXPECT_EQ(Get(iv::AutoDockFailSafeTimer), 0.5);
  EXPECT_EQ(Get(iv::xSpeed), 0);
  PodAt(129);
  Step();
  EXPECT_EQ(Get(iv::PreviousAutodocking), 1);
  EXPECT_NEAR(Get(iv::AutoDockFailSafeTimer), 0.5 - 1.0 / 60, 1e-12);
  EXPECT_EQ(Get(iv::NewState), 0);
  // The timer run out: the pod docks in this step.
  PodAt(100);
  On(id_, iv::AutoDockFailSafeTimer) = 0;
  Step();
  EXPECT_EQ(Get(iv::NewState), 1);
}

TEST_F(PodApproachTest, WithinTheClampRangeThePodDocksAtOnce) {
  PodAt(7);
  On(id_, iv::AutoDockFailSafeTimer) = 0.5;
  Step();
  EXPECT_EQ(Get(iv::NewState), 1);
  EXPECT_EQ(On(id_, iv::Parent), ship_->id);
}

TEST_F(PodApproachTest, TheVelocityIsBlendedOntoTheDockingPoint) {
  const struct {
    double out, speed;  // the speed of the pod after the step, from rest
  } cases[] = {
      // Halfway in: half of 3500 toward the point.
      {65, 0.5 * 3500},
      // 10 to go: 1385 a second would overshoot within the step, so 600, blended by 120/130.
      {10, 600.0 * 120 / 130},
  };
  for (const auto& c : cases) {
    PodAt(c.out);
    Step();
    EXPECT_NEAR(std::hypot(Get(iv::xSpeed), Get(iv::ySpeed)), c.speed, 1e-2) << c.out;
    // Toward the docking point: against the airlock's facing.
    const double along = Get(iv::xSpeed) * std::cos(Facing()) - Get(iv::ySpeed) * std::sin(Facing());
    EXPECT_NEAR(along, -c.speed, 1e-2) << c.out;
  }
}

TEST_F(PodApproachTest, ThePodTurnsToTheAirlockWithin1000AndGivesItUpBeyond2000) {
  const struct {
    double out;
    bool kept, turned;
  } cases[] = {{2500, false, false}, {1500, true, false}, {500, true, true}};
  for (const auto& c : cases) {
    PodAt(c.out);
    // Facing 90 degrees off the airlock.
    On(id_, iv::MyImageAngle) = airlock_->image_angle + 90;
    const double before = Get(iv::MyImageAngle);
    Step();
    EXPECT_EQ(On(id_, iv::MyAirlock), c.kept ? Value(airlock_->id) : Value(oNoone)) << c.out;
    const double turned = std::fabs(Get(iv::MyImageAngle) - before);
    if (c.turned) {
      // Half of eight times the remaining angle a second, at 500 of the 1000.
      const double toAirlock = std::atan2(-(airlock_->y - pod_->y), airlock_->x - pod_->x) * 180 / M_PI;
      double left = std::fmod(std::fabs(toAirlock - before) + 540, 360) - 180;
      EXPECT_NEAR(turned, std::fabs(left) * 8 / 60 * 0.5, 0.5) << c.out;
    } else {
      EXPECT_EQ(turned, 0) << c.out;
    }
  }
}

TEST_F(PodApproachTest, APilotFloatingInSpaceCannotHaveThePodDock) {
  On(pilot_->id, iv::Controlling) = oNoone;
  On(pilot_->id, iv::State) = "Floating";
  On(pilot_->id, iv::NewState) = "Floating";
  PodAt(250);
  Step();
  EXPECT_EQ(On(menu_->id, iv::UpdateText).Text(), "Can't dock when your pilot is floating in space.");
  EXPECT_EQ(Get(iv::Leaving), 1);
  PodAt(5);
  Step();
  EXPECT_EQ(Get(iv::NewState), 0);
  // Aboard another ship.
  On(menu_->id, iv::UpdateText) = "";
  On(id_, iv::Leaving) = 0;
  On(pilot_->id, iv::Parent) = Ship(1, 32)->id;
  PodAt(250);
  Step();
  EXPECT_EQ(On(menu_->id, iv::UpdateText).Text(), "Can't dock when your pilot is aboard a different ship.");
  EXPECT_EQ(On(menu_->id, iv::SecondsToShowUpdateFor).Real(), 3);
}

// The refusal is said only within 300 of the docking point; farther off the pod just turns away.
TEST_F(PodApproachTest, ThePodRefusesAloudOnlyWithin300OfTheDockingPoint) {
  On(pilot_->id, iv::Controlling) = oNoone;
  On(pilot_->id, iv::State) = "Floating";
  On(pilot_->id, iv::NewState) = "Floating";
  for (const auto& [out, said] : std::vector<std::pair<double, bool>>{{299.5, true}, {300.5, false}, {600, false}}) {
    On(menu_->id, iv::UpdateText) = "";
    On(menu_->id, iv::SecondsToShowUpdateFor) = 0;
    On(id_, iv::Leaving) = 0;
    PodAt(out);
    Step();
    EXPECT_EQ(On(menu_->id, iv::UpdateText).Text(), said ? "Can't dock when your pilot is floating in space." : "") << out;
    EXPECT_EQ(On(menu_->id, iv::SecondsToShowUpdateFor).Real(), said ? 3 : 0) << out;
    EXPECT_EQ(Get(iv::Leaving), 1) << out;
  }
}

// Once its channels are read, the approach logs how far the docking point is on every step with an
// airlock, and that a leaving pod passes a docking point up, on that step only.
TEST_F(PodApproachTest, ALeavingPodLogsThatItPassesTheDockingPointUp) {
  for (const char* channel : {"Leaving", "MyAirlockDistance"}) Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), channel});
  // A pilot aboard: far from the point the pod is not leaving, and says nothing of it.
  PodAt(500);
  Step();
  ASSERT_EQ(Get(iv::Leaving), 0);
  EXPECT_TRUE(LogLines("Leaving").empty());
  // Of the channel's lines, those of the distance to the point (the chosen airlock has its own).
  const auto distanceLines = [this] {
    std::vector<std::string> out;
    for (const std::string& line : LogLines("MyAirlockDistance"))
      if (line.rfind("MyAirlockDistance ", 0) == 0) out.push_back(line);
    return out;
  };
  const std::vector<std::string> distances = distanceLines();
  ASSERT_EQ(distances.size(), 1u);
  EXPECT_EQ(distances[0].rfind("MyAirlockDistance 500", 0), 0u) << distances[0];
  EXPECT_NE(distances[0].find(" AirlockClampRange 8 "), std::string::npos) << distances[0];
  // A floating pilot: refused and leaving, the pod passes the point up even within its clamp.
  On(pilot_->id, iv::Controlling) = oNoone;
  On(pilot_->id, iv::State) = "Floating";
  On(pilot_->id, iv::NewState) = "Floating";
  PodAt(5);
  Step();
  EXPECT_EQ(Get(iv::NewState), 0);
  EXPECT_EQ(LogLines("Leaving"), std::vector<std::string>{"Leaving is true, ignoring docking opportunity "});
  EXPECT_EQ(distanceLines().size(), 2u);
}

TEST_F(PodApproachTest, ThePilotsCursorSwitchesToAnotherAirlockOnlyWhenClearlyNearer) {
  // Two airlocks in space, both facing the pod from the east.
  auto make = [&](double x, double y) {
    CInstance* a = Make(oAirlock, static_cast<float>(x), static_cast<float>(y));
    a->image_angle = 180;
    On(a->id, iv::Parent) = a->id;
    On(a->id, iv::Dockable) = 1;
    On(a->id, iv::xSpeed) = 0;
    On(a->id, iv::ySpeed) = 0;
    return a;
  };
  const struct {
    double currentFromCursor;
    double previousAutodocking;
    bool switched;
  } cases[] = {{500, 0, true}, {350, 0, false}, {500, 1, false}, {364, 0, false}, {365, 0, true}};
  On(camera_->id, iv::CurrentZoom) = 0.052;
  for (const auto& c : cases) {
    // Near enough that the docking points lie within 2000 of the pod.
    pod_->x = 3500;
    pod_->y = 0;
    CInstance* current = make(5000, c.currentFromCursor);
    CInstance* other = make(5000, -300);
    cursor_->x = 5000;
    cursor_->y = 0;
    On(id_, iv::MyAirlock) = current->id;
    On(id_, iv::PreviousAutodocking) = c.previousAutodocking;
    host_.KeyDown(kThrustKey);
    InputStep();
    RunEvent(pod_, 3, 0);
    EXPECT_EQ(On(id_, iv::MyAirlock), c.switched ? Value(other->id) : Value(current->id)) << c.currentFromCursor;
    current->x = other->x = 1e7;
  }
}

}  // namespace
