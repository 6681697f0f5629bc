// Leaving a ship's airlock: the pod backs away from the airlock at the given speed (relative to the
// ship), taking with it what stands inside its outline on the ship (guards caught there are knocked
// down), gives the ship's grids back their wall where the pod covered the hull, closes a breach's
// door behind it, and flies on (or, asked to keep its state, leaves the state to its caller).
// Only what stands strictly inside the pod's outline leaves with it; the ship's grids are given
// back exactly as they were, the airlock's opening left open.
#include "game/pod/pod.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

#include <vector>

namespace game {

namespace undocking_local {

// Whether a point lies strictly inside the pod's outline on its ship: a thing on the boundary
// stays aboard the ship.
bool InsideOutline(const Value& fore, const Value& starboard) {
  return fore > Self(iv::AftMost) && fore < Self(iv::ForeMost) && starboard > Self(iv::PortMost) &&
         starboard < Self(iv::StarboardMost);
}

void CheckPlayer(const char* when) {
  if (!PlayerExists()) Crash(when);
}

// A breach has no doors of its own: the module's door on the side it faces closes behind the pod.
void CloseBreachDoor(const Value& airlock) {
  if (!Exists(airlock) || On(airlock, iv::Breach) != 1) return;
  Value angle = On(airlock, iv::MyImageAngle);
  Value door = oNoone;
  if (angle == 180) door = On(airlock, iv::AftDoor);
  else if (angle == 270) door = On(airlock, iv::StarboardDoor);
  else if (angle == 0) door = On(airlock, iv::ForeDoor);
  else if (angle == 90) door = On(airlock, iv::PortDoor);
  if (Exists(door)) CloseDoor(door);
}

// The pod's outline reaches over the square just beyond its airlock that the ship's grids keep open
// (ship generation opens it); walling the outline up again must not close that square, or the
// grids would not be as they were before the pod docked.
void ReopenAirlockMouth(const Value& airlock, const Value& ship) {
  if (!Exists(airlock) || On(airlock, iv::Parent) != ship || !On(airlock, iv::ClearedCollisionGrid)) return;
  ChangeCollisionGrids(0, 1, 1, On(airlock, iv::ForeLeft), On(airlock, iv::StarTop), On(airlock, iv::ForeRight) + 1,
                       On(airlock, iv::StarBottom) + 1, ship);
}

}  // namespace undocking_local

GAME_SCRIPT(UndockAtSpeedAndAngle) {
  using namespace undocking_local;
  if (!HasParent(SelfId())) return {};
  Value speed = Arg(0), angle = Arg(1);
  Value keepState = ArgCount() > 2 ? Arg(2) : Value(0);
  Self(iv::Leaving) = 1;
  ShowControlGroup(On(oControls, iv::ShipControlsGroup));
  Self(iv::xReal) = Self(bv::x);
  Self(iv::yReal) = Self(bv::y);
  Value direction = Mod(Self(bv::image_angle) + 180 + angle, 360);
  Self(iv::xSpeed) = Value(static_cast<float>(lengthdir_x(speed, direction).Real()));
  Self(iv::ySpeed) = Value(static_cast<float>(lengthdir_y(speed, direction).Real()));
  EndManualZoom();
  Self(iv::MyImageAngle) = Self(bv::image_angle);
  SetForeAndStarboardUnits(Self(bv::image_angle));
  Self(iv::AnchorX) = Self(iv::xReal);
  Self(iv::AnchorY) = Self(iv::yReal);
  DebugLog("Undock called on step ", On(oTime, iv::Step), "RemoveFromContentsTooMuch");
  Self(iv::ContentsToMoveCount) = 0;
  CheckPlayer("Player doesn't exist before contents stuff");
  Value pod = SelfId();
  for (With w(Self(iv::Parent)); w.Next();) {
    Value ship = SelfId();
    On(pod, iv::MatchTarget) = ship;
    for (Value i = 0; i < Count(Self(iv::ContentsCount)); i += 1) {
      Value thing = Self(iv::Contents)[i];
      if (On(thing, iv::Parent) != ship)
        Crash(object_get_name(On(thing, bv::object_index)), "is in my contents but I'm not its parent.");
      if (thing == pod) continue;
      Value object = On(thing, bv::object_index);
      bool inside = false;
      for (With p(pod); p.Next();) inside = InsideOutline(On(thing, iv::Fore), On(thing, iv::Starboard));
      if (inside && object != oPlayerShip && object != oAirlock) {
        Value at = On(pod, iv::ContentsToMoveCount);
        On(pod, iv::ContentsToMove)[at] = thing;
        On(pod, iv::ContentsToMoveCount) = at + 1;
      }
    }
  }
  CheckPlayer("Player doesn't exist after big ship contents stuff");
  std::vector<Value> moving;
  for (Value i = 0; i < Self(iv::ContentsToMoveCount); i += 1) moving.push_back(Self(iv::ContentsToMove)[i]);
  for (const Value& thing : moving) {
    for (With w(thing); w.Next();) {
      RemoveFromParentsContents(SelfId());
      AddToPlayerShipsContents(SelfId());
      if (IsEnemy(SelfId()) && !(Value(Self(iv::State)).IsString() && Self(iv::State) == "Down")) {
        KnockEnemyOut(SelfId());
        ChangeStateTo("Down");
      }
    }
  }
  CheckPlayer("Player doesn't exist after all contents stuff");
  ChangeCollisionGrids(1, 1, 1, Self(iv::AftMost), Self(iv::PortMost), Self(iv::ForeMost), Self(iv::StarboardMost),
                       Self(iv::Parent));
  ReopenAirlockMouth(Self(iv::MyAirlock), Self(iv::Parent));
  Self(bv::depth) = Global(gv::PlayerShipDepth);
  CloseBreachDoor(Self(iv::MyAirlock));
  if (HasParent(pod)) {
    Value ship = Self(iv::Parent);
    DebugLog("Playership has parent", ship, "PodUndockCrash");
    BlackBoxLog(Self(iv::Name) + " undocked from " + On(ship, iv::Name));
    Self(iv::xSpeed) += On(ship, iv::xSpeed);
    Self(iv::ySpeed) += On(ship, iv::ySpeed);
    for (With w(ship); w.Next();)
      if (PlayerParent() != ship) SetInteriorVisibilityTo(0);
    DebugLog("HasParent(id)", "RemoveFromContentsTooMuch");
    RemoveFromParentsContents(pod);
    for (With w(ship); w.Next();)
      for (Value i = 0; i < Count(Self(iv::ContentsCount)); i += 1)
        if (Self(iv::Contents)[i] == pod)
          DebugLog("After undocking, still found myself in former parent's list", "PodUndockCrash");
  } else {
    DebugLog("Playership has no parent on undock", "PodUndockCrash");
  }
  Self(iv::Thrust) = 0;
  Self(iv::xThrust) = 0;
  Self(iv::yThrust) = 0;
  if (keepState == 0) {
    ChangeStateTo(kPodFlying);
    Self(iv::SecondsUntilICanDockAgain) = 1;
  }
  audio_play_sound(aRubberUnclamp, 1, false);
  CheckPlayer("Player doesn't exist at end of undock");
  return {};
}

}  // namespace game
