// The flying state: a coasting pod turning its nose to its course (or not, once, on the signal),
// the autopilot's quicker turn, the animation by engine and fuel, the emergency fuel bar, the
// thrust and cooling sounds, heat, the damping of spin, and the pilot's thrust held off after a
// collision for its delay of game time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/flight_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/notices/notices.h"
#include "io/buffer.h"
#include "io/byte_order.h"
#include "object/instance.h"
#include "vm/debug_values.h"
#include "pod_fixture.h"

using namespace game;

namespace {

class PodFlyingTest : public PodTest {
 protected:
  PodFlyingTest() {
    pod_ = NewPod(0, 0);
    id_ = pod_->id;
    pilot_ = Pilot(pod_);
    PodStep(pod_, 2);
  }
  // One step with the controls as held.
  void Step(bool thrust = false, bool brake = false) {
    if (thrust) host_.KeyDown(kThrustKey);
    else host_.KeyUp(kThrustKey);
    if (brake) host_.KeyDown(kBrakeKey);
    else host_.KeyUp(kBrakeKey);
    InputStep();
    PodStep(pod_);
  }
  double Get(InstanceSlot slot) const { return On(id_, slot).Real(); }
  CInstance* pod_;
  CInstance* pilot_;
  Value id_;
};

TEST_F(PodFlyingTest, ACoastingPodTurnsItsNoseToItsCourseADegreeAStep) {
  On(id_, iv::xSpeed) = 100;
  On(id_, iv::ySpeed) = 0;
  On(id_, iv::MyImageAngle) = 90;
  Step();
  EXPECT_NEAR(Get(iv::MyImageAngle), 89, 1e-9);
  On(id_, iv::DontStraightenSignal) = 1;
  Step();
  EXPECT_NEAR(Get(iv::MyImageAngle), 89, 1e-9);
  EXPECT_EQ(Get(iv::DontStraightenSignal), 0);
  Step();
  EXPECT_NEAR(Get(iv::MyImageAngle), 88, 1e-9);
}

// The pod's autopilot counts itself arrived within 128 of its marker; every flying step also sets
// the reach and speed at which the pod may dock.
TEST_F(PodFlyingTest, TheAutopilotArrivesWithin128AndTheDockingReachIs80000) {
  for (const auto& [away, arrived] : std::vector<std::pair<float, bool>>{{127.5f, true}, {128, true}, {128.5f, false}}) {
    CInstance* marker = Make(oTutorialMarker, static_cast<float>(pod_->x + away), pod_->y);
    On(marker->id, iv::TrackingObject) = oNoone;
    On(id_, iv::xSpeed) = 0;
    On(id_, iv::ySpeed) = 0;
    On(id_, iv::Autopilot) = 1;
    On(id_, iv::Arrived) = 0;
    On(id_, iv::MyDestination) = marker->id;
    On(id_, iv::DockingRange) = 0;
    Step();
    EXPECT_EQ(Get(iv::Arrived), arrived ? 1 : 0) << away;
    EXPECT_EQ(Get(iv::Autopilot), arrived ? 0 : 1) << away;
    EXPECT_EQ(Get(iv::DockingRange), 80000) << away;
    EXPECT_EQ(Get(iv::DockingSpeed), Value(Global(gv::SpeedLimit)).Real()) << away;
    On(id_, iv::Autopilot) = 0;
    if (!arrived) host_.Destroy(marker);
  }
}

TEST_F(PodFlyingTest, TheAutopilotTurnsThePodTowardItsThrustSixDegreesAStep) {
  // Bound for a place far due east: the autopilot thrusts that way and the nose follows quickly.
  Run(qsl_Script_AutopilotTo, {100000, 0}, pod_);
  On(id_, iv::MyImageAngle) = 90;
  Step();
  EXPECT_EQ(Get(iv::Autopilot), 1);
  EXPECT_GT(Get(iv::xThrust), 0);
  EXPECT_NEAR(Get(iv::yThrust), 0, 1e-6);
  EXPECT_NEAR(Get(iv::MyImageAngle), 84, 1e-9);
  // The pod has arrived within 128 of the place it was bound for, not 130 away.
  for (const double away : {130.0, 127.0}) {
    Run(qsl_Script_AutopilotTo, {pod_->x + away, pod_->y}, pod_);
    Step();
    EXPECT_EQ(Get(iv::Arrived), away < 128 ? 1 : 0) << away;
    EXPECT_EQ(Get(iv::Autopilot), away < 128 ? 0 : 1) << away;
  }
}

TEST_F(PodFlyingTest, TheAnimationFollowsTheEngineAndTheReserve) {
  On(camera_->id, iv::CurrentZoom) = 0.052;
  cursor_->x = 6000;
  const struct {
    bool thrust, brake;
    double emergency, coldfire;
    const char* animation;
  } cases[] = {
      {false, false, 0, 0, "Idle"},          {true, false, 0, 0, "Thrust"},
      {false, true, 0, 0, "Brake"},          {false, false, 1, 0, "Damaged"},
      {true, false, 1, 0, "DamagedThrust"},  {false, true, 1, 0, "DamagedBrake"},
      {true, false, 0, 1, "Idle"},
  };
  for (const auto& c : cases) {
    On(id_, iv::EmergencyFuel) = c.emergency;
    // Only the Sovereign Coldfire keeps its drive on.
    Run(qsl_Script_PlayerShipSetTypeAndSkin, {c.coldfire ? 1 : 0, "default"}, pod_);
    On(id_, iv::ColdfireThrust) = c.coldfire;
    On(id_, iv::Fuel) = 100;
    On(id_, iv::xSpeed) = 300;
    On(id_, iv::ySpeed) = 0;
    Step(c.thrust, c.brake);
    EXPECT_EQ(Animation(pod_), c.animation) << c.animation << " coldfire " << c.coldfire;
  }
  EXPECT_EQ(ReportsContaining("animatino"), 0);
}

// A pod whose skeleton in the game's data lacks the engine's animations (here the legs' skeleton
// stands in for one) is told of once per animation, in the game and the main log, with no message
// box, and flies on.
TEST_F(PodFlyingTest, AnAnimationThePodsSkeletonLacksIsToldOnceAndThePodFliesOn) {
  On(camera_->id, iv::CurrentZoom) = 0.052;
  cursor_->x = 6000;
  SaveNotice_Forget();
  On(id_, bv::sprite_index) = sLegsSpine;
  On(id_, iv::Fuel) = 100;
  On(id_, iv::xSpeed) = 300;
  On(id_, iv::ySpeed) = 0;
  const struct {
    bool thrust;
    const char* told;
  } cases[] = {{false, "The game's data lacks the pod's animation \"Idle\"."},
               {true, "The game's data lacks the pod's animation \"Thrust\"."}};
  for (const auto& c : cases) {
    const double x = pod_->x;
    for (int step = 0; step < 3; ++step) Step(c.thrust);
    EXPECT_EQ(ToldContaining(c.told), 1) << c.told;
    EXPECT_NE(pod_->x, x) << "the pod stopped: " << c.told;
  }
  EXPECT_EQ(Global(gv::PatchMessage).Text(), cases[1].told);
  EXPECT_TRUE(Reports().empty()) << Reports().front();
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  SaveNotice_Forget();
}

TEST_F(PodFlyingTest, TheReserveBarTurnsOrangeWhileThePilotBurnsIt) {
  On(camera_->id, iv::CurrentZoom) = 0.052;
  cursor_->x = 6000;
  On(id_, iv::EmergencyFuel) = 1;
  On(id_, iv::Fuel) = 40;
  // The bar's request is what the alert bars hold until they draw it.
  CInstance* bars = Make(oAlertBars);
  Run(qsl_Object_oAlertBars_Create_0, {}, bars);
  for (bool thrust : {false, true}) {
    On(bars->id, iv::Priority) = 0;
    Step(thrust);
    ASSERT_EQ(On(bars->id, iv::Priority).Real(), 1) << thrust;
    EXPECT_EQ(On(bars->id, iv::Text).Text(), "EMERGENCY FUEL RESERVES");
    EXPECT_NEAR(On(bars->id, iv::Fraction).Real(), 0.4, 1e-3);
    EXPECT_EQ(On(bars->id, iv::Colour), thrust ? Global(gv::WarningOrange) : Value(16777215)) << thrust;
  }
  // Without the camera on the pod nothing of the pilot's runs.
  On(camera_->id, iv::Object) = oNoone;
  On(bars->id, iv::Priority) = 0;
  Step(true);
  EXPECT_EQ(On(bars->id, iv::Priority).Real(), 0);
  EXPECT_EQ(Get(iv::Thrust), 0);
}

TEST_F(PodFlyingTest, TheThrustIsHeardByItsShareOfFullThrustAndQuieterOnTheMap) {
  cursor_->x = 80000;
  const struct {
    bool thrust;
    double minimumNormalZoom, volume;
  } cases[] = {{true, 0.001, 0.6}, {true, 0.01, 0.12}, {false, 0.001, 0}};
  // The loops' controller keeps the request; below any request, so that one of 0 shows too.
  CInstance* loops = Make(oLoopingSounds);
  for (const auto& c : cases) {
    On(loops->id, iv::ThrustVolume) = -1;
    On(camera_->id, iv::CurrentZoom) = 260.0 / 59000;
    On(camera_->id, iv::MinimumNormalZoom) = c.minimumNormalZoom;
    Step(c.thrust);
    EXPECT_NEAR(On(loops->id, iv::ThrustVolume).Real(), c.volume, 1e-9);
  }
}

TEST_F(PodFlyingTest, ACoastingPodCoolsAndHissesAboveTheThreshold) {
  const struct {
    double heat;
    bool thrust;
    double after;
    double cooling;  // -1: not set
  } cases[] = {{0.5, false, 0.5 - 0.2 / 60, 0.01}, {0.3, false, 0.3 - 0.2 / 60, 0}, {0.5, true, 0.5, -1}, {0, false, 0, -1}};
  On(camera_->id, iv::CurrentZoom) = 0.052;
  cursor_->x = 6000;
  // Below any request, so that a request of 0 shows too and no request leaves it.
  CInstance* loops = Make(oLoopingSounds);
  for (const auto& c : cases) {
    On(loops->id, iv::CoolingVolume) = -1;
    On(id_, iv::Heat) = c.heat;
    Step(c.thrust);
    EXPECT_NEAR(Get(iv::Heat), c.after, 1e-12) << c.heat << c.thrust;
    EXPECT_NEAR(On(loops->id, iv::CoolingVolume).Real(), c.cooling, 1e-12) << c.heat << c.thrust;
  }
}

TEST_F(PodFlyingTest, ATurningPodLosesItsSpinQuickly) {
  const struct {
    double spin, course, after;
  } cases[] = {{2, 0.5, 0.5}, {0.01, 0.5, 0}, {2, 0, 2}};
  for (const auto& c : cases) {
    On(id_, iv::MyImageAngle) = 0;
    On(id_, iv::Spin) = c.spin;
    On(id_, iv::xSpeed) = 100 * std::cos(c.course * M_PI / 180);
    On(id_, iv::ySpeed) = -100 * std::sin(c.course * M_PI / 180);
    RunEvent(pod_, 3, 0);  // the step alone: the end step would spin the pod on
    EXPECT_NEAR(Get(iv::Spin), c.after, 1e-6) << c.spin << " " << c.course;
    EXPECT_NEAR(Get(iv::MyImageAngle), c.course, 1e-6);
  }
}

TEST_F(PodFlyingTest, ACollisionHoldsOffThePilotsThrustForItsDelayOfGameTime) {
  On(camera_->id, iv::CurrentZoom) = 0.052;
  cursor_->x = 6000;
  On(id_, iv::CollisionThrustDelayRemaining) = 0.2;
  int held = 0;
  for (int i = 0; i < 20 && Get(iv::Thrust) == 0; ++i) {
    Step(true);
    if (Get(iv::Thrust) == 0) ++held;
  }
  EXPECT_EQ(held, 12);  // 0.2 game seconds at 60 steps a second
  Global(gv::TimeScale) = 0;
  On(id_, iv::CollisionThrustDelayRemaining) = 0.2;
  for (int i = 0; i < 30; ++i) Step(true);
  EXPECT_EQ(Get(iv::CollisionThrustDelayRemaining), 0.2);
  EXPECT_EQ(Get(iv::Thrust), 0);
}

// A flying step's debug lines are made only while somebody reads their channel (here while it is
// white-listed for the log file): none while it is not, and then each line as the step makes it,
// coasting and thrusting.
TEST_F(PodFlyingTest, TheStepLogsItsLinesOnlyWhileTheirChannelIsRead) {
  struct Channel {
    const char* name;
    bool thrust;
    std::vector<std::string> lines;
  };
  const Channel kChannels[] = {
      {"Heat", false, {"3 "}},
      {"Redocking", false, {"7 "}},
      {"ThrustVolume", false, {"oCamera.Object == oPlayerShip ", "NewThrustVolume 0 Thrust 0 "}},
      {"ImageIndex", false, {"AnimationLoops 1 image_number 60 image_speed 10 image_index 0 "}},
      {"PlayerShipSpeeding", false, {"OldSpeed: 0 SpeedLimit: 300000 Speed: 0 "}},
      {"TurnPower", true, {"3.81 "}},
      {"HeatSensorTip", false, {"NearestObjectOnScreen ", "instance_number(Type) 0 "}},
      {"TipProgress", false, {"Control persisting: 1 ", "Control persisting: 1 "}},
  };
  // On a step of the game's clock where the scans take no turn; the steps here report nothing.
  On(time_->id, iv::Step) = 1;
  const size_t reported = host_.Errors().Messages().size();
  On(camera_->id, iv::CurrentZoom) = 0.052;
  cursor_->x = 6000;
  Run(qsl_Script_SetRemove, {Global(gv::LogWhiteList), "PlayerShipSpeeding"});
  for (const Channel& c : kChannels) {
    SCOPED_TRACE(c.name);
    for (bool read : {false, true}) {
      if (read) Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), c.name});
      const size_t before = LogLines(c.name).size();
      On(id_, iv::Heat) = 3;
      On(id_, iv::SecondsUntilICanDockAgain) = 7;
      Step(c.thrust);
      const std::vector<std::string> all = LogLines(c.name);
      const std::vector<std::string> made(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
      EXPECT_EQ(made, read ? c.lines : std::vector<std::string>{}) << read;
    }
  }
  EXPECT_EQ(host_.Errors().Messages().size(), reported);
}

