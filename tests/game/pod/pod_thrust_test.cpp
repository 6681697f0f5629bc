// Thrust and fuel: the throttle from the cursor's distance (screen and world parts), the stick when
// the mouse gives nothing, a docked pod asked to leave by thrusting away from its airlock, the
// coldfire drive's weak thrust and quick turns; fuel burnt only on the reserve, the tip as the
// reserve falls through 80, the speed limit held only for a pod that was within it; and the wake.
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

class PodThrustTest : public PodTest {
 protected:
  PodThrustTest() {
    pod_ = NewPod(0, 0);
    id_ = pod_->id;
  }
  // The thrust control held (or not) with the cursor at a distance due east, under the zoom.
  void Throttle(bool held, double zoom, double cursorX, double cursorY = 0) {
    On(camera_->id, iv::CurrentZoom) = zoom;
    cursor_->x = static_cast<float>(cursorX);
    cursor_->y = static_cast<float>(cursorY);
    if (held) host_.KeyDown(kThrustKey);
    else host_.KeyUp(kThrustKey);
    InputStep();
    Run(qsl_Script_PlayerThrustTowardsCursor, {}, pod_);
  }
  double Get(InstanceSlot slot) const { return On(id_, slot).Real(); }
  CInstance* pod_;
  Value id_;
};

TEST_F(PodThrustTest, TheThrottleGrowsWithTheWorldDistanceTheCursorStandsFor) {
  const struct {
    const char* what;
    double zoom, cursor;
    bool held;
    double factor, thrust;
    bool cancelled, maxTip;
  } cases[] = {
      {"within the dead zone", 1, 150, true, -1, 0, false, false},
      {"control not held", 0.052, 6000, false, -1, 0, false, false},
      // Half the view's 720 less 100, at zoom 0.052: 5000 world pixels give the whole screen part.
      {"5000 world pixels", 0.052, 6000, true, 6000.0 / 61000 + 0.1, (6000.0 / 61000 + 0.1) * 57600, true, false},
      {"halfway out", 0.052, 2600, true, 3500.0 / 61000 + 0.05, (3500.0 / 61000 + 0.05) * 57600, true, false},
      {"59000 world pixels", 260.0 / 59000, 80000, true, 1, 57600, true, true},
  };
  for (const auto& c : cases) {
    ForgetCalls();
    On(id_, iv::Thrust) = 0;
    On(id_, iv::ThrustFactor) = -1;
    // On autopilot toward a place 900 away: the pilot's own thrust takes the controls back.
    On(id_, iv::Autopilot) = 1;
    On(id_, iv::DestinationDistance) = 900;
    const double maxThrustTip = On(tips_->id, iv::MaxThrustTipIndex).Real();
    const double before = On(tips_->id, iv::TipProgress)[maxThrustTip].Real();
    Throttle(c.held, c.zoom, c.cursor);
    EXPECT_NEAR(Get(iv::ThrustFactor), c.factor, 1e-9) << c.what;
    EXPECT_NEAR(Get(iv::Thrust), c.thrust, 1e-3) << c.what;
    EXPECT_EQ(Get(iv::Autopilot), c.cancelled ? 0 : 1) << c.what;
    EXPECT_EQ(Get(iv::DestinationDistance), c.cancelled ? -1 : 900) << c.what;
    const bool maxTip = On(tips_->id, iv::TipProgress)[maxThrustTip].Real() > before;
    EXPECT_EQ(maxTip, c.maxTip) << c.what;
    if (c.thrust > 0) {
      // The thrust components are kept in single precision.
      EXPECT_NEAR(Get(iv::xThrust), c.thrust, 1e-2) << c.what;
      EXPECT_NEAR(Get(iv::yThrust), 0, 1e-2) << c.what;
    }
  }
}

