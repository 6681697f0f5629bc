// A generated ship in flight: the autopilot steers it while it has a bridge and thrusters; a ship
// flying to a station of another faction counts the seconds left (the capture countdown) and pulls
// the camera out just before it arrives; on arrival its intent decides whether it docks; each
// intent sets the speed cap; and a raised flee signal sends it to a safe station.
#include "game/ships/ships.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/flight_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace flight_intents_local {

bool IsCaptureIntent(const Value& intent) { return intent == "Create Trade Route" || intent == "Liberate"; }

// The capture zoom pulls the camera out to this view height as the ship arrives.
constexpr double kCaptureViewSize = 20000;

}  // namespace flight_intents_local

// A ship that loses its bridge or every thruster stops flying on its own. The seconds left are
// whole; a speed cap below 1 counts as 1.
void ShipAutopilotStage() {
  using namespace flight_intents_local;
  if (!(Self(iv::Autopilot) > 0.5)) return;
  TurnSmoothlyTowardsDirection(point_direction(0, 0, Self(iv::xSpeed), Self(iv::ySpeed)));
  AutopilotStep(Self(iv::ModuleWidth));
  if (!Exists(Self(iv::Bridge)) || Self(iv::ThrusterCount) < 1) {
    CancelAutopilot();
    DebugLog("Cancel autopilot because no bridger or thrusters", "CancelAutopilot");
    DebugLog("Cancel autopilot because no bridger or thrusters", "DockAtStation");
    Self(iv::Arrived) = 0;
    Self(iv::Intent) = "";
    return;
  }
  if (!(Value(Self(iv::HeadingToStation)).Int() > 0) || Self(iv::DestinationDistance) == -1 ||
      Self(iv::DestinationObject) == oNoone)
    return;
  if (!(point_distance(0, 0, Self(iv::xSpeed), Self(iv::ySpeed)) > 0) ||
      On(Self(iv::DestinationObject), iv::FactionIndex) == PlayerFaction())
    return;
  Self(iv::TimeRemaining) = floor(Self(iv::DestinationDistance) / max(1, Self(iv::SpeedToUse)));
  DebugLog("SpeedToUse", Self(iv::SpeedToUse), "TimeLimit");
  Value secondsToStartZooming = 0.5;
  if (Self(iv::Alarm) > 0.5) Self(iv::AlarmSecondsLeft) = Self(iv::TimeRemaining);
  Value zoomFraction = FractionalProgress(Self(iv::TimeRemaining), secondsToStartZooming, 0, 1);
  if (zoomFraction > 0) {
    DebugLog("TimeRemaining", Self(iv::TimeRemaining), "SecondsToStartZooming", secondsToStartZooming, "ZoomFraction",
             zoomFraction, "CaptureZoomEarly");
    Value viewHeight = Self(bv::view_hview)[0];
    Value startingViewSize = max(viewHeight, On(oCamera, iv::InteriorViewSize));
    Value viewSizeDesired = lerp(startingViewSize, kCaptureViewSize, zoomFraction);
    DebugLog("ZoomFraction", zoomFraction, "view_hview", viewHeight, "StartingViewSize", startingViewSize, "20000",
             kCaptureViewSize, "ViewSizeDesired", viewSizeDesired, "CaptureZoomEarly");
    ZoomToViewSize(viewSizeDesired, On(oCamera, iv::CaptureDockingZoomPriority));
  }
}

// Only once the autopilot is off. A ship that docks is gone: the step ends at once.
bool ShipArrivalStage() {
  using namespace flight_intents_local;
  if (Self(iv::Autopilot) != 0) return false;
  if (Self(iv::Arrived) > 0.5) {
    Value intent = Self(iv::Intent);
    if (intent == "Deliver" || intent == "Flee" || intent == "PlayerAutopilot") {
      if (Self(iv::DestinationObject) != oNoone) {
        DockAtStation(Self(iv::DestinationObject));
        return true;
      }
      DebugLog("Setting intent to nothing because destinationobject is noone", "DockAtStation");
      Self(iv::Intent) = "";
    } else if (IsCaptureIntent(intent)) {
      DebugLog("DestinationObject == oNoone", "WhiteWhaleDocking");
      if (Self(iv::DestinationObject) == oNoone) {
        DebugLog("Setting intent to nothing because destinationobject is noone 2", "DockAtStation");
        Self(iv::Intent) = "";
      }
    }
  }
  Self(iv::DestinationObject) = oNoone;
  Self(iv::HeadingToStation) = 0;
  return false;
}

