// oPlayerShip: the player's pod. Its creation gives every pod variable its first value and makes
// the pod the global PlayerShip; its step runs the script of its state and moves the state machine
// on, keeps its use prompt and holds a docking animation on its last frame; its end step places it;
// its destruction hands the camera to the character (or to a focus left where the pod was). The
// small queries the rest of the game asks about the pod and its status in the character file are
// here too.
// An empty State is read as 0.
#include "game/pod/pod.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/startup/startup.h"
#include "game/generated/flight_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace pod_object_local {

// Status numbers of the character file's pod line.
constexpr int kStatusIntact = 0;
constexpr int kStatusOnReserve = 1;
constexpr int kStatusLost = 2;
constexpr double kSpeedLimitFactor = 10;
constexpr double kPodScale = 0.32;
constexpr double kFarAway = 300000;
constexpr int kHandleRadius = 64;
// The sprite animation's rate, in frames per game second.
constexpr double kFramesPerSecond = 600;

Value PodState() { return On(Global(gv::PlayerShip), iv::State); }

}  // namespace pod_object_local

Value PodStateNumber(const Value& state) {
  if (state.IsString()) return state == "" ? Value(kPodFlying) : Value(-1);
  return state;
}

GAME_EVENT(oPlayerShip, Create, 0) {
  using namespace pod_object_local;
  InitialiseVelocities();
  Self(iv::AnchorX) = Self(iv::xReal);
  Self(iv::AnchorY) = Self(iv::yReal);
  Self(iv::State) = "";
  Self(iv::NewState) = kPodFlying;
  Self(iv::PreviousState) = "";
  Self(iv::AnimationLoops) = 0;
  Self(iv::InteriorAlpha) = 0;
  Self(iv::MaxThrust) = 57600;
  Self(iv::SpeedLimit) = kSpeedLimitFactor * Global(gv::SpeedLimit);
  Self(iv::PlayerDistance) = 0;
  Self(iv::PickUpRange) = 100;
  Self(iv::ColdfireThrust) = 0;
  Self(iv::ColdfireThrustMultiplier) = 0.2;
  Self(iv::AngelPickupRange) = 4000;
  Self(iv::AngelPickupTime) = 0.5;
  Self(iv::AngelPickupTimeRemaining) = 0;
  SetScale(kPodScale);
  PlayerShipSetTypeAndSkin(0, "default");
  Self(iv::CurrentMaxMatchDistance) = 0;
  Self(iv::MyAirlock) = oNoone;
  Self(iv::DontStraightenSignal) = 0;
  Self(iv::EmergencyFuel) = 0;
  Self(iv::MaxFuel) = 100;
  Self(iv::Fuel) = Self(iv::MaxFuel);
  DebugLog("Fuel at creation", Self(iv::Fuel), "Fuel");
  Self(iv::FuelDepletionFactor) = Value(1) / 8500;
  Self(iv::MatchDistance) = 0;
  Global(gv::PlayerShip) = SelfId();
  Self(iv::ThrustDirection) = 0;
  Self(iv::ThrustBarLength) = 0;
  Self(iv::CursorDistanceForMaxThrustInWorldPixels) = 0;
  Self(iv::ShipRadius) = 200;
  Self(iv::SecondsToDisableManualThrust) = 0;
  Self(iv::NearestThing) = oNoone;
  Self(iv::NearestThingDistance) = kFarAway;
  Self(iv::NearestShip) = oNoone;
  Self(iv::NearestShipDistance) = kFarAway;
  Self(iv::NearestStation) = oNoone;
  Self(iv::NearestStationDistance) = kFarAway;
  Self(iv::DockedStation) = oNoone;
  Self(iv::ThrustFrame) = 0;
  Self(iv::SensorRange) = Global(gv::PlayerSensorRange);
  Self(iv::MaxMatchDistance) = Self(iv::SensorRange);
  Self(iv::ContentsCount) = 0;
  Self(iv::Name) = "Player's Ship";
  Self(iv::VisionRange) = Self(bv::room_height) / 2;
  Self(iv::Targeted) = 0;
  AutopilotInitialise();
  CreateUseHandle("Pod", "", UseText("Return to pod"), 1, kHandleRadius, sCursorUse);
  Self(iv::ThrustVolumeMax) = 0.6;
  Self(iv::SecondsUntilICanDockAgain) = 0;
  Self(iv::NearestShip) = oNoone;
  Self(iv::HeatSensorOnScreen) = 0;
  Self(iv::DamageSignal) = 0;
  Self(iv::DamageSpeedX) = 0;
  Self(iv::DamageSpeedY) = 0;
  Value startHue = random(255);
  Value startColour = make_colour_hsv(startHue, 255, 128);
  Value endHue = random(255);
  Value endColour = make_colour_hsv(endHue, 255, 128);
  SetTrailColour(startColour, endColour);
  InitialiseVapourTrail();
  Self(bv::depth) = Global(gv::PlayerShipDepth);
  Self(iv::PreviousAutodocking) = 0;
  Self(iv::Leaving) = 0;
  Self(iv::LeavingStation) = 0;
  Self(iv::BounceFactor) = 0.5;
  Self(iv::HidePlayerShip) = 0;
  Self(iv::Heat) = 0;
  Self(iv::HeatLoss) = 0.2;
  Self(iv::Dead) = 0;
  Self(iv::MatchTarget) = oNoone;
  Self(iv::PotentialMatchTarget) = oNoone;
  Self(iv::Braking) = 0;
  Self(iv::NearestShip) = oNoone;
  Self(iv::NearestShipDistance) = -1;
  Self(iv::TargetingMissile) = oNoone;
  Self(iv::InstantDock) = 0;
  Self(iv::CollidingWithShipAfterUndocking) = 0;
  Self(iv::CollisionThrustDelay) = 0.2;
  Self(iv::CollisionThrustDelayRemaining) = 0;
  return {};
}