// The end step's line of where a moving pod now is, on its own channel, is made only while the
// channel is read: none before it is white-listed, one each step after.
TEST_F(PodFlyingTest, TheEndStepLogsWhereTheMovingPodIsOnlyWhileTheChannelIsRead) {
  On(time_->id, iv::Step) = 1;
  for (bool read : {false, true}) {
    SCOPED_TRACE(read);
    if (read) Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "xReal"});
    const size_t before = LogLines("xReal").size();
    On(id_, iv::xSpeed) = 120;
    On(id_, iv::ySpeed) = -30;
    Step();
    const std::vector<std::string> all = LogLines("xReal");
    ASSERT_EQ(all.size() - before, read ? 1u : 0u);
    if (read) { EXPECT_EQ(all.back().rfind("Reals: ", 0), 0u) << all.back(); }
  }
}

// A ship's bridge marks the pod targeted while it pursues it; every flying step clears the mark, so
// a debugger attached to the game (which is sent each of the pod's variables that holds a value)
// reads it back as 0 after a step no bridge marked, and as 1 only until that step.
TEST_F(PodFlyingTest, AFlyingStepClearsTheMarkABridgeLeftAsADebuggerReadsIt) {
  // The value the debugger is sent for one of the pod's variables, found by walking the list as a
  // debugger does: a count, then each variable's number and its value (a kind word and a payload).
  auto sentValue = [&](InstanceSlot slot) -> std::vector<uint8_t> {
    IBuffer reply(64, BUFFER_GROW, 1);
    Debug_WriteInstanceVariables(&reply, pod_, true);
    const uint8_t* at = reply.data;
    const uint8_t* const end = reply.data + reply.position;
    auto word = [&](const uint8_t* p) { return ByteOrder_ReadLE32(p); };
    if (end - at < 4) return {};
    const uint32_t count = word(at);
    at += 4;
    const uint32_t wanted = 100000u + static_cast<uint32_t>(static_cast<int32_t>(slot));
    for (uint32_t n = 0; n < count && end - at >= 8; ++n) {
      const uint32_t number = word(at), kind = word(at + 4) & 0x0FFFFFFFu;
      const uint8_t* payload = at + 8;
      size_t size = 0;
      if (kind == KIND_REAL || kind == KIND_BOOL || kind == KIND_INT64 || kind == KIND_ARRAY || kind == KIND_PTR ||
          kind == KIND_OBJECT)
        size = 8;
      else if (kind == KIND_INT32) size = 4;
      else if (kind == KIND_STRING) size = 4 + (end - payload >= 4 ? word(payload) : 0);
      if (end - payload < static_cast<std::ptrdiff_t>(size)) return {};
      if (number == wanted) return std::vector<uint8_t>(at + 4, payload + size);
      at = payload + size;
    }
    return {};
  };
  auto realSent = [](double v) {
    IBuffer b(16, BUFFER_GROW, 1);
    ScriptValue value;
    ScriptValue_InitReal(&value, v);
    Debug_WriteValue(&b, &value);
    return std::vector<uint8_t>(b.data, b.data + b.position);
  };
  On(id_, iv::Targeted) = 1;
  EXPECT_EQ(sentValue(iv::Targeted), realSent(1));
  Step();
  EXPECT_EQ(sentValue(iv::Targeted), realSent(0));
  Step(true);
  EXPECT_EQ(sentValue(iv::Targeted), realSent(0));
}


