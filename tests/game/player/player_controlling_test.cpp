// Sitting at a console: the signals that unseat the character in their order, a movement key that
// unseats at a bridge but steers in the pod, the pose and the bridge's far zoom, the body held
// still, the empty pod's oxygen, and the camera brought back inside on leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/characters/person_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "object/instance.h"

using namespace game;

namespace {

class PlayerControllingTest : public PersonTest {
 protected:
  PlayerControllingTest() {
    Global(gv::AutoZoomEnabled) = 0;
    // The camera as its creation leaves it: leaving a seat gives back the manual zoom it holds.
    RunEvent(camera_, 0, 0);
    // The controls with the four moves and use, worked out for this step: none held.
    controls_ = Make(oControls);
    On(controls_->id, iv::ControlCount) = 5;
    On(controls_->id, iv::ControlBeingConfigured) = -1;
    const InstanceSlot moves[] = {iv::MoveLeft, iv::MoveRight, iv::MoveUp, iv::MoveDown, iv::Use};
    for (int i = 0; i < 5; ++i) {
      On(controls_->id, moves[i]) = i;
      On(controls_->id, iv::ControlsDown)[double(i)] = 0;
    }
    ship_ = GeneratedShip(2, 41);  // a whole ship, whose turn its seats and their riders follow
    On(ship_->id, iv::Parent) = ship_->id;
    On(ship_->id, iv::Station) = 0;
    player_ = NewPerson(oPlayer, 500, 500);
    id_ = player_->id;
    Global(gv::Player) = id_;
    pod_ = Spawn(oPlayerShip);  // the pod as its creation leaves it
    Global(gv::PlayerShip) = pod_->id;
  }
  // Forgets the calls made so far; the answers stay.
  void Forget() {
    ForgetCalls();
  }
  // The character seated at `console`, in its first step of the state or a later one.
  void Seated(const Value& console, bool entering) {
    On(id_, iv::State) = "Controlling";
    On(id_, iv::NewState) = "Controlling";
    On(id_, iv::PreviousState) = entering ? "Free" : "Controlling";
    On(id_, iv::Controlling) = console;
    On(id_, iv::Parent) = ship_->id;
    for (InstanceSlot s : {iv::LeavingSeat, iv::EnteringAirlock, iv::Sucking, iv::Ejected, iv::Resting, iv::Teleported,
                           iv::ScriptedSignal, iv::DamageSignal})
      On(id_, s) = 0;
    On(id_, iv::DamageMask) = 0;
    On(id_, iv::ControllingType) = On(console, bv::object_index);
  }
  void Hold(bool held) { On(controls_->id, iv::ControlsDown)[0.0] = held ? 1 : 0; }
  void Control() { Run(qsl_Script_PlayerStateControlling, {}, player_); }
  std::string Requested() const { return On(id_, iv::NewState).Text(); }
  double Get(InstanceSlot slot) const { return On(id_, slot).Real(); }
  // The view size the camera was last asked for, at any priority.
  double AskedViewSize() const { return std::pow(10, On(camera_->id, iv::TargetViewSizePower).Real()); }
  void ForgetZoom() {
    On(camera_->id, iv::ZoomPriority) = -1;
    On(camera_->id, iv::TargetViewSizePower) = 0;
    On(camera_->id, iv::InteriorZoomPriority) = 1;
    On(camera_->id, iv::TravelZoomPriority) = 2;
  }
  CInstance* controls_;
  CInstance* ship_;
  CInstance* player_;
  CInstance* pod_;
  Value id_;
};

TEST_F(PlayerControllingTest, SignalsUnseatTheCharacterInTheirOrderAndAKnockOutWinsOverAll) {
  // A door computer away from the character: operated, it keeps the character on its seat.
  CInstance* console = Spawn(oComputerModule, 777, 555);
  On(console->id, iv::Parent) = ship_->id;
  On(console->id, iv::Hacks) = 1;
  On(console->id, iv::Security) = 1;
  const struct {
    const char* what;
    std::vector<InstanceSlot> signals;
    bool knockOut, consoleGone;
    const char* state;
  } cases[] = {
      {"nothing", {}, false, false, "Controlling"},
      {"leaving and the rest", {iv::LeavingSeat, iv::Sucking, iv::Ejected}, false, false, "Free"},
      {"sucking before ejected", {iv::Sucking, iv::Ejected, iv::Resting}, false, false, "Sucking"},
      {"ejected before resting", {iv::Ejected, iv::Resting, iv::ScriptedSignal}, false, false, "Floating"},
      {"resting before teleported", {iv::Resting, iv::Teleported}, false, false, "Resting"},
      {"teleported before scripted", {iv::Teleported, iv::ScriptedSignal}, false, false, "Free"},
      {"scripted", {iv::ScriptedSignal}, false, false, "Scripted"},
      {"arrived through an airlock", {iv::EnteringAirlock, iv::Sucking}, false, false, "Free"},
      {"the console gone", {}, false, true, "Free"},
      {"knocked out", {iv::LeavingSeat, iv::Ejected}, true, false, "Unconscious"},
  };
  for (const auto& c : cases) {
    Seated(c.consoleGone ? Value(oNoone) : Value(console->id), false);
    for (InstanceSlot s : c.signals) On(id_, s) = 1;
    // A concussive hit: the knock-out is forced over any request of the step.
    if (c.knockOut) {
      On(id_, iv::DamageSignal) = 1;
      On(id_, iv::DamageMask) = 2;
    }
    On(id_, bv::x) = 500;
    Forget();
    Control();
    EXPECT_EQ(Requested(), c.state) << c.what;
    EXPECT_EQ(Get(iv::DamageSignal), 0) << c.what;
    EXPECT_EQ(On(id_, bv::x).Real(), c.consoleGone ? 500 : 777) << c.what;
    // Leaving empties the seat and lets breaches pull the character again.
    if (std::string(c.state) != "Controlling") {
      EXPECT_EQ(Get(iv::Controlling), oNoone) << c.what;
      EXPECT_EQ(Get(iv::Suckable), 1) << c.what;
      EXPECT_EQ(On(id_, bv::visible).Real(), 1) << c.what;
    }
  }
}

TEST_F(PlayerControllingTest, AMovementKeyUnseatsAtAConsoleButSteersInThePod) {
  const struct {
    const char* what;
    int32_t object;
    bool held;
    const char* state;
  } cases[] = {
      {"bridge, held", oBridgeModule, true, "Free"},
      {"turret, held", oTurretModule, true, "Free"},
      {"mission board, held", oMissionComputer, true, "Free"},
      {"pod, held", oPlayerShip, true, "Controlling"},
      {"bridge, not held", oBridgeModule, false, "Controlling"},
  };
  for (const auto& c : cases) {
    CInstance* console = c.object == oPlayerShip ? pod_ : Spawn(c.object);
    On(console->id, iv::Parent) = ship_->id;
    Seated(console->id, false);
    Hold(c.held);
    Control();
    EXPECT_EQ(Requested(), c.state) << c.what;
  }
}

TEST_F(PlayerControllingTest, EnteringPosesTheBodyAndABridgeZoomsFarOutOutsideTheTutorial) {
  const struct {
    const char* what;
    int32_t object;
    bool tutorial;
    const char* torso;
    double viewSize;
  } cases[] = {
      {"bridge", oBridgeModule, false, "Console", 50000},
      {"bridge in the tutorial", oBridgeModule, true, "Console", 1},
      {"turret", oTurretModule, false, "Console", 1},
      {"mission board", oMissionComputer, false, "Casual_Idle1", 1},
  };
  for (const auto& c : cases) {
    SetTutorialStep(host_, c.tutorial ? kTutorialAboardStep : 0);
    CInstance* console = Spawn(c.object);
    On(console->id, iv::Parent) = ship_->id;
    Run(qsl_Script_SetTorsoAnim, {"Casual_Idle1"}, player_);
    Seated(console->id, true);
    On(id_, iv::ControllingType) = oNoone;
    On(id_, iv::Suckable) = 1;
    On(id_, iv::SeenAsThreat) = 0;
    ForgetZoom();
    Control();
    EXPECT_EQ(Get(iv::ControllingType), c.object) << c.what;
    EXPECT_EQ(Animation(id_), c.torso) << c.what;
    EXPECT_EQ(Get(iv::Suckable), 0) << c.what;
    EXPECT_EQ(Get(iv::SeenAsThreat), 1) << c.what;
    EXPECT_NEAR(AskedViewSize(), c.viewSize, 1e-6) << c.what;
    // A bridge renews its request every step.
    ForgetZoom();
    On(id_, iv::PreviousState) = "Controlling";
    Control();
    EXPECT_NEAR(AskedViewSize(), c.viewSize, 1e-6) << c.what << " later";
  }
}

TEST_F(PlayerControllingTest, TheSeatedBodyIsHeldStillUnlessHitOrThrownOut) {
  CInstance* console = Spawn(oComputerModule);
  const struct {
    const char* what;
    InstanceSlot signal;
    bool still;
  } cases[] = {{"seated", iv::Sucking, true}, {"hit", iv::DamageSignal, false}, {"thrown out", iv::Ejected, false}};
  for (const auto& c : cases) {
    Seated(console->id, false);
    if (c.signal != iv::Sucking) On(id_, c.signal) = 1;
    for (InstanceSlot s : {iv::ForeSpeed, iv::StarboardSpeed, iv::xSpeed, iv::ySpeed}) On(id_, s) = 70;
    Control();
    for (InstanceSlot s : {iv::ForeSpeed, iv::StarboardSpeed, iv::xSpeed, iv::ySpeed})
      EXPECT_EQ(Get(s), c.still ? 0 : 70) << c.what;
  }
}

TEST_F(PlayerControllingTest, AnEmptyPodUsesTheOxygen) {
  for (bool fuel : {true, false}) {
    On(pod_->id, iv::Fuel) = fuel ? 1 : 0;
    On(pod_->id, iv::EmergencyFuel) = 1;
    Seated(pod_->id, false);
    On(id_, iv::SecondsOfOxygenLeft) = 10;
    Control();
    EXPECT_EQ(Get(iv::SecondsOfOxygenLeft) < 10, !fuel) << fuel;
    EXPECT_EQ(Requested(), "Controlling");
  }
}

TEST_F(PlayerControllingTest, LeavingZoomsToTheInteriorOfWhereTheCharacterIs) {
  CInstance* board = Spawn(oMissionComputer);
  CInstance* computer = Spawn(oComputerModule);
  const struct {
    const char* what;
    bool aboard;
    double station;
    bool missionBoard;
    double viewSize;
  } cases[] = {
      {"aboard a ship", true, 0, false, 1400},
      {"aboard a station", true, 1, false, 600},
      {"adrift", false, 0, false, 1400},
      {"a mission board", true, 1, true, 600},
  };
  for (const auto& c : cases) {
    Seated(c.missionBoard ? board->id : computer->id, false);
    On(ship_->id, iv::Station) = c.station;
    if (!c.aboard) On(id_, iv::Parent) = id_;
    On(ship_->id, iv::FramesUntilBreachCheck) = -1;
    On(id_, iv::LeavingSeat) = 1;
    On(id_, iv::ManualViewSizeToRestore) = -1;
    On(camera_->id, iv::ManualViewSizePower) = 0;
    On(camera_->id, iv::PanMode) = 1;
    ForgetZoom();
    Control();
    EXPECT_EQ(Requested(), "Free") << c.what;
    EXPECT_NEAR(AskedViewSize(), c.viewSize, 1e-6) << c.what;
    EXPECT_NEAR(std::pow(10, On(camera_->id, iv::ManualViewSizePower).Real()), c.missionBoard ? 600 : 1, 1e-6)
        << c.what;
    EXPECT_EQ(On(camera_->id, iv::PanMode).Real(), 0) << c.what;
    // Standing in the ship again, the ship looks at its breaches in the next frame.
    EXPECT_EQ(On(ship_->id, iv::FramesUntilBreachCheck).Real(), c.aboard ? 1 : -1) << c.what;
  }
}

TEST_F(PlayerControllingTest, TheStepRunsTheStateWhileSeated) {
  CInstance* console = Spawn(oComputerModule);
  Seated(console->id, true);
  On(id_, iv::ControllingType) = oNoone;
  RunEvent(player_, 3, 0);
  EXPECT_EQ(Get(iv::ControllingType), oComputerModule);
  EXPECT_EQ(On(id_, iv::State).Text(), "Controlling");
}

// Seated, the legs turn with the body each step, with the console there or gone.
TEST_F(PlayerControllingTest, TheLegsTurnWithTheBodyWhileSeated) {
  CInstance* console = Spawn(oComputerModule, 777, 555);
  On(console->id, iv::Parent) = ship_->id;
  for (bool gone : {false, true}) {
    Seated(gone ? Value(oNoone) : Value(console->id), false);
    On(id_, bv::image_angle) = 37;
    On(id_, iv::MyImageAngle) = 37;
    On(id_, iv::LegAngle) = 0;
    Control();
    EXPECT_NEAR(Get(iv::LegAngle), On(id_, bv::image_angle).Real(), 1e-4) << gone;
    EXPECT_NE(Get(iv::LegAngle), 0) << gone;
  }
}

}  // namespace