TEST_F(PodThrustTest, TheStickCountsOnlyWhenTheMouseGivesNothingAndPanIsUp) {
  const struct {
    const char* what;
    bool mouse, pan;
    double direction;  // of the thrust; -1 for none
  } cases[] = {
      {"stick alone", false, false, 45},
      {"mouse and stick", true, false, 0},
      {"stick while panning", false, true, -1},
  };
  for (const auto& c : cases) {
    On(id_, iv::Thrust) = 0;
    On(id_, iv::ThrustDirection) = -1;
    if (c.pan) host_.KeyDown(kPanKey);
    else host_.KeyUp(kPanKey);
    On(camera_->id, iv::CurrentZoom) = 0.052;
    cursor_->x = 6000;
    cursor_->y = 0;
    if (c.mouse) host_.KeyDown(kThrustKey);
    else host_.KeyUp(kThrustKey);
    InputStep();
    On(controls_->id, iv::LeftStickDistance) = 0.5;
    On(controls_->id, iv::LeftStickDirection) = 45;
    Run(qsl_Script_PlayerThrustTowardsCursor, {}, pod_);
    if (c.direction < 0) {
      EXPECT_EQ(Get(iv::Thrust), 0) << c.what;
    } else {
      EXPECT_GT(Get(iv::Thrust), 0) << c.what;
      EXPECT_NEAR(Get(iv::ThrustDirection), c.direction, 1e-9) << c.what;
    }
  }
}

TEST_F(PodThrustTest, ADockedPodThrustingAwayFromItsAirlockAsksToLeave) {
  const struct {
    double cursorAngle;  // counter-clockwise from the pod's facing
    bool leaving;
  } cases[] = {{135, true}, {91, true}, {90, false}, {180, false}, {-135, false}, {0, false}};
  for (const auto& c : cases) {
    On(id_, iv::State) = 1;
    On(id_, iv::Leaving) = 0;
    On(id_, iv::Thrust) = 0;
    pod_->image_angle = 30;
    const double a = (30 + c.cursorAngle) * M_PI / 180;
    Throttle(true, 0.052, 6000 * std::cos(a), -6000 * std::sin(a));
    EXPECT_EQ(Get(iv::Leaving), c.leaving ? 1 : 0) << c.cursorAngle;
    EXPECT_EQ(Get(iv::Thrust), 0) << c.cursorAngle;
  }
}

TEST_F(PodThrustTest, TheColdfireDriveGivesAFifthOfTheThrustAndTwiceTheTurn) {
  On(id_, iv::MyImageAngle) = 90;
  Throttle(true, 0.052, 6000);
  const double thrust = Get(iv::Thrust), turn = Get(iv::TurnToMake);
  ASSERT_GT(thrust, 0);
  EXPECT_NEAR(turn, -thrust / 50 / 60, 1e-9);
  On(id_, iv::ColdfireThrust) = 1;
  Throttle(true, 0.052, 6000);
  EXPECT_NEAR(Get(iv::Thrust), thrust * 0.2, 1e-6);
  EXPECT_NEAR(Get(iv::TurnToMake), turn * 2, 1e-9);
}

TEST_F(PodThrustTest, FuelIsBurntOnlyOnTheReserveAndTheTipShowsOnceThrough80) {
  // Thrust that burns `use` fuel in one step at 60 steps a second.
  auto burn = [&](double fuel, double use, double emergency) {
    On(id_, iv::Fuel) = fuel;
    On(id_, iv::EmergencyFuel) = emergency;
    On(id_, iv::xThrust) = use * 60 * 8500;
    On(id_, iv::yThrust) = 0;
    On(id_, iv::xSpeed) = 0;
    On(id_, iv::ySpeed) = 0;
    Run(qsl_Script_PlayerShipApplyThrust, {}, pod_);
  };
  const std::string tip = "Tip! In space, you don't need to keep thrusting to keep moving.";
  const struct {
    double fuel, use, emergency, left;
    bool tip;
  } cases[] = {
      {100, 5, 0, 100, false}, {80.5, 0.6, 1, 79.9, true}, {80, 1, 1, 79, false},
      {79.9, 0.5, 1, 79.4, false}, {3, 5, 1, 0, false},
  };
  for (const auto& c : cases) {
    On(menu_->id, iv::UpdateText) = "";
    burn(c.fuel, c.use, c.emergency);
    EXPECT_NEAR(Get(iv::Fuel), c.left, 1e-9) << c.fuel;
    EXPECT_EQ(On(menu_->id, iv::UpdateText).Text() == tip, c.tip) << c.fuel;
  }
}