GAME_EVENT(oPlayerShip, Step, 0) {
  using namespace pod_object_local;
  Value state = PodStateNumber(Self(iv::State));
  if (state == kPodFlying) PlayerShipStateFlying();
  else if (state == kPodDocked) PlayerShipStateDocked();
  else if (state == kPodStationDocked) PlayerShipStateStationDocked();
  else if (state == kPodDamaged) PlayerShipStateDamaged();
  if (Self(iv::NewState) != Self(iv::State) && DebugLogWanted("PlayerShip"))
    DebugLog("PlayerShip state changed to", Self(iv::NewState), "PlayerShip");
  UpdateState();
  if (Exists(SelfId())) {
    if (PlayerExists() && PlayerInPracticeMode(Global(gv::Player)))
      UpdateUseHandleText("Pod", UseText("End Practice Mode"));
    else
      UpdateUseHandleText("Pod", UseText("Return to pod"));
  }
  Self(bv::image_speed) = kFramesPerSecond * GameSecondsPassed();
  if (Self(iv::AnimationLoops) == 0 && Self(bv::image_index) + Self(bv::image_speed) >= Self(bv::image_number)) {
    Self(bv::image_index) = Self(bv::image_number) - 1;
    Self(bv::image_speed) = 0;
  }
  Self(iv::InteriorAlpha) = clamp(Self(iv::InteriorAlpha), 0, 1);
  if (DebugLogWanted("ImageIndex"))
    DebugLog("AnimationLoops", Self(iv::AnimationLoops), "image_number", Self(bv::image_number), "image_speed",
             Self(bv::image_speed), "image_index", Self(bv::image_index), "ImageIndex");
  return {};
}

GAME_EVENT(oPlayerShip, Step, 2) {
  event_inherited();
  Self(iv::AnchorX) = Self(iv::xReal);
  Self(iv::AnchorY) = Self(iv::yReal);
  return {};
}

GAME_EVENT(oPlayerShip, Destroy, 0) {
  DestroyUseHandle();
  if (On(oCamera, iv::Object) == oPlayerShip) {
    if (Exists(Global(gv::Player))) {
      On(oCamera, iv::Object) = Global(gv::Player);
    } else {
      On(oCamera, iv::Object) = oCameraFocus;
      On(oCameraFocus, bv::x) = Self(bv::x);
      On(oCameraFocus, bv::y) = Self(bv::y);
    }
  }
  return {};
}

// The list of the pod's states lives in the state table above; the script itself does nothing.
GAME_SCRIPT(PlayerShipStates) { return {}; }

GAME_SCRIPT(PlayerIsInPod) { return PlayerControllingObject() == oPlayerShip; }

// Without a pod the with-loop runs no time and the answer stays false.
GAME_SCRIPT(PlayerShipHasFuel) {
  Value answer = false;
  for (With w(Global(gv::PlayerShip)); w.Next();) answer = Self(iv::Fuel) > 0 || Self(iv::EmergencyFuel) == 0;
  return answer;
}

GAME_SCRIPT(PlayerShipIsDamaged) {
  return PlayerShipExists() && pod_object_local::PodState() == kPodDamaged;
}

GAME_SCRIPT(PlayerShipIsDockedAtStation) {
  return PlayerShipExists() && pod_object_local::PodState() == kPodStationDocked;
}

GAME_SCRIPT(PlayerShipIsDockedWithShip) {
  return PlayerShipExists() && pod_object_local::PodState() == kPodDocked;
}

GAME_SCRIPT(PlayerShipSaveStatus) {
  using namespace pod_object_local;
  Value pod = Global(gv::PlayerShip);
  if (!Exists(pod)) return kStatusLost;
  Value state = PodStateNumber(PodState());
  if (state == kPodFlying || state == kPodDocked) return On(pod, iv::EmergencyFuel) ? kStatusOnReserve : kStatusIntact;
  if (state == kPodDamaged) return kStatusLost;
  return kStatusIntact;
}

}  // namespace game
