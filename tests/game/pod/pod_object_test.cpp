// The pod object: what a new pod holds and logs, its first step into the flying state, the
// predicates and the save status for every state, holding the last frame of a docking animation,
// the interior's opacity kept between 0 and 1, the use prompt, and the camera handed over when the
// pod is destroyed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "object/instance.h"
#include "pod_fixture.h"
#include "sprite/sprite_skeleton.h"
#include "sprite/sprite_skeleton_instance.h"

using namespace game;

namespace {

// Every case builds its pod with NewPod and then writes a state, signal or flag straight into the
// pod's fields, so that one step, event or script call can be judged by itself.
class PodObjectTest : public PodTest {};

// Creation leaves State as empty text. The first step turns it into the number 0 and logs that
// change; the entering work of the flying state waits for the second step, which AnimationLoops
// going from 0 to 1 shows. Other tests here therefore take two steps when they need a flying pod.
TEST_F(PodObjectTest, AFreshPodLogsItsFuelAndFliesFromItsSecondStep) {
  CInstance* pod = NewPod(500, 600);
  const Value id = pod->id;
  EXPECT_EQ(Global(gv::PlayerShip), id);
  EXPECT_EQ(LogLines("Fuel"), (std::vector<std::string>{"Fuel at creation 100 "}));
  const struct {
    InstanceSlot slot;
    double value;
  } fresh[] = {
      {iv::NearestShipDistance, -1},   {iv::NearestThingDistance, 300000}, {iv::NearestStationDistance, 300000},
      {iv::MaxThrust, 57600},          {iv::SpeedLimit, 300000},           {iv::Fuel, 100},
      {iv::MaxFuel, 100},              {iv::EmergencyFuel, 0},             {iv::SensorRange, 500000},
      {iv::MaxMatchDistance, 500000},  {iv::DockingOffset, 124},           {iv::GridLength, 5},
      {iv::BounceFactor, 0.5},         {iv::CollisionThrustDelay, 0.2},    {iv::ColdfireThrustMultiplier, 0.2},
      {iv::AngelPickupRange, 4000},    {iv::PickUpRange, 100},             {iv::HeatLoss, 0.2},
      {iv::ThrustVolumeMax, 0.6},      {iv::ShipRadius, 200},              {iv::SpecialPodType, 0},
      {iv::AnchorX, 500},              {iv::AnchorY, 600},                 {iv::Scale, 0.32},
      // The autopilot starts switched off with nowhere to go.
      {iv::Autopilot, 0},              {iv::AutopilotMode, 0},             {iv::DestinationDistance, -1},
      {iv::MyDestination, oNoone},     {iv::DestinationObject, oNoone},
      // Nothing near, docked, matched, aimed at or leaving yet; every timer and signal at rest.
      {iv::MyAirlock, oNoone},         {iv::DockedStation, oNoone},        {iv::NearestThing, oNoone},
      {iv::NearestStation, oNoone},    {iv::NearestShip, oNoone},          {iv::TargetingMissile, oNoone},
      {iv::PotentialMatchTarget, oNoone}, {iv::InstantDock, 0},            {iv::Dead, 0},
      {iv::Heat, 0},                   {iv::Braking, 0},                   {iv::HidePlayerShip, 0},
      {iv::Leaving, 0},                {iv::LeavingStation, 0},            {iv::DamageSignal, 0},
      {iv::DamageSpeedX, 0},           {iv::DamageSpeedY, 0},              {iv::AngelPickupTime, 0.5},
      {iv::AngelPickupTimeRemaining, 0}, {iv::DontStraightenSignal, 0},    {iv::CurrentMaxMatchDistance, 0},
      {iv::InteriorAlpha, 0},          {iv::AnimationLoops, 0},            {iv::PlayerDistance, 0},
      {iv::ColdfireThrust, 0},         {iv::MatchDistance, 0},             {iv::ThrustDirection, 0},
      {iv::ThrustBarLength, 0},        {iv::SecondsToDisableManualThrust, 0}, {iv::ThrustFrame, 0},
      {iv::ContentsCount, 0},          {iv::SecondsUntilICanDockAgain, 0}, {iv::HeatSensorOnScreen, 0},
      {iv::PreviousAutodocking, 0},    {iv::CursorDistanceForMaxThrustInWorldPixels, 0},
  };
  // Each a number: a field the create left unset would read as no number at all.
  for (const auto& f : fresh) {
    const Value v = On(id, f.slot);
    EXPECT_TRUE(v.IsNumber()) << static_cast<int>(f.slot);
    EXPECT_DOUBLE_EQ(v.Real(), f.value) << static_cast<int>(f.slot);
  }
  EXPECT_NEAR(On(id, iv::FuelDepletionFactor).Real(), 1.0 / 8500, 1e-15);
  EXPECT_EQ(On(id, iv::Name).Text(), "Player's Ship");
  EXPECT_EQ(On(id, iv::State).Text(), "");
  EXPECT_EQ(On(id, iv::MatchTarget).Real(), oNoone);

  PodStep(pod);
  EXPECT_EQ(LogLines("PlayerShip"), (std::vector<std::string>{"PlayerShip state changed to 0 "}));
  EXPECT_EQ(On(id, iv::State).Real(), 0);
  EXPECT_EQ(On(id, iv::PreviousState).Text(), "");
  PodStep(pod);
  EXPECT_EQ(On(id, iv::AnimationLoops).Real(), 1);  // the flying state's entering step ran
  EXPECT_EQ(LogLines("PlayerShip").size(), 1u);
}

// The states used are 0 flying, 1 at an airlock, 2 at a station and 3 damaged. Fuel counts as gone
// only when the pod is on the reserve and the amount is 0; an amount of 0 off the reserve still
// reads as having fuel. The save status is 2 with no pod or a damaged one, 1 on the reserve while
// flying or at an airlock, and 0 otherwise, so the reserve at a station gives 0.
TEST_F(PodObjectTest, ThePredicatesAndTheSaveStatusFollowTheState) {
  const struct {
    const char* what;
    bool pod;
    double state, emergency, fuel;
    bool hasFuel, damaged, atStation, withShip;
    double status;
  } cases[] = {
      {"no pod", false, 0, 0, 100, false, false, false, false, 2},
      {"flying", true, 0, 0, 100, true, false, false, false, 0},
      {"flying on the reserve", true, 0, 1, 30, true, false, false, false, 1},
      {"flying on an empty reserve", true, 0, 1, 0, false, false, false, false, 1},
      {"flying with no fuel off the reserve", true, 0, 0, 0, true, false, false, false, 0},
      {"docked at an airlock on the reserve", true, 1, 1, 30, true, false, false, true, 1},
      {"docked at an airlock", true, 1, 0, 100, true, false, false, true, 0},
      {"docked at a station on the reserve", true, 2, 1, 30, true, false, true, false, 0},
      {"damaged", true, 3, 0, 100, true, true, false, false, 2},
  };
  for (const auto& c : cases) {
    // Cleared in each round because NewPod stores its pod here; the case with no pod depends on
    // nothing being left over.
    Global(gv::PlayerShip) = oNoone;
    if (c.pod) {
      CInstance* pod = NewPod();
      // State is written without a step to follow, so the predicates answer from these three
      // fields as they stand.
      On(pod->id, iv::State) = c.state;
      On(pod->id, iv::EmergencyFuel) = c.emergency;
      On(pod->id, iv::Fuel) = c.fuel;
    }
    EXPECT_EQ(static_cast<bool>(Run(qsl_Script_PlayerShipHasFuel)), c.hasFuel) << c.what;
    EXPECT_EQ(static_cast<bool>(Run(qsl_Script_PlayerShipIsDamaged)), c.damaged) << c.what;
    EXPECT_EQ(static_cast<bool>(Run(qsl_Script_PlayerShipIsDockedAtStation)), c.atStation) << c.what;
    EXPECT_EQ(static_cast<bool>(Run(qsl_Script_PlayerShipIsDockedWithShip)), c.withShip) << c.what;
    EXPECT_EQ(Run(qsl_Script_PlayerShipSaveStatus).Real(), c.status) << c.what;
  }
}

// Controlling has to name the pod itself. Controlling a ship is refused just like controlling
// nothing, so a check for any controlled object at all would fail the last line.
TEST_F(PodObjectTest, ThePlayerIsInThePodOnlyWhileControllingIt) {
  CInstance* ship = Ship(0, 3);
  CInstance* pod = NewPod();
  EXPECT_FALSE(static_cast<bool>(Run(qsl_Script_PlayerIsInPod)));  // no player
  CInstance* player = PlayerAboard(ship, 0, 0);
  On(player->id, iv::Controlling) = pod->id;
  EXPECT_TRUE(static_cast<bool>(Run(qsl_Script_PlayerIsInPod)));
  On(player->id, iv::Controlling) = oNoone;
  EXPECT_FALSE(static_cast<bool>(Run(qsl_Script_PlayerIsInPod)));
  On(player->id, iv::Controlling) = ship->id;
  EXPECT_FALSE(static_cast<bool>(Run(qsl_Script_PlayerIsInPod)));
}

TEST_F(PodObjectTest, AnAnimationThatDoesNotLoopHoldsItsLastFrame) {
  CInstance* pod = NewPod();
  const Value id = pod->id;
  // A state without a script of its own here, so that only the step's own animation rule acts.
  On(id, iv::State) = 7;
  // NewState matches State so that no change is pending and the step has no state to enter.
  On(id, iv::NewState) = 7;
  pod->SetSpriteIndex(FramesSprite());
  Instance_GetSkeleton(pod)->SetMainAnimation("F10");
  ASSERT_EQ(On(id, bv::image_number).Real(), 10);
  On(id, iv::AnimationLoops) = 0;
  // From the middle of the ten frames, one step at 10 frames would reach 15, past the end, so the
  // rule sets the index to 9, the last frame, and the speed to 0.
  On(id, bv::image_index) = 5;
  PodStep(pod);
  EXPECT_EQ(On(id, bv::image_index).Real(), 9);
  EXPECT_EQ(On(id, bv::image_speed).Real(), 0);
  PodStep(pod);
  EXPECT_EQ(On(id, bv::image_index).Real(), 9);
  // Looping, the same animation runs on at 600 frames a game second: 10 a step.
  On(id, iv::AnimationLoops) = 1;
  PodStep(pod);
  EXPECT_DOUBLE_EQ(On(id, bv::image_speed).Real(), 10);
}

TEST_F(PodObjectTest, TheInteriorIsSeenBetweenNothingAndWhole) {
  CInstance* pod = NewPod();
  On(pod->id, iv::State) = 7;
  On(pod->id, iv::NewState) = 7;
  const double cases[][2] = {{1.7, 1}, {-0.3, 0}, {0.4, 0.4}};
  for (const auto& c : cases) {
    On(pod->id, iv::InteriorAlpha) = c[0];
    PodStep(pod);
    EXPECT_DOUBLE_EQ(On(pod->id, iv::InteriorAlpha).Real(), c[1]) << c[0];
  }
}

TEST_F(PodObjectTest, ThePromptReadsEndPracticeModeForAPracticeCharacter) {
  CInstance* ship = Ship(1, 4);
  PlayerAboard(ship, 0, 0);
  CInstance* pod = NewPod();
  // A state that leaves the handle awake (flying puts it to sleep, and a sleeping handle keeps no
  // text).
  On(pod->id, iv::State) = 7;
  On(pod->id, iv::NewState) = 7;
  const Value handle = On(pod->id, iv::UseHandle);
  ASSERT_TRUE(static_cast<bool>(Run(qsl_Script_Exists, {handle})));
  // One pod goes through both modes, so the prompt must be written anew during the step and not
  // just once at creation.
  for (bool practice : {true, false}) {
    Practising(practice);
    PodStep(pod);
    EXPECT_EQ(On(handle, iv::UseTip).Text(), practice ? "End Practice Mode" : "Return to pod");
  }
}

// With a player the camera's Object becomes that player. Without one it becomes the camera focus,
// which is moved to where the pod was, 700 and 800, so the view stays at that place.
TEST_F(PodObjectTest, DestroyingThePodHandsTheCameraOn) {
  CInstance* ship = Ship(2, 5);
  for (bool withPlayer : {true, false}) {
    Global(gv::Player) = oNoone;
    if (withPlayer) PlayerAboard(ship, 0, 0);
    CInstance* pod = NewPod(700, 800);
    CInstance* focus = Make(oCameraFocus);
    On(camera_->id, iv::Object) = oPlayerShip;
    RunEvent(pod, 1, 0);
    if (withPlayer) {
      EXPECT_EQ(On(camera_->id, iv::Object), Global(gv::Player));
    } else {
      EXPECT_EQ(On(camera_->id, iv::Object).Real(), oCameraFocus);
      EXPECT_EQ(On(focus->id, bv::x).Real(), 700);
      EXPECT_EQ(On(focus->id, bv::y).Real(), 800);
    }
    EXPECT_EQ(On(pod->id, iv::UseHandle).Real(), oNoone);
    Doom(focus);
  }
}

// The limit is reached at exactly 1: a signal of 0.99 leaves the state at 0 and 1 moves it to 3.
// In god mode the same signal of 1 changes nothing.
TEST_F(PodObjectTest, DamageOfAWholeUnitSendsAFlyingPodToTheDamagedState) {
  const struct {
    double signal, godMode, newState;
  } cases[] = {{0.5, 0, 0}, {0.99, 0, 0}, {1, 0, 3}, {2.5, 0, 3}, {1, 1, 0}};
  for (const auto& c : cases) {
    CInstance* pod = NewPod();
    PodStep(pod, 2);
    Global(gv::GodMode) = c.godMode;
    On(pod->id, iv::DamageSignal) = c.signal;
    RunEvent(pod, 3, 0);
    EXPECT_EQ(On(pod->id, iv::State).Real(), c.newState) << c.signal << " " << c.godMode;
    // The damage is left for the damaged state.
    EXPECT_EQ(On(pod->id, iv::DamageSignal).Real(), c.signal);
    // God mode is a global and would outlive the round, so it is switched off before another pod
    // takes its first steps.
    Global(gv::GodMode) = 0;
  }
}

// While Dead is set the pod is hidden and has no use handle, yet its heat goes on falling. Turning
// god mode on clears Dead within a single step.
TEST_F(PodObjectTest, GodModeRevivesADeadPod) {
  CInstance* pod = NewPod();
  PodStep(pod, 2);
  On(pod->id, iv::Dead) = 1;
  On(pod->id, iv::Heat) = 0.1;
  PodStep(pod);
  EXPECT_EQ(On(pod->id, iv::Dead).Real(), 1);
  EXPECT_FALSE(pod->visible);
  // A step is a sixtieth of a second and HeatLoss is 0.2 a second, so 0.1 falls to about 0.0967,
  // well clear of 0, where a lower limit could hide the rate.
  EXPECT_NEAR(On(pod->id, iv::Heat).Real(), 0.1 - 0.2 / 60, 1e-12);
  EXPECT_EQ(On(pod->id, iv::UseHandle).Real(), oNoone);
  Global(gv::GodMode) = 1;
  PodStep(pod);
  EXPECT_EQ(On(pod->id, iv::Dead).Real(), 0);
}

}  // namespace