// Each flying step offers the thrust, the brake and the eject controls, the first two persisting
// until their tips are learnt; none slides in.
TEST_F(PodFlyingTest, EachStepOffersThrustBrakeAndEjectWithTheirPersistence) {
  const Value controls = On(oControls, bv::id);
  const Value tips = On(oTips, bv::id);
  const struct {
    InstanceSlot control;
    InstanceSlot tip;  // NoTipIndex: the place says nothing of persisting
  } rows[] = {{iv::Thrust, iv::ThrustTipIndex}, {iv::Brake, iv::StopTipIndex}, {iv::Eject, iv::NoTipIndex}};
  for (const auto& r : rows) {
    const Value control = On(controls, r.control);
    for (bool learnt : {false, true}) {
      SCOPED_TRACE(std::to_string(control.Int()) + (learnt ? " learnt" : " not learnt"));
      if (r.tip != iv::NoTipIndex) On(tips, iv::TipProgress)[On(tips, r.tip)] = learnt ? 100 : 99;
      On(controls, iv::ControlApplies)[control] = 0;
      On(controls, iv::ControlTipText)[control] = "old";
      On(controls, iv::ControlPersists)[control] = 7;
      On(controls, iv::ControlSlidesIn)[control] = 7;
      Step();
      EXPECT_EQ(Value(On(controls, iv::ControlApplies)[control]).Real(), 1);
      EXPECT_EQ(Value(On(controls, iv::ControlTipText)[control]).Text(), "");
      EXPECT_EQ(Value(On(controls, iv::ControlPersists)[control]).Real(),
                r.tip == iv::NoTipIndex ? 7 : (learnt ? 0 : 1));
      EXPECT_EQ(Value(On(controls, iv::ControlSlidesIn)[control]).Real(), 0);
    }
  }
}