// A FleeSignal raised while the ship has no alarm time stays raised, without effect, until it has.
void ShipIntentStage() {
  using namespace flight_intents_local;
  Self(iv::MoveFreely) = 1;
  Value fleeTarget = oNoone;
  Value intent = Self(iv::Intent);
  if (intent == "Deliver") {
    Self(iv::SpeedToUse) = Self(iv::PatrolSpeed);
    Self(iv::MoveFreely) = 0;
    bool flying = Self(iv::Autopilot) != 0 && Truth(Exists(Self(iv::Bridge))) && Truth(Exists(Self(iv::Freight)));
    if (Self(iv::TradeRouteDestination) != oNoone && !flying) {
      DebugLog("Autopilot:", Self(iv::Autopilot), "Exists(DestinationObject)", Exists(Self(iv::DestinationObject)),
               "Exists(Bridge)", Exists(Self(iv::Bridge)), "Exists(Freight)", Exists(Self(iv::Freight)), "DisruptReason");
      DebugLog("TradeRouteDistruped", Self(bv::id), "AutopilotFalse");
      DisruptTradeRoute(Self(iv::SourceStation), Self(iv::TradeRouteDestination));
      DebugLog("Setting intent to nothing because broken", "DockAtStation");
      Self(iv::Intent) = "";
    }
    if (Self(iv::FleeSignal) > 0.5) fleeTarget = Self(iv::DestinationObject);
  } else if (IsCaptureIntent(intent)) {
    Self(iv::MoveFreely) = 0;
    if (Self(iv::DestinationObject) == oNoone) {
      DebugLog("Dest object invalid or autopilot canceled, fleeing", "CapturingStations");
      Self(iv::FleeSignal) = 1;
    } else if (Value(Self(iv::Dead)).Int() > 0 || !Exists(Self(iv::Bridge))) {
      Self(iv::Intent) = "";
      DebugLog("Setting intent to nothing because Capture ship dead", "DockAtStation");
      DebugLog("Capture ship dead", "CapturingStations");
    }
  } else if (intent == "Flee") {
    Self(iv::SpeedToUse) = Self(iv::SpeedLimit);
    Self(iv::MoveFreely) = 0;
  } else if (intent == "Patrol") {
    Self(iv::SpeedToUse) = Self(iv::PatrolSpeed);
    fleeTarget = Self(iv::FleeStation);
  } else if (intent == "Stop") {
    Self(iv::SpeedToUse) = Self(iv::HoldingSpeed);
    fleeTarget = Self(iv::FleeStation);
  } else if (intent == "PlayerAutopilot") {
    Self(iv::SpeedToUse) = Self(iv::PlayerSpeedLimit);
    Self(iv::MoveFreely) = 0;
  } else {
    Self(iv::SpeedToUse) = Self(iv::SpeedLimit);
  }
  if (Value(Self(iv::FleeSignal)).Int() > 0 && Self(iv::AlarmTime) != -1) {
    if (Self(iv::Dead) == 0) {
      DebugLog("FleeSignal heard later, changing course", "FleeSignal");
      if (fleeTarget == oNoone) fleeTarget = NearestStationOfFaction(Self(bv::x), Self(bv::y), Self(iv::FactionIndex));
      if (fleeTarget != oNoone) SetCourseForStation(fleeTarget);
      Self(iv::Intent) = "Flee";
      Self(iv::SpeedToUse) = Self(iv::SpeedLimit);
    }
    Self(iv::FleeSignal) = 0;
  }
}

}  // namespace game
