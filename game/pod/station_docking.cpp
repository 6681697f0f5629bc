// Docking in a station's bay (state 2): whether the player may dock at all, the request that
// starts it, the state that draws the pod into the bay, closes the door behind it, repairs it and
// puts the player aboard the station, and, once the dock lift asks, lets the pod out again when the
// station shows its outside and the door has opened.
#include "game/pod/pod.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/flight_scripts.h"

namespace game {

namespace station_docking_local {

constexpr int kPersonalMissionOver = 3;
constexpr double kBayViewSize = 6000;
// Counts only together with the speed limit below it and a finished door animation; Approach tests
// all three in the same step.
constexpr double kInBayDistance = 32;
constexpr double kInBaySpeed = 6000;
constexpr double kBayPullRadii = 0.75;
constexpr double kBayPullLeast = 0.1;

// True when the objective is in the player's inventory, has the pod as its parent, or shares the
// player's own parent, such as a ship both are aboard.
bool ObjectiveSecured() {
  Value objective = Global(gv::Objective);
  // A deactivated objective may still be secured, so only one that neither exists nor is
  // deactivated is refused here.
  if (!Exists(objective) && !ObjectIsDeactivated(objective)) return false;
  Value parent = On(objective, iv::Parent);
  return ObjectiveIsInPlayersInventory(1) || parent == Global(gv::PlayerShip) ||
         parent == On(Global(gv::Player), iv::Parent);
}

// Called on each docked step while CompletedDocking is 0. It either pulls the pod further in or
// marks it as arrived, and the state reads that mark again straight afterwards, so InTheBay can
// take over within the same step.
void Approach() {
  Value station = Self(iv::DockedStation);
  Self(iv::HidePlayerShip) = 0;
  EndManualZoom();
  ZoomToViewSize(kBayViewSize, On(oCamera, iv::TravelZoomPriority));
  // All three conditions must hold at once: at distance 20 and speed 5000 the pod is still only
  // pulled while the door animation runs, and at distance 40 it is pulled whatever the door does.
  if (DistanceBetween(SelfId(), station) < kInBayDistance && Self(iv::MeasuredSpeed) < kInBaySpeed &&
      StationDoorAnimationComplete(station)) {
    Self(iv::CompletedDocking) = 1;
    Self(bv::depth) = Global(gv::PlayerShipDockedDepth);
    // InTheBay waits for this door animation before it hides the pod and moves the player.
    StationCloseDoor(station);
  } else {
    PullTowardsSpaceObject(station, kBayPullRadii * On(Self(iv::NearestStation), iv::Radius), 1, kBayPullLeast);
  }
}

// Repeats on each step after the undock signal until the station's outside is fully drawn. Only
// then does it set UndockingFromStation, which stops both this function and InTheBay and leaves
// the state waiting for the door.
void Undocking() {
  Value station = Self(iv::DockedStation);
  EndManualZoom();
  ZoomToViewSize(kBayViewSize, On(oCamera, iv::TravelZoomPriority));
  StationCloseDoor(station, 1);
  // The building goes only once ExteriorAlpha has reached 1; at 0.9 the pod stays hidden and the
  // step ends here.
  if (On(station, iv::ExteriorAlpha) >= 1) {
    DestroyShip(On(station, iv::MyBuilding));
    StationOpenDoor(station);
    Self(iv::HidePlayerShip) = 0;
    Self(iv::UndockingFromStation) = 1;
    skeleton_animation_set("Idle");
  }
}

// Holds the pod on the station for as long as no undocking is signalled. The first part runs on
// every such step, the rest only once the door has finished moving.
void InTheBay() {
  Value station = Self(iv::DockedStation);
  Self(iv::xSpeed) = 0;
  Self(iv::ySpeed) = 0;
  Self(iv::Spin) = 0;
  // Both the real and the drawn position are copied from the station each step, so the pod stays
  // with it even if the station moves.
  Self(iv::xReal) = On(station, bv::x);
  Self(iv::yReal) = On(station, bv::y);
  Self(bv::x) = Self(iv::xReal);
  Self(bv::y) = Self(iv::yReal);
  if (!StationDoorAnimationComplete(station)) return;
  Self(iv::HidePlayerShip) = 1;
  On(station, iv::InRange) = 1;
  RepairPlayerPod();
  // Asked on every step, but the arrival is run only while the pod itself has the controls, so it
  // is not repeated once control has passed elsewhere.
  if (PlayerControlling() == SelfId() && Exists(On(station, iv::MyBuilding))) {
    PlayerArrivesOnStation(station);
    HandleObjectiveOnShipDockedWithStation(SelfId(), station);
    DebugLog("Player now on station", "PlayerShip");
  }
  // The comparison keeps the interior zoom to the step in which the camera changes its target,
  // instead of starting it again on every step.
  if (On(oCamera, iv::Object) != Global(gv::Player)) {
    On(oCamera, iv::Object) = Global(gv::Player);
    ZoomToStationInterior();
  }
}

}  // namespace station_docking_local

// Returns 1 at the first reason that lets the player dock, so the order runs from the general
// cases to the mission's own. Only a challenge character with a mission still open gets as far as
// the objective.
GAME_SCRIPT(PlayerShipIsAllowedToDockAtStation) {
  using namespace station_docking_local;
  if (!PlayerExists()) return 0;
  Value player = Global(gv::Player);
  if (On(player, iv::IsChallengeCharacter) == 0) return 1;
  Value mission = Global(gv::Mission);
  if (!Exists(mission)) return 1;
  if (On(player, iv::PersonalMissionState) == kPersonalMissionOver) return 1;
  Value type = On(mission, iv::Type);
  // An assassination not yet completed is not refused here; it falls through to the objective test
  // like any other type.
  if (type.IsString() && type == "Assassinate" && On(mission, iv::AssassinationCompleted)) return 1;
  return ObjectiveSecured() ? 1 : 0;
}

// Runs on the pod and only prepares the docking: the state does the moving and the boarding. It
// does not ask PlayerShipIsAllowedToDockAtStation, so that question belongs to the caller.
GAME_SCRIPT(PlayerShipDockAtStation) {
  Value station = Arg(0);
  Value instant = ArgCount() > 1 ? Arg(1) : Value(0);
  if (!Exists(station) || Self(iv::State) == kPodStationDocked) return {};
  // The third argument keeps UndockAtSpeedAndAngle from switching to the flying state and starting
  // its docking delay, since the state is set a few lines below.
  if (Self(iv::State) == kPodDocked) UndockAtSpeedAndAngle(0, 0, 1);
  Self(iv::DockedStation) = station;
  // InTheBay puts the player aboard only if the building exists, so it is made before the state
  // begins.
  if (!Exists(On(station, iv::MyBuilding))) CreateStationBuilding(station);
  ChangeStateTo(kPodStationDocked);
  CancelAutopilot();
  DebugLog("Cancel autopilot in PlayerShipDockAtStation", "CancelAutopilot");
  EndManualZoom();
  CatchAllInputsFor(On(oControls, iv::Thrust));
  CatchAllInputsFor(On(oControls, iv::Brake));
  ShowControlGroup(On(oControls, iv::OnBoardInteractionGroup));
  ShowControlGroup(On(oControls, iv::UseGroup));
  // InstantDock is a one-time message to the state's entry step, which clears it. Hiding the pod
  // here as well covers the time before that step runs.
  if (instant) {
    Self(iv::InstantDock) = 1;
    Self(iv::HidePlayerShip) = 1;
  }
  Self(iv::LeavingStation) = 0;
  if (Self(iv::EmergencyFuel)) UnlockAchievement("ACH_OUT_OF_GAS");
  BlackBoxLog(Self(iv::Name) + " docked at " + On(station, iv::Name));
  return {};
}

// Three flags choose the phase. CompletedDocking 0 is the approach; 1 with neither undock flag set
// is the stay in the bay; adding StationUndockSignal starts the undocking; adding
// UndockingFromStation leaves only the wait for the door.
GAME_SCRIPT(PlayerShipStateStationDocked) {
  using namespace station_docking_local;
  if (EnteringState()) {
    Self(iv::Thrust) = 0;
    Self(iv::xThrust) = 0;
    Self(iv::yThrust) = 0;
    // Both undock flags are cleared on entry, or those left from the last visit would send the pod
    // straight out again.
    Self(iv::StationUndockSignal) = 0;
    Self(iv::UndockingFromStation) = 0;
    // Starting with CompletedDocking at 1 skips Approach altogether, so the depth it would have
    // set is set here.
    if (Self(iv::InstantDock)) {
      Self(iv::NearestStation) = Self(iv::DockedStation);
      Self(iv::CompletedDocking) = 1;
      Self(iv::HidePlayerShip) = 1;
      Self(iv::InstantDock) = 0;
      Self(bv::depth) = Global(gv::PlayerShipDockedDepth);
      RepairPlayerPod();
    } else {
      Self(iv::CompletedDocking) = 0;
      EndManualZoom();
      StationOpenDoor(Self(iv::DockedStation));
    }
    skeleton_animation_set(Self(iv::EmergencyFuel) ? "Damaged" : "Idle");
    Self(iv::AnimationLoops) = 1;
  }
  // Dropped on every docked step, so a signal raised in the bay is not carried into flight.
  if (Self(iv::DamageSignal)) Self(iv::DamageSignal) = 0;
  if (StayingInThisState()) {
    Value station = Self(iv::DockedStation);
    On(station, iv::NeedsRocks) = 1;
    if (Self(iv::CompletedDocking) == 0) Approach();
    bool inBay = Self(iv::CompletedDocking) == 1;
    // Tested before Undocking is called, so the step that orders the door open cannot also release
    // the pod; the earliest release is the next step.
    if (inBay && Self(iv::UndockingFromStation) == 1 && StationDoorAnimationComplete(station)) {
      ChangeStateTo(kPodFlying);
      Self(bv::depth) = Global(gv::PlayerShipDepth);
      StationCloseDoor(station);
    }
    if (inBay && Self(iv::StationUndockSignal) == 1 && Self(iv::UndockingFromStation) == 0) Undocking();
    if (inBay && Self(iv::StationUndockSignal) != 1 && Self(iv::UndockingFromStation) != 1) InTheBay();
  }
  // Catches every way out of the state, including a change made elsewhere, so the pod never flies
  // on hidden or at its docked depth.
  if (!StayingInThisState()) {
    Self(iv::HidePlayerShip) = 0;
    Self(bv::depth) = Global(gv::PlayerShipDepth);
  }
  return {};
}

// Any instance may ask; the pod does the rest over its next steps.
GAME_SCRIPT(UndockFromStation) {
  Value pod = Global(gv::PlayerShip);
  if (!Exists(pod)) {
    SwitchControl();
    return {};
  }
  // From here Self is the pod, whoever made the call.
  for (With w(pod); w.Next();) {
    Self(iv::LeavingStation) = 1;
    ShowControlGroup(On(oControls, iv::ShipControlsGroup));
    EndManualZoom();
    Self(iv::MyImageAngle) = Self(bv::image_angle);
    SetForeAndStarboardUnits(Self(bv::image_angle));
    Self(iv::AnchorX) = Self(iv::xReal);
    Self(iv::AnchorY) = Self(iv::yReal);
    Self(iv::ContentsToMoveCount) = 0;
    Value player = Global(gv::Player);
    if (HasParent(player)) RemoveFromParentsContents(player);
    On(player, iv::Controlling) = SelfId();
    On(oCamera, iv::Object) = oPlayerShip;
    BlackBoxLog(Self(iv::Name) + " undocked from " + On(Self(iv::Parent), iv::Name));
    // The state acts on this only once docking is complete. It also keeps InTheBay from running,
    // which would turn the camera back to the player.
    Self(iv::StationUndockSignal) = 1;
    if (!PlayerExists()) Crash("Player doesn't exist at end of undock");
  }
  return {};
}

}  // namespace game
