// Walking a route, one step at a time: the speed of the step (slowing near the end, creeping while
// a guard waits for another, otherwise accelerating to the top speed), the person put exactly on
// each point it reaches and aimed at the next, and the route ended on arrival. Between points the
// aim is refreshed ten times a second, on a step staggered per person, rather than every step.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

GAME_SCRIPT(MoveTowardsDestination) {
  if (!path_exists(Self(iv::MyPath))) {
    DebugLog("MyPath does not exist", "Chasing");
    Self(iv::ForeSpeedDesired) = 0;
    Self(iv::StarboardSpeedDesired) = 0;
    return {};
  }
  DebugLog("path_exists(MyPath)", "Chasing");
  Value distance = point_distance(Self(iv::Fore), Self(iv::Starboard), Self(iv::PathFore), Self(iv::PathStarboard));
  if (Self(iv::PathProgress) == path_get_number(Self(iv::MyPath)) - 1 && distance < Self(iv::DecelerationDistance)) {
    Value cap = max(Self(iv::MinSpeed) + 1, Self(iv::Speed) * distance / Self(iv::DecelerationDistance));
    Self(iv::CurrentSpeed) = clamp(Self(iv::MeasuredSpeed), Self(iv::MinSpeed), cap);
  } else if (IsEnemy(SelfId()) && Self(iv::Waiting)) {
    Self(iv::CurrentSpeed) = max(Self(iv::MinSpeed), Self(iv::MeasuredSpeed) - Self(iv::Deceleration));
  } else {
    Self(iv::CurrentSpeed) = min(Self(iv::Speed), Self(iv::MeasuredSpeed) + Self(iv::Acceleration));
  }
  DebugLog("DistanceToNextPoint", distance, "PerSecond(CurrentSpeed)", PerSecond(Self(iv::CurrentSpeed)),
           "ChasingPosition3");
  if (distance <= PerSecond(Self(iv::CurrentSpeed))) {
    DebugLog("Progressing along path", "ChasingPosition3");
    DebugLog("Before PathFore: Fore", Self(iv::Fore), "Starboard", Self(iv::Starboard), "ChasingPosition3");
    Self(iv::Fore) = Self(iv::PathFore);
    Self(iv::Starboard) = Self(iv::PathStarboard);
    DebugLog("After PathFore: Fore", Self(iv::Fore), "Starboard", Self(iv::Starboard), "ChasingPosition3");
    if (Global(gv::Player) == SelfId()) SimplifyPathFrom(Self(iv::PathProgress));
    Self(iv::PathProgress) += 1;
    if (Self(iv::PathProgress) < path_get_number(Self(iv::MyPath))) {
      DebugLog("MoveTowardsNextPathPoint", "Chasing");
      MoveTowardsNextPathPoint();
      DebugLog("ForeSpeedUnit", Self(iv::ForeSpeedUnit), "StarboardSpeedUnit", Self(iv::StarboardSpeedUnit), "Chasing");
    } else {
      DebugLog("ArriveAtDestination", "Chasing");
      ArriveAtDestination();
    }
  } else if (RealSecondsHavePassedWithOffset(0.1, SelfId())) {
    MoveTowardsNextPathPoint();
  }
  Self(iv::ForeSpeed) = Self(iv::ForeSpeedUnit) * Self(iv::CurrentSpeed);
  Self(iv::StarboardSpeed) = Self(iv::StarboardSpeedUnit) * Self(iv::CurrentSpeed);
  Self(iv::ForeSpeedDesired) = Self(iv::ForeSpeed);
  Self(iv::StarboardSpeedDesired) = Self(iv::StarboardSpeed);
  DebugLog("ForeSpeed", Self(iv::ForeSpeed), "StarboardSpeed", Self(iv::StarboardSpeed), "Chasing");
  DebugLog("ForeSpeedDesired", Self(iv::ForeSpeedDesired), "StarboardSpeedDesired", Self(iv::StarboardSpeedDesired),
           "Chasing");
  return {};
}

GAME_SCRIPT(MoveTowardsNextPathPoint) {
  Self(iv::PathFore) = path_get_point_x(Self(iv::MyPath), Self(iv::PathProgress));
  Self(iv::PathStarboard) = path_get_point_y(Self(iv::MyPath), Self(iv::PathProgress));
  Self(iv::PathDirection) = point_direction(Self(iv::Fore), Self(iv::Starboard), Self(iv::PathFore), Self(iv::PathStarboard));
  Self(iv::ForeSpeedUnit) = lengthdir_x(1, Self(iv::PathDirection));
  Self(iv::StarboardSpeedUnit) = lengthdir_y(1, Self(iv::PathDirection));
  return {};
}

GAME_SCRIPT(ArriveAtDestination) {
  InteractWith(Self(iv::DestinationObject));
  EndRoute();
  Self(iv::Arrived) = 1;
  return {};
}

// The last half degree is closed in one step rather than approached forever.
GAME_SCRIPT(TurnIncrementFromAndTo) {
  Value from = Arg(0), to = Arg(1), fraction = Arg(2);
  Value difference = AngleBetween(to, from);
  if (abs(difference) > 0.5) return difference * fraction;
  return difference;
}

GAME_SCRIPT(LookTowardsEndOfPath) {
  Value last = path_get_number(Self(iv::MyPath)) - 1;
  Self(iv::MyImageAngle) = point_direction(Self(iv::Fore), Self(iv::Starboard), path_get_point_x(Self(iv::MyPath), last),
                                           path_get_point_y(Self(iv::MyPath), last));
  return {};
}

}  // namespace game
