// The pod free in space (state 0), its main loop: each step it starts without thrust, lets the
// pilot fly (special actions, thrust, the brake that matches a target's speed) while the camera
// follows it, runs the autopilot, applies the thrust, animates the pod and sets its engine sounds,
// scans what is near, approaches and docks with an airlock or a station, checks for hull
// collisions, turns and cools it. Damage sends it to the damaged state.
#include "game/pod/pod.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/notices/notices.h"
#include "game/generated/world_scripts.h"
#include "game/startup/startup.h"
#include "game/generated/flight_scripts.h"

namespace game {

namespace flying_state_local {

constexpr double kAutoDockDelay = 0.5;
constexpr double kAutopilotTurnPerStep = 6;
constexpr double kArrivalDistance = 128;
constexpr double kDockingRange = 80000;
constexpr double kFuelBarAlpha = 0.5;
constexpr int kFuelBarPriority = 1;
constexpr double kMapModeQuieter = 5;
// The cooling hiss is heard above this heat and grows by a tenth a unit.
constexpr double kCoolingThreshold = 0.4, kCoolingPerVolume = 10;
constexpr double kTurnDampingGain = 6;

// The pilot's own thrust, and the reserve's bar while the pod runs on it.
void ManualThrust() {
  if (Self(iv::AutopilotMode) != 0 || Self(iv::SecondsToDisableManualThrust) > 0) return;
  if (PlayerShipHasFuel() && Self(iv::CollisionThrustDelayRemaining) <= 0) PlayerThrustTowardsCursor();
  if (Self(iv::EmergencyFuel)) {
    Value colour = Self(iv::Thrust) > 0 ? Global(gv::WarningOrange) : Value(c_white);
    AlertBar("EMERGENCY FUEL RESERVES", Self(iv::Fuel) / 100, colour, 0, c_white, kFuelBarAlpha, kFuelBarPriority);
  }
}

// A manned heat sensor of a live ship that has no target yet, on screen.
void HeatSensorFlag() {
  Value sensor = NearestObjectOnScreen(Self(bv::x), Self(bv::y), oSensorModule);
  if (!Exists(sensor) || !On(sensor, iv::Manned)) return;
  Value ship = On(sensor, iv::Parent);
  if (!On(ship, iv::Dead) && !Exists(On(ship, iv::Target))) Self(iv::HeatSensorOnScreen) = 1;
}

// The skeleton's animation follows the engine; the reserve shows as damage.
void Animate() {
  Value animation = "Idle";
  if (Self(iv::Braking)) animation = "Brake";
  else if (Self(iv::Thrust) > 0 && Self(iv::ColdfireThrust) == 0) animation = "Thrust";
  if (Self(iv::EmergencyFuel)) animation = animation == "Idle" ? Value("Damaged") : Value("Damaged") + animation;
  if (skeleton_animation_get() != animation) {
    if (SkeletonAnswered(skeleton_animation_set(animation)) && skeleton_animation_get() != animation)
      SaveNotice_DataLacks("the pod's animation \"" + string(animation).Text() + "\"");
  }
}

void EngineSounds(bool cameraOnPod) {
  if (!cameraOnPod) {
    if (DebugLogWanted("ThrustVolume")) DebugLog("oCamera.Object", On(oCamera, iv::Object), "ThrustVolume");
    return;
  }
  if (DebugLogWanted("ThrustVolume")) DebugLog("oCamera.Object == oPlayerShip", "ThrustVolume");
  Value volume = Self(iv::ThrustVolumeMax) * (Self(iv::Thrust) / Self(iv::MaxThrust));
  if (InMapMode()) volume = volume / kMapModeQuieter;
  if (DebugLogWanted("ThrustVolume")) DebugLog("NewThrustVolume", volume, "Thrust", Self(iv::Thrust), "ThrustVolume");
  SetThrustVolume(volume);
  bool coasting = Self(iv::Thrust) == 0 || Value(Value(Self(iv::ColdfireThrust)).Int()) > 0;
  if (coasting && Self(iv::Heat) > 0)
    SetCoolingVolume(max(0, (Self(iv::Heat) - kCoolingThreshold) / kCoolingPerVolume));
}

void Cool() {
  Self(iv::Heat) -= PerSecond(Self(iv::HeatLoss));
  if (Self(iv::Heat) < 0) Self(iv::Heat) = 0;
}

bool Truncated(InstanceSlot slot) { return Value(Value(Self(slot)).Int()) > 0; }

}  // namespace flying_state_local

GAME_SCRIPT(PlayerShipStateFlying) {
  using namespace flying_state_local;
  if (EnteringState()) {
    Self(iv::Thrust) = 0;
    Self(iv::xThrust) = 0;
    Self(iv::yThrust) = 0;
    Self(iv::AutoDockFailSafeTimer) = kAutoDockDelay;
    skeleton_animation_set("Idle");
    Self(iv::AnimationLoops) = 1;
    Self(iv::CollidingWithShipAfterUndocking) = 0;
    Self(iv::CollisionThrustDelayRemaining) = 0;
  }
  if (Truncated(iv::DamageSignal) && Global(gv::GodMode) == 0) ChangeStateTo(kPodDamaged);
  if (!StayingInThisState()) return {};
  Self(iv::InteriorAlpha) -= GameSecondsPassed();
  if (DebugLogWanted("Heat")) DebugLog(Self(iv::Heat), "Heat");
  Deactivate(Self(iv::UseHandle));
  Self(iv::Updated) = 0;
  Self(iv::Thrust) = 0;
  Self(iv::xThrust) = 0;
  Self(iv::yThrust) = 0;
  if (Self(iv::DontStraightenSignal)) {
    Self(iv::TurnToMake) = 0;
    Self(iv::DontStraightenSignal) = 0;
  } else {
    Self(iv::TurnToMake) = TurnAmount(Self(iv::MyImageAngle), point_direction(0, 0, Self(iv::xSpeed), Self(iv::ySpeed)),
                                      1 * Global(gv::TimeScale));
  }
  if (Global(gv::GodMode) == 1) Self(iv::Dead) = 0;
  if (Self(iv::Dead)) {
    Self(bv::visible) = false;
    Cool();
    DestroyUseHandle();
    return {};
  }
  Self(iv::SecondsToDisableManualThrust) -= GameSecondsPassed();
  Self(iv::HeatSensorOnScreen) = 0;
  PodMatchDistances();
  bool cameraOnPod = On(oCamera, iv::Object) == oPlayerShip;
  if (cameraOnPod) {
    PlayerShipSpecialActions();
    if (!PlayerCanControlPod()) SwitchControl();
    bool friendlyStation = PodNearestIsFriendlyStation();
    AutopilotControls();
    ManualThrust();
    PodChooseMatchTarget(friendlyStation);
    PodBrake();
    HeatSensorFlag();
    PodTravelZoom();
  }
  Self(iv::Speed) = point_distance(0, 0, Self(iv::xSpeed), Self(iv::ySpeed));
  AutopilotStep(kArrivalDistance);
  if (Self(iv::Autopilot)) {
    Self(iv::TurnToMake) = TurnAmount(Self(iv::MyImageAngle), point_direction(0, 0, Self(iv::xThrust), Self(iv::yThrust)),
                                      kAutopilotTurnPerStep * Global(gv::TimeScale));
  }
  PlayerShipApplyThrust();
  Animate();
  EngineSounds(cameraOnPod);
  PodScan();
  Self(iv::DockingRange) = kDockingRange;
  Self(iv::DockingSpeed) = Global(gv::SpeedLimit);
  if (DebugLogWanted("Redocking")) DebugLog(Self(iv::SecondsUntilICanDockAgain), "Redocking");
  EjectButton();
  Value autoDocking = PodAirlockApproach();
  if (Self(iv::Autopilot) == 0 && autoDocking == 0) {
    if (Truncated(iv::Leaving) || Truncated(iv::CollidingWithShipAfterUndocking)) {
      Self(iv::CollidingWithShipAfterUndocking) = PlayerShipShouldDisableCollision();
    } else {
      Self(iv::CollidingWithShipAfterUndocking) = 0;
      PlayerShipCanCollideWithShips();
    }
  }
  if (StayingInThisState()) {
    Self(iv::MyImageAngle) += Self(iv::TurnToMake);
    Value damping = abs(Self(iv::TurnToMake)) * kTurnDampingGain + 1;
    if (abs(Self(iv::Spin)) > PerSecond(1)) Self(iv::Spin) = Self(iv::Spin) / damping;
    else Self(iv::Spin) = 0;
  }
  if (Self(iv::Thrust) == 0 || Truncated(iv::ColdfireThrust)) Cool();
  PlayerShipVapourTrailStep(1);
  Self(iv::Targeted) = 0;
  Self(iv::PreviousAutodocking) = autoDocking;
  if (Self(iv::CollisionThrustDelayRemaining) > 0)
    Self(iv::CollisionThrustDelayRemaining) = DecreaseTimer(Self(iv::CollisionThrustDelayRemaining));
  return {};
}

}  // namespace game