TEST_F(PodThrustTest, TheSpeedLimitHoldsOnlyAPodThatWasWithinIt) {
  const struct {
    const char* what;
    double speed, thrust, autopilot, after;
    const char* line;  // the last line logged on the speeding channel, after the numbers
  } cases[] = {
      {"pushed over the limit", 990, 20 * 60, 0, 1000, "Limit exceed detected, scaling down "},
      {"already over it", 1200, 20 * 60, 0, 1220, "Speeding but failed other conditions for ramp down "},
      {"less than half a unit over", 1000.4, 20 * 60, 0, 1000, "Limit exceed detected, scaling down "},
      {"on the autopilot", 990, 20 * 60, 1, 1010, "Speeding but failed other conditions for ramp down "},
      {"within it", 900, 20 * 60, 0, 920, nullptr},
  };
  for (const auto& c : cases) {
    const size_t logged = LogLines("PlayerShipSpeeding").size();
    On(id_, iv::SpeedLimit) = 1000;
    On(id_, iv::Autopilot) = c.autopilot;
    // Moving south-east, thrust along the motion.
    const double d = std::sqrt(0.5);
    On(id_, iv::xSpeed) = c.speed * d;
    On(id_, iv::ySpeed) = c.speed * d;
    On(id_, iv::xThrust) = c.thrust * d;
    On(id_, iv::yThrust) = c.thrust * d;
    Run(qsl_Script_PlayerShipApplyThrust, {}, pod_);
    // Speeds are kept in single precision.
    EXPECT_NEAR(std::hypot(Get(iv::xSpeed), Get(iv::ySpeed)), c.after, 1e-3) << c.what;
    EXPECT_NEAR(Get(iv::xSpeed), Get(iv::ySpeed), 1e-3) << c.what;
    EXPECT_NEAR(Get(iv::Speed), c.after, 1e-3) << c.what;
    EXPECT_NEAR(Get(iv::Thrust), c.thrust, 1e-3) << c.what;
    const std::vector<std::string> lines = LogLines("PlayerShipSpeeding");
    ASSERT_GT(lines.size(), logged) << c.what;
    EXPECT_EQ(lines.back() == (c.line ? c.line : "x"), c.line != nullptr) << c.what << ": " << lines.back();
  }
}

// The wake's strength steps toward what the pod asks for by at most 0.05 a segment: from 0.48, a
// request of 0.5 is met, one of 1 goes on to 0.53 and one of 0 falls to 0.46.
TEST_F(PodThrustTest, AThirdOfFullThrustGivesTheWholeWake) {
  const double cases[][2] = {{0, 0.46}, {57600.0 / 6, 0.5}, {57600.0 / 3, 0.53}, {57600, 0.53}};
  for (const auto& c : cases) {
    On(id_, iv::Thrust) = c[0];
    On(id_, iv::VapourLifeRatio) = 0.48;
    On(id_, iv::LastVapour) = oNoone;
    Run(qsl_Script_PlayerShipVapourTrailStep, {1}, pod_);
    EXPECT_NEAR(Get(iv::VapourLifeRatio), c[1], 1e-12) << c[0];
    const Value laid = On(id_, iv::LastVapour);
    ASSERT_NE(laid.Real(), oNoone) << c[0];
    EXPECT_EQ(On(laid, bv::object_index).Real(), oVapourWake) << c[0];
  }
}

}  // namespace