// A flying step's reports for developers, each once on its channel: the heat, the engine's
// volume with the camera on the pod, the thrust held and the turn it gives, and the wait before
// docking again.
TEST_F(PodFlyingTest, EachStepReportsOnItsChannels) {
  for (const char* channel : {"Heat", "ThrustVolume", "ThrustingControls", "TurnPower", "Redocking"})
    Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), channel});
  On(id_, iv::Heat) = 12;
  On(id_, iv::SecondsUntilICanDockAgain) = 3;
  cursor_->x = static_cast<float>(pod_->x + 400);
  cursor_->y = pod_->y;
  Step(true);
  EXPECT_EQ(LogLines("Heat"), (std::vector<std::string>{"12 "}));
  const std::vector<std::string> volume = LogLines("ThrustVolume");
  ASSERT_EQ(volume.size(), 2u);
  EXPECT_EQ(volume[0], "oCamera.Object == oPlayerShip ");
  EXPECT_EQ(volume[1], "NewThrustVolume " + Value(Get(iv::ThrustVolumeMax) * Get(iv::Thrust) / Get(iv::MaxThrust)).Text() +
                           " Thrust " + Value(Get(iv::Thrust)).Text() + " ");
  // The cursor past the most a throttle reaches (260 on this view), 60000 world pixels for full
  // thrust, a thousand added to both.
  EXPECT_EQ(LogLines("ThrustingControls"),
            (std::vector<std::string>{
                "Mouse thrusting ",
                "ScreenRelativeCursorDistanceFactor 1 MouseDistance 400 MaxThrustCursorDistance 260 ",
                "ThrustFactor 0.12 ZoomRelativeCursorDistance 0.02 CursorDistanceInWorldPixels + 1000 1260 "
                "CursorDistanceForMaxThrustInWorldPixels + 1000 61000 "}));
  EXPECT_EQ(LogLines("TurnPower").size(), 1u);
  EXPECT_EQ(LogLines("Redocking").size(), 1u);
  // With the camera elsewhere the engine only says what it follows.
  On(camera_->id, iv::Object) = pilot_->id;
  Step(false);
  EXPECT_EQ(LogLines("ThrustVolume").back(), "oCamera.Object " + Value(pilot_->id).Text() + " ");
  EXPECT_EQ(LogLines("Heat").size(), 2u);
}

// With nothing else to show, the camera looks to the home station only while the pod is nearer
// than three station separations to it: at exactly three it does not.
TEST_F(PodFlyingTest, TheHomeStationIsShownOnlyWithinThreeSeparations) {
  if (!instance_exists(oGalaxy)) Make(oGalaxy);
  On(Value(oGalaxy), iv::StationSeparation) = 1000;
  CInstance* home = Make(oStation);
  Global(gv::HomeStation) = home->id;
  Global(gv::Objective) = oNoone;
  On(id_, iv::MatchTarget) = oNoone;
  On(id_, iv::xSpeed) = 0;
  On(id_, iv::ySpeed) = 0;
  for (double distance : {2999.0, 3000.0}) {
    home->x = static_cast<float>(pod_->x + distance);
    home->y = pod_->y;
    Step();
    EXPECT_EQ(Get(iv::ZoomTarget), distance < 3000 ? home->id : oNoone) << distance;
  }
}

}  // namespace