namespace {

// A pod that dies under its pilot lets go of the seat in the step: the character, now seated at
// nothing, lines the view up with the ship carrying it at once (the ship's heading brought into a
// turn, the movement keys turned by the quarter turns still to go), while a pod still whole leaves
// both alone. (The test's views do not keep an angle, so the turn shows by what it sets beside.)
TEST_F(PlayerControllingTest, APodDyingUnderThePilotLinesTheViewUpWithTheShipAtOnce) {
  On(camera_->id, iv::Object) = id_;
  On(camera_->id, iv::StraightenViewFrom) = 100000;
  On(menu_->id, iv::Mode) = "Game";
  On(id_, iv::JauntyViewRotationOffset) = 0;
  for (bool dead : {false, true}) {
    On(ship_->id, iv::MyImageAngle) = 450;  // a quarter turn past a whole one: the view's way is 270
    On(pod_->id, iv::Dead) = dead;
    Seated(pod_->id, false);
    On(id_, iv::KeyboardDirectionsRotatedBy) = 7;
    Control();
    EXPECT_EQ(Value(On(ship_->id, iv::MyImageAngle)).Real(), dead ? 90 : 450) << dead;
    EXPECT_EQ(Get(iv::KeyboardDirectionsRotatedBy), dead ? 1 : 7) << dead;
    EXPECT_EQ(Get(iv::Controlling), dead ? oNoone : pod_->id) << dead;
  }
}

}  // namespace
