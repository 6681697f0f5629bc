// The Controlling state: the character sits at a console (the pod's seat, a bridge, a turret or
// computer, a mission board) and the console takes the controls. The body is posed and held
// still, a bridge zooms the camera far out, an empty pod runs the oxygen down, and a movement key
// unseats the character everywhere but in the pod, where it steers. Leaving always empties
// Controlling and brings the camera back inside.
#include "game/player/player.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace controlling_local {

constexpr double kBridgeViewSize = 50000;
constexpr double kMissionBoardViewSize = 600;

bool Controls(int32_t object) { return On(Self(iv::Controlling), bv::object_index) == object; }

void BridgeZoom() {
  if (Self(iv::ControllingType) == oBridgeModule && !InTutorial())
    ZoomToViewSize(kBridgeViewSize, On(oCamera, iv::TravelZoomPriority));
}

void Enter() {
  for (InstanceSlot s : {iv::LeavingSeat, iv::EnteringAirlock, iv::Ejected, iv::Suckable}) Self(s) = 0;
  Self(iv::SeenAsThreat) = 1;
  Self(iv::ControllingType) = On(Self(iv::Controlling), bv::object_index);
  if (Self(iv::ControllingType) != oMissionComputer) {
    SetTorsoAnim("Console");
    SetLegAnim("LegsConsole");
  }
  if (Self(iv::ControllingType) == oBridgeModule && !InTutorial()) {
    EndManualZoom();
    ZoomToViewSize(kBridgeViewSize, On(oCamera, iv::TravelZoomPriority));
  }
}

void Operate() {
  ControlSomething();
  if (MoveKeyPressed()) {
    DebugLog("Use down after MoveKeyPressed", On(oControls, iv::ControlsDown)[On(oControls, iv::Use)], "Step",
             On(oTime, iv::Step), "DoubleUse");
    if (!Controls(oPlayerShip)) Self(iv::LeavingSeat) = 1;
  }
  if (Controls(oBridgeModule)) {
    Value ship = On(Self(iv::Controlling), iv::Parent);
    DebugLog("Autopilot: " + string(On(ship, iv::Autopilot)), "BigShipAutopilot");
    DebugLog("xSpeedDesired: " + string(On(ship, iv::xSpeedDesired)), "BigShipAutopilot");
    DebugLog("Exists(ThisShip.MyDestination): " + string(Exists(On(ship, iv::MyDestination))), "BigShipAutopilot");
  } else {
    AlignViewAngleToParentShip();
  }
  if (Self(iv::Controlling) == Global(gv::PlayerShip) && !PlayerShipHasFuel()) PlayerCanLoseOxygen();
  BridgeZoom();
  if (Self(iv::DamageSignal) == 0 && Self(iv::Ejected) == 0)
    for (InstanceSlot s : {iv::ForeSpeed, iv::StarboardSpeed, iv::ForeSpeedDesired, iv::StarboardSpeedDesired,
                           iv::xSpeed, iv::ySpeed})
      Self(s) = 0;
}

void Leave() {
  DebugLog("Leaving Controlling state", "Ship Death");
  if (Exists(Self(iv::Controlling)) && Controls(oMissionComputer)) RestorePlayersManualZoomSize(kMissionBoardViewSize);
  Self(iv::Controlling) = oNoone;
  Self(bv::visible) = true;
  Self(iv::LeavingSeat) = 0;
  Self(iv::Suckable) = 1;
  EndManualZoom();
  if (HasParent(SelfId())) {
    TellParentToCheckForBreachesNextFrame();
    if (On(Self(iv::Parent), iv::Station)) ZoomToStationInterior();
    else ZoomToInterior();
  } else {
    ZoomToInterior();
  }
  On(oCamera, iv::PanMode) = 0;
}

}  // namespace controlling_local

GAME_SCRIPT(PlayerStateControlling) {
  using namespace controlling_local;
  if (EnteringState()) Enter();
  if (StayingInThisState()) {
    if (Exists(Self(iv::Controlling))) Operate();
    else Self(iv::LeavingSeat) = 1;
    MatchLegAngleToTorso();
  }
  PlayerHandleDamageSignal(1);
  if (Self(iv::LeavingSeat)) ChangeStateTo("Free");
  if (Self(iv::EnteringAirlock)) ChangeStateTo("Free");
  if (Self(iv::Sucking)) ChangeStateTo("Sucking");
  if (Self(iv::Ejected)) ChangeStateTo("Floating");
  if (Self(iv::Resting)) ChangeStateTo("Resting");
  if (Self(iv::Teleported)) ChangeStateTo("Free");
  if (Self(iv::ScriptedSignal)) ChangeStateTo("Scripted");
  if (ExitingState()) Leave();
  return {};
}

}  // namespace game
