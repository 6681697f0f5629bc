// Searches and proximity tests: the nearest instance of an object to a point, within a distance or
// on screen, the nearest thing a shot could hit, whether an object lies in a person's aim strip,
// which rectangular object aboard covers a point of the ship's frame, and pulling one space object
// to within a distance of another. A search that finds nothing gives oNoone.
#include "game/world/world.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/startup/startup.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/camera_scripts.h"

namespace game {

// Among equals the instance visited first stays.
GAME_SCRIPT(NearestInstance) {
  Value x = Arg(0), y = Arg(1), excluded = Arg(3);
  Value nearest = oNoone, best = -1;
  for (With w(Arg(2)); w.Next();) {
    if (SelfId() == excluded) continue;
    Value distance = point_distance(Self(bv::x), Self(bv::y), x, y);
    if (distance < best || nearest == oNoone) {
      nearest = SelfId();
      best = distance;
    }
  }
  return nearest;
}

// Strictly closer: an instance exactly at the distance is not within it.
GAME_SCRIPT(ObjectOfTypeWithin) {
  Value x = Arg(0), y = Arg(1), range = Arg(3);
  Value nearest = NearestInstance(x, y, Arg(2), oNoone);
  if (Exists(nearest) > 0.5 && PointDistanceSquared(x, y, On(nearest, bv::x), On(nearest, bv::y)) < sqr(range))
    return nearest;
  return oNoone;
}

GAME_SCRIPT(NearestObjectOnScreen) {
  Value x = Arg(0), y = Arg(1), object = Arg(2);
  Value nearest = oNoone, best = -1;
  if (DebugLogWanted("HeatSensorTip")) DebugLog("NearestObjectOnScreen", "HeatSensorTip");
  if (DebugLogWanted("HeatSensorTip")) DebugLog("instance_number(Type) " + string(instance_number(object)), "HeatSensorTip");
  for (Value i = 0; i < instance_number(object); i += 1) {
    Value candidate = instance_find(object, i);
    Value distance = point_distance(x, y, On(candidate, bv::x), On(candidate, bv::y));
    if (nearest == oNoone || distance < best) {
      if (DebugLogWanted("HeatSensorTip")) DebugLog("found a candidate ", "HeatSensorTip");
      if (IsOnScreenWithRadius(candidate)) {
        if (DebugLogWanted("HeatSensorTip")) DebugLog("is on screen", "HeatSensorTip");
        best = distance;
        nearest = candidate;
      }
    }
  }
  return nearest;
}

// An unconscious guard is no target, though an unconscious guard of a kind derived from it is.
GAME_SCRIPT(NearestHitableThing) {
  Value x = Arg(0), y = Arg(1), hitter = Arg(2);
  Value nearest = oNoone, best = -1;
  for (With w(oHitableThings); w.Next();) {
    if (!(CanInteract(hitter, SelfId()) > 0.5)) continue;
    if (Self(bv::object_index) == oEnemy && IsConscious(SelfId()) == 0) continue;
    Value distance = point_distance(Self(bv::x), Self(bv::y), x, y);
    if (nearest == oNoone || distance < best) {
      nearest = SelfId();
      best = distance;
    }
  }
  return nearest;
}

GAME_SCRIPT(DistanceToHitableThingLessThan) {
  Value thing = Arg(0), other = Arg(1), margin = Arg(2);
  return PointDistanceSquared(On(thing, bv::x), On(thing, bv::y), On(other, bv::x), On(other, bv::y)) <
         sqr(On(thing, iv::Radius) + margin);
}

// Within the length of the person, and closer than half the width to the point of the aim line at
// the same range. Its callers run it from the tested object itself.
GAME_SCRIPT(ObjectIsInPersonsRectangularAimZone) {
  Value object = Arg(0), person = Arg(1), length = Arg(2), width = Arg(3);
  Value distance = DistanceBetween(object, person);
  if (distance > length) return 0;
  Value aim = On(person, bv::image_angle);
  Value aimX = On(person, bv::x) + lengthdir_x(distance, aim);
  Value aimY = On(person, bv::y) + lengthdir_y(distance, aim);
  return point_distance(Self(bv::x), Self(bv::y), aimX, aimY) < width / 2;
}

// The bounds include their edges. Once one is found the rest are passed over.
GAME_SCRIPT(RectangularObjectOfTypeOnBoardAt) {
  Value fore = Arg(1), starboard = Arg(2);
  Value me = SelfId();
  Value result = oNoone;
  for (With w(Arg(0)); w.Next();) {
    if (result != oNoone) continue;
    if (!(CanInteract(SelfId(), me) > 0.5)) continue;
    Value angle = Self(iv::MyImageAngle);
    Value halfLength = Self(iv::CollisionLength) / 2, halfWidth = Self(iv::CollisionWidth) / 2;
    Value extentFore = abs(lengthdir_x(halfLength, angle)) + abs(lengthdir_x(halfWidth, angle + 90));
    Value extentStarboard = abs(lengthdir_y(halfLength, angle)) + abs(lengthdir_y(halfWidth, angle + 90));
    Self(iv::AftMost) = Self(iv::Fore) - extentFore;
    Self(iv::ForeMost) = Self(iv::Fore) + extentFore;
    Self(iv::PortMost) = Self(iv::Starboard) - extentStarboard;
    Self(iv::StarboardMost) = Self(iv::Starboard) + extentStarboard;
    if (Self(iv::AftMost) <= fore && fore <= Self(iv::ForeMost) && Self(iv::PortMost) <= starboard &&
        starboard <= Self(iv::StarboardMost))
      result = SelfId();
    DebugLog("AftMost", Self(iv::AftMost), "ForeMost", Self(iv::ForeMost), "Fore", Self(iv::Fore), "CheckFore", fore,
             "WindowBreaking");
    DebugLog("PortMost", Self(iv::PortMost), "StarboardMost", Self(iv::StarboardMost), "Starboard", Self(iv::Starboard),
             "CheckStarboard", starboard, "Result", result, "WindowBreaking");
  }
  return result;
}

// Only the space position moves; the room position follows at the next placement.
GAME_SCRIPT(PlaceObjectWithinDistance) {
  Value anchor = Arg(0), moved = Arg(1), range = Arg(2);
  Value dx = On(moved, iv::xReal) - On(anchor, iv::xReal);
  Value dy = On(moved, iv::yReal) - On(anchor, iv::yReal);
  Value distance = DistanceBetween(anchor, moved);
  DebugLog("Moving", object_get_name(On(moved, bv::object_index)), "toward", object_get_name(On(anchor, bv::object_index)),
           "(", distance, "->", range, ")", "AngelBug");
  if (distance > range) {
    On(moved, iv::xReal) = On(anchor, iv::xReal) + dx * range / distance;
    On(moved, iv::yReal) = On(anchor, iv::yReal) + dy * range / distance;
  }
  return {};
}

}  // namespace game
