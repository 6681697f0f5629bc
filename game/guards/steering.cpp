// Steering of people over their route following: a guard's avoidance vector pushes it from
// whatever stands within two radii of it (rebuilt ten times a real second, on a step staggered
// per guard, from the contents-grid cells around it), two conscious guards that meet settle which
// waits (the smaller id), the facing turns smoothly toward the wanted angle, and a carried body
// keeps to its carrier.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

GAME_SCRIPT(ResetAvoidanceVector) {
  Self(iv::AvoidPersonFore) = 0;
  Self(iv::AvoidPersonStarboard) = 0;
  Self(iv::Waiting) = 0;
  return {};
}

// Everything in the nearby cells counts, not only people; distances are compared squared and a
// root is taken only within range. Two standing on one spot are pushed a full two radii in a
// random direction, since no direction leads from one to the other.
GAME_SCRIPT(FindPersonsToAvoid) {
  if (!RealSecondsHavePassedWithOffset(0.1, SelfId())) return {};
  ResetAvoidanceVector();
  Value reach = 2 * Self(iv::Radius);
  Value list = ds_list_create();
  GetContentsInNearbyModules(Self(iv::Fore), Self(iv::Starboard), reach, Self(iv::Parent), list);
  Value size = ds_list_size(list);
  for (Value n = 0; n < size; n += 1) {
    Value other = ds_list_find_value(list, n);
    if (!Exists(other) || other == SelfId()) continue;
    Value distanceSquared = sqr(Self(bv::x) - On(other, bv::x)) + sqr(Self(bv::y) - On(other, bv::y));
    if (!(distanceSquared < reach * reach)) continue;
    Value direction, length;
    if (distanceSquared < 4) {
      direction = random(360);
      length = reach;
    } else {
      direction = point_direction(On(other, iv::Fore), On(other, iv::Starboard), Self(iv::Fore), Self(iv::Starboard));
      length = reach - sqrt(distanceSquared);
    }
    Self(iv::AvoidPersonFore) += lengthdir_x(length, direction);
    Self(iv::AvoidPersonStarboard) += lengthdir_y(length, direction);
    if (On(other, bv::object_index) == oEnemy && Value(other) > SelfId() && IsConscious(other)) Self(iv::Waiting) = 1;
  }
  ds_list_destroy(list);
  return {};
}

// A vector longer than 1 becomes a unit vector; a shorter one, the zero vector included, stays.
GAME_SCRIPT(AvoidOtherPersons) {
  Value length = point_distance(0, 0, Self(iv::AvoidPersonFore), Self(iv::AvoidPersonStarboard));
  Self(iv::AvoidPersonFore) = Self(iv::AvoidPersonFore) / max(1, length);
  Self(iv::AvoidPersonStarboard) = Self(iv::AvoidPersonStarboard) / max(1, length);
  Self(iv::ForeSpeedDesired) = Self(iv::AvoidPersonFore) * Self(iv::CurrentSpeed);
  Self(iv::StarboardSpeedDesired) = Self(iv::AvoidPersonStarboard) * Self(iv::CurrentSpeed);
  AccelerateToDesiredSpeed();
  return {};
}

GAME_SCRIPT(EnemyMoveTowardsDestination) {
  MoveTowardsDestination();
  Self(iv::MyImageAngle) = AsAngle(Self(iv::MyImageAngle));
  Self(iv::PathDirection) = AsAngle(Self(iv::PathDirection));
  Self(iv::DesiredImageAngle) = Self(iv::PathDirection);
  EnemyTurnTowardsDesiredAngle();
  return {};
}

// The facing is not wrapped here; it may pass 360 until a caller wraps it.
GAME_SCRIPT(EnemyTurnTowardsDesiredAngle) {
  Value factor = ArgCount() > 0 && Arg(0) == 1 ? 20 : 4;
  factor = factor * GameSecondsPassed();
  Self(iv::MyImageAngle) += TurnIncrementFromAndTo(Self(iv::MyImageAngle), Self(iv::DesiredImageAngle), factor);
  return {};
}

// The caller makes sure the carried thing exists; one just teleported keeps its own place.
GAME_SCRIPT(CarriedObjectMatchesPositionAndSpeed) {
  Value carried = Self(iv::CarriedObject);
  if (On(carried, iv::Teleported)) return {};
  On(carried, iv::Fore) = Self(iv::Fore);
  On(carried, iv::Starboard) = Self(iv::Starboard);
  On(carried, iv::ForeSpeed) = Self(iv::ForeSpeed);
  On(carried, iv::StarboardSpeed) = Self(iv::StarboardSpeed);
  On(carried, iv::MyImageAngle) = Self(iv::MyImageAngle);
  return {};
}

}  // namespace game
