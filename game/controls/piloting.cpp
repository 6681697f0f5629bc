// Piloting: the seated player's input, once a step while the player sits at a ship's bridge, its
// navigation computer, one of its turrets or a door computer, or rides the pod. Every console
// keeps the player on its seat; the pod carries him by its own position.
// Tested on the player's controls fixture.
#include "game/controls/controls.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/flight_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace piloting_local {

// Doors this close to the mouse can be hacked from a door computer (strictly closer).
constexpr double kDoorHackingReach = 64;

bool CameraOnPlayer() { return On(oCamera, iv::Object) == Global(gv::Player); }

// A course set from the bridge: the autopilot takes the ship to the station, and the player's
// own thrust of this step gives way to it.
void SetCourseFromBridge(const Value& station) {
  SetCourseForStation(station);
  Self(iv::Intent) = "PlayerAutopilot";
  PlaySound(aHackBeep);
  Self(iv::Thrust) = 0;
}

// Runs with the ship as self.
void FlyShip() {
  Self(iv::Docked) = 0;
  Self(iv::Thrust) = 0;
  PlayerThrustTowardsCursor();
  if (Self(iv::Siege)) {
    DebugLog("Is siege", "StrongholdAutopilot");
    if (ControlPressed(On(oControls, iv::SetCourse), 0)) {
      Value stronghold = StrongholdForFactionIndex(Self(iv::FactionIndex));
      if (stronghold == oNoone) {
        DebugLog("Stronghold doesnt' exist", "StrongholdAutopilot");
      } else {
        DebugLog("Stronghold exists", "StrongholdAutopilot");
        SetCourseFromBridge(stronghold);
      }
    }
  } else {
    DebugLog("Isn't siege", "StrongholdAutopilot");
    if (Value(Self(iv::Secured)).Int() > 0 && PlayerShipIsAllowedToDockAtStation()) {
      Value home = NearestStationOfFaction(Self(bv::x), Self(bv::y), PlayerFaction());
      if (home != oNoone &&
          point_distance(Self(bv::x), Self(bv::y), On(home, bv::x), On(home, bv::y)) < On(home, iv::Radius)) {
        SetCourseForStation(home);
        Self(iv::Thrust) = 0;
      }
      if (ControlPressed(On(oControls, iv::SetCourse), 0)) {
        Value station = NearestStationOfFaction(Self(bv::x), Self(bv::y), NeutralFactionIndex());
        if (station != oNoone) SetCourseFromBridge(station);
      }
    }
  }
  if (Self(iv::Thrust) > 0) {
    DebugLog("Thrust nonzero:", Self(iv::Thrust), "NeedlessThrust");
    if (Self(iv::ThrusterCount) > 0) {
      Self(iv::xSpeedDesired) = Self(iv::xSpeed) + Self(iv::xThrust);
      Self(iv::ySpeedDesired) = Self(iv::ySpeed) + Self(iv::yThrust);
      TurnSmoothlyTowardsDirection(point_direction(0, 0, Self(iv::xThrust), Self(iv::yThrust)));
    }
    CancelAutopilot();
    DebugLog("Cancel autopilot because controlsomething", "CancelAutopilot");
    ProgressTip(On(oTips, iv::BridgeControlTipIndex), PerSecond(75));
  } else {
    DebugLog("Thrust zero:", Self(iv::Thrust), "NeedlessThrust");
    if (!Self(iv::Autopilot)) {
      DebugLog("Autopilot == false", "NeedlessThrust");
      // No brake: the ship drifts on at the speed it has.
      Self(iv::xSpeedDesired) = Self(iv::xSpeed);
      Self(iv::ySpeedDesired) = Self(iv::ySpeed);
      DebugLog("Speeds at playerthrsut time:", Self(iv::xSpeed), Self(iv::xSpeedDesired), Self(iv::ySpeed),
               Self(iv::ySpeedDesired), "NeedlessThrust");
    }
  }
}

// One press fires at most one missile, from the first turret that is ready; the point target
// made for the press is removed whether or not a turret fired at it.
void BridgeVolley() {
  Value ship = Self(iv::Parent);
  if (!(On(ship, iv::TurretCount) > 0)) return;
  ShowControlTip(On(oControls, iv::FireShipWeapons));
  if (!ControlPressed(On(oControls, iv::FireShipWeapons))) return;
  ProgressTip(On(oTips, iv::BridgeTurretsTipIndex), 25);
  Value target = AcquireTargetAt(On(oCursor, bv::x), On(oCursor, bv::y), ship);
  for (With w(ship); w.Next();) {
    Self(iv::Target) = target;
    for (Value i = 0; i < Self(iv::TurretCount); i += 1) {
      Value turret = Self(iv::Turret)[i];
      if (On(turret, iv::SecondsUntilFiring) > 0) continue;
      for (With t(turret); t.Next();) {
        ProgressTip(On(oTips, iv::BridgeTurretsTipIndex), 100);
        FireMissileAt(target, Self(iv::Parent));
      }
      break;
    }
    if (On(Self(iv::Target), bv::object_index) == oTarget) {
      for (With t(Self(iv::Target)); t.Next();) DestroyInstance();
      Self(iv::Target) = oNoone;
    }
  }
}

