// The airlock approach of the flying step: the pod chooses an airlock (the one the pilot points
// at while thrusting, else one it drifts up to), and once within its dock range of the docking
// point in front of it, blends its velocity onto that point and docks after half a game second, or
// at once within the clamp range; within a thousand pixels it turns its nose to the airlock. It
// refuses to dock for a pilot who is not aboard the airlock's ship.
#include "game/pod/pod.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/startup/startup.h"

namespace game {

namespace approach_local {

constexpr double kCursorChoiceRange = 512;
constexpr double kDriftChoiceRange = 128;
// The cursor must point this much nearer another airlock for the pod to switch to it.
constexpr double kSwitchMargin = 64;
constexpr double kHeadingBackAngle = 60;
constexpr double kDockPointBeyondOffset = 64;
constexpr double kDockRangeBeyondOffset = 30;
constexpr double kClampRange = 8;
constexpr double kTurnRange = 1000;
constexpr double kTurnRate = 8;
constexpr double kRefusalRange = 300;
constexpr double kRefusalSeconds = 3;
constexpr double kAutoDockDelay = 0.5;

void ChooseAirlock() {
  Value candidate = oNoone;
  if (Self(iv::Thrust) > 0) {
    candidate = NearestAirlockFacingPlayerShip(On(oCursor, bv::x), On(oCursor, bv::y), kCursorChoiceRange);
  } else if (!Exists(Self(iv::MyAirlock))) {
    candidate = NearestAirlockFacingPlayerShip(Self(bv::x), Self(bv::y), kDriftChoiceRange);
  }
  Value airlock = Self(iv::MyAirlock);
  if (Exists(airlock)) {
    if (Exists(candidate) &&
        DistanceBetween(oCursor, candidate) < DistanceBetween(oCursor, airlock) - kSwitchMargin &&
        Self(iv::PreviousAutodocking) == 0)
      Self(iv::MyAirlock) = candidate;
  } else {
    Self(iv::MyAirlock) = candidate;
  }
}

// Returns whether the pod approached by itself in this step.
bool Approach(Value* distance) {
  Value airlock = Self(iv::MyAirlock);
  if (DebugLogWanted("MyAirlockDistance")) DebugLog("MyAirlock", airlock, "MyAirlockDistance");
  if (Self(iv::Thrust) > 0) {
    Value motion = point_direction(0, 0, Self(iv::xSpeed) - On(airlock, iv::xSpeed), Self(iv::ySpeed) - On(airlock, iv::ySpeed));
    Value toAirlock = point_direction(Self(bv::x), Self(bv::y), On(airlock, bv::x), On(airlock, bv::y));
    if (abs(AngleBetween(motion, toAirlock)) < kHeadingBackAngle) Self(iv::Leaving) = 0;
  }
  bool canDock = On(airlock, iv::Dockable) != 0;
  Value reach = Self(iv::DockingOffset) + kDockPointBeyondOffset;
  Value facing = On(airlock, bv::image_angle);
  Value dockX = On(airlock, bv::x) + lengthdir_x(reach, facing);
  Value dockY = On(airlock, bv::y) + lengthdir_y(reach, facing);
  *distance = point_distance(Self(bv::x), Self(bv::y), dockX, dockY);
  if (!canDock) {
    Self(iv::MyAirlock) = oNoone;
    return false;
  }
  bool autoDocking = false;
  Value dockRange = Self(iv::DockingOffset) + kDockRangeBeyondOffset;
  if (*distance < dockRange && Self(iv::Leaving) == 0) {
    autoDocking = true;
    Value progress = FractionalProgress(*distance, dockRange, 0, 1);
    Value remaining = 1 - progress;
    if (DebugLogWanted("MyAirlockDistance")) DebugLog("DockDistanceFraction", remaining, "MyAirlockDistance");
    Value limit = Global(gv::SpeedLimit);
    Value speed = lerp(limit / 5, limit / 30, progress);
    Value seconds = GameSecondsPassed();
    if (speed * seconds > *distance && seconds > 0) speed = *distance / seconds;
    if (DebugLogWanted("MyAirlockDistance")) DebugLog("DockSpeedDesired", speed, "MyAirlockDistance");
    Value direction = point_direction(Self(bv::x), Self(bv::y), dockX, dockY);
    Value ship = On(airlock, iv::Parent);
    Value wantedX = On(ship, iv::xSpeed) + lengthdir_x(speed, direction);
    Value wantedY = On(ship, iv::ySpeed) + lengthdir_y(speed, direction);
    Self(iv::xSpeed) = Self(iv::xSpeed) * remaining + wantedX * progress;
    Self(iv::ySpeed) = Self(iv::ySpeed) * remaining + wantedY * progress;
    if (Self(iv::AutoDockFailSafeTimer) > 0) Self(iv::AutoDockFailSafeTimer) = DecreaseTimer(Self(iv::AutoDockFailSafeTimer));
    else DockWithAirlock(airlock);
  } else {
    Self(iv::AutoDockFailSafeTimer) = kAutoDockDelay;
  }
  if (*distance < kTurnRange && Self(iv::Leaving) == 0) {
    Value p = FractionalProgress(*distance, kTurnRange, 0, 1);
    Value direction = DirectionFromAndTo(SelfId(), airlock);
    Value left = abs(AngleFromAndTo(Self(iv::MyImageAngle), direction));
    Self(iv::TurnToMake) = TurnAmount(Self(iv::MyImageAngle), direction, lerp(0, left * kTurnRate * GameSecondsPassed(), p));
  }
  if (*distance > 2 * kTurnRange) Self(iv::MyAirlock) = oNoone;
  return autoDocking;
}

void DockOrRefuse(const Value& distance) {
  Value airlock = Self(iv::MyAirlock);
  Value player = Global(gv::Player);
  if (!PlayerIsInPod() && PlayerExists() && On(player, iv::Parent) != On(airlock, iv::Parent)) {
    if (distance <= kRefusalRange && Self(iv::Leaving) == 0) {
      if (HasParent(player)) ShowUpdate("Can't dock when your pilot is aboard a different ship.", kRefusalSeconds);
      else ShowUpdate("Can't dock when your pilot is floating in space.", kRefusalSeconds);
    }
    Self(iv::Leaving) = 1;
  }
  if (DebugLogWanted("MyAirlockDistance"))
    DebugLog("MyAirlockDistance", distance, "AirlockClampRange", kClampRange, "MyAirlockDistance");
  if (Self(iv::Leaving) == 0 && distance <= kClampRange) DockWithAirlock(airlock);
  else if (Self(iv::Leaving) && DebugLogWanted("Leaving"))
    DebugLog("Leaving is true, ignoring docking opportunity", "Leaving");
}

}  // namespace approach_local

bool PodAirlockApproach() {
  using namespace approach_local;
  ChooseAirlock();
  bool autoDocking = false;
  Value distance = 0;
  if (Exists(Self(iv::MyAirlock))) autoDocking = Approach(&distance);
  if (Exists(Self(iv::MyAirlock))) DockOrRefuse(distance);
  else Self(iv::Leaving) = 0;
  return autoDocking;
}

}  // namespace game