void Bridge() {
  if (CameraOnPlayer() && !InTutorial()) {
    ProgressTip(On(oTips, iv::BridgeSeatTipIndex), 100);
    Self(iv::MyCursorSprite) = sCursorThrustSmall;
    for (With w(On(Self(iv::Controlling), iv::Parent)); w.Next();) FlyShip();
    BridgeVolley();
  }
  CopyTheLattersPositionAndRotation(SelfId(), Self(iv::Controlling));
}

void NavComputer() {
  if (On(On(Self(iv::Controlling), iv::Parent), iv::Secured)) {
    Value home = Global(gv::HomeStation);
    EnterLiberationMode(home);
    ZoomToViewSize(3 * point_distance(Self(bv::x), Self(bv::y), On(home, bv::x), On(home, bv::y)),
                   On(oCamera, iv::MissionListingsZoomPriority));
  } else {
    ShowUpdate("Ship must be secured before delivering to a station.", 4);
    Self(iv::LeavingSeat) = 1;
  }
  CopyTheLattersPositionAndRotation(SelfId(), Self(iv::Controlling));
}

void Turret() {
  if (CameraOnPlayer()) {
    Value turret = Self(iv::Controlling);
    ProgressTip(On(oTips, iv::TurretSeatTipIndex), 100);
    Self(iv::MyCursorSprite) = sCursorAttack;
    On(turret, iv::Heading) =
        Mod(point_direction(Self(bv::x), Self(bv::y), On(oCursor, bv::x), On(oCursor, bv::y)) -
                On(Self(iv::Parent), iv::MyImageAngle),
            360);
    ShowControlTip(On(oControls, iv::FireShipWeapons));
    if (ControlPressed(On(oControls, iv::FireShipWeapons))) {
      ProgressTip(On(oTips, iv::TurretControlTipIndex), 50);
      Value target = AcquireTargetAt(On(oCursor, bv::x), On(oCursor, bv::y), Self(iv::Parent));
      for (With w(turret); w.Next();)
        if (!(Self(iv::SecondsUntilFiring) > 0)) FireMissileAt(target, Self(iv::Parent));
      // The missile flies on from the point it was aimed at; a reloading turret's point target
      // has nothing to mark, so it goes too rather than lingering in the room.
      if (On(target, bv::object_index) == oTarget)
        for (With t(target); t.Next();) DestroyInstance();
    }
    Self(iv::MyImageAngle) = On(turret, iv::Heading);
  }
  CopyTheLattersPositionAndRotation(SelfId(), Self(iv::Controlling));
}

void DoorComputer() {
  Value computer = Self(iv::Controlling);
  ProgressTip(On(oTips, iv::DoorComputerTipIndex), 100);
  Value mouseX = Self(bv::mouse_x), mouseY = Self(bv::mouse_y);
  Value door = instance_nearest(mouseX, mouseY, oDoor);
  if (Exists(door) && point_distance(mouseX, mouseY, On(door, bv::x), On(door, bv::y)) < kDoorHackingReach &&
      !(On(door, iv::Security) > On(computer, iv::Hacks))) {
    On(door, iv::Highlighted) = 1;
    if (ControlPressed(On(oControls, iv::MenuClick))) {
      On(computer, iv::Hacks) = On(computer, iv::Hacks) - On(door, iv::Security);
      On(door, iv::Security) = 0;
      ProgressTip(On(oTips, iv::DoorComputerControlTipIndex), 100);
      On(door, iv::Activate) = 1;
    }
  }
  AlertBar("HACKS LEFT: " + string(On(computer, iv::Hacks)), On(computer, iv::Hacks) / On(computer, iv::Security),
           make_colour_rgb(0, 20, 128), -1, 16777215, 0.7, On(oAlertBars, iv::HacksPriority));
  CopyTheLattersPositionAndRotation(SelfId(), computer);
}

void Pod() {
  Value pod = Self(iv::Controlling);
  Self(iv::xReal) = On(pod, bv::x);
  Self(iv::yReal) = On(pod, bv::y);
  Self(bv::visible) = false;
  DebugLog("ControllingType = oPlayerShip so visible false", "FalseSaviour");
  if (On(pod, iv::Dead)) {
    Self(iv::Controlling) = oNoone;
    SetDamageSignal(SelfId(), DamageMaskFromFlags(0, 1, 2));
    DebugLog("Controlling is dead, exploding", "Ship Death");
  }
}

}  // namespace piloting_local

GAME_SCRIPT(ControlSomething) {
  using namespace piloting_local;
  Value type = Self(iv::ControllingType);
  if (type == oBridgeModule) Bridge();
  else if (type == oNavComputer) NavComputer();
  else if (type == oTurretModule) Turret();
  else if (type == oComputerModule) DoorComputer();
  else if (type == oPlayerShip) Pod();
  return {};
}

// The Free, Carrying, Floating and Sucking states call it from their steps; it has nothing to do.
GAME_SCRIPT(PlayerRemoteControls) { return {}; }

}  // namespace game
