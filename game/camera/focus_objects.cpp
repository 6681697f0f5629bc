// The invisible objects the camera follows in place of a real target: oCameraFocus glides to a
// point or an object without overshooting, oCameraLerp sweeps in a straight line from one object
// to another over a time, and oMovingCameraFocus accelerates in one direction for the tutorial.
#include "game/camera/camera.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

GAME_EVENT(oCameraFocus, Create, 0) {
  event_inherited();
  Self(iv::Object) = oNoone;
  Self(iv::ObjectPanningSpeed) = 0;
  Self(iv::Acceleration) = 400000;
  Self(iv::FocusX) = Self(bv::x);
  Self(iv::FocusY) = Self(bv::y);
  return {};
}

GAME_EVENT(oCameraFocus, Step, 0) {
  Value object = Self(iv::Object);
  if (Exists(object)) {
    Self(iv::FocusX) = On(object, bv::x);
    Self(iv::FocusY) = On(object, bv::y);
  }
  Value x = Self(bv::x), y = Self(bv::y);
  Value direction = point_direction(x, y, Self(iv::FocusX), Self(iv::FocusY));
  Value distance = point_distance(x, y, Self(iv::FocusX), Self(iv::FocusY));
  if (Exists(object)) {
    // A moving object is chased as far as where it will be after this step's movement.
    Value nextX = On(object, bv::x) + PerSecond(On(object, iv::xSpeed));
    Value nextY = On(object, bv::y) + PerSecond(On(object, iv::ySpeed));
    distance = max(distance, point_distance(x, y, nextX, nextY));
    Self(iv::FocusX) = On(object, bv::x);
    Self(iv::FocusY) = On(object, bv::y);
  }
  // The speed eases towards the distance, accelerating and braking at Acceleration.
  Self(iv::ObjectPanningSpeed) =
      EaseSpeed(Self(iv::ObjectPanningSpeed), 0, distance, Self(iv::Acceleration), Self(iv::Acceleration));
  // Never faster than the distance left, so a fixed point is reached without overshooting it.
  Self(iv::ObjectPanningSpeed) = clamp(Self(iv::ObjectPanningSpeed), 0, distance);
  DebugLog("oCameraFocus.FocusX", On(oCameraFocus, iv::FocusX), "CameraObject");
  DebugLog("oCameraFocus.FocusY", On(oCameraFocus, iv::FocusY), "CameraObject");
  DebugLog("oCamera.x", On(oCamera, bv::x), "CameraObject");
  DebugLog("oCamera.y", On(oCamera, bv::y), "CameraObject");
  DebugLog("DistanceToObject", distance, "CameraObject");
  DebugLog("ObjectPanningSpeed", Self(iv::ObjectPanningSpeed), "CameraObject");
  DebugLog("xy", Self(bv::x), Self(bv::y), "CameraObject");
  Self(bv::x) += lengthdir_x(Self(iv::ObjectPanningSpeed), direction);
  Self(bv::y) += lengthdir_y(Self(iv::ObjectPanningSpeed), direction);
  DebugLog("xy after", Self(bv::x), Self(bv::y), "CameraObject");
  return {};
}

GAME_EVENT(oCameraLerp, Create, 0) {
  event_inherited();
  Self(iv::SecondsLerping) = 0;
  Self(iv::SecondsToLerp) = 1;
  return {};
}

// Both ends are read every step, so the sweep follows them when they move; in game seconds, so
// slow motion slows it.
GAME_EVENT(oCameraLerp, Step, 0) {
  event_inherited();
  Self(iv::SecondsLerping) += GameSecondsPassed();
  Value progress = Self(iv::SecondsLerping) / Self(iv::SecondsToLerp);
  if (progress >= 1) {
    On(oCamera, iv::Object) = Self(iv::DestinationObject);
    instance_destroy();
  } else {
    Value source = Self(iv::SourceObject), destination = Self(iv::DestinationObject);
    Self(bv::x) = lerp(On(source, bv::x), On(destination, bv::x), progress);
    Self(bv::y) = lerp(On(source, bv::y), On(destination, bv::y), progress);
  }
  return {};
}

// Its speed is capped at the smaller of MaxSpeed and the distance left, but never below 50000,
// so it keeps going near the end instead of slowing to a stop.
GAME_EVENT(oMovingCameraFocus, Step, 0) {
  event_inherited();
  Value cap = max(50000, min(Self(iv::Distance), Self(iv::MaxSpeed)));
  Value seconds = GameSecondsPassed();
  Self(iv::xSpeed) += lengthdir_x(Self(iv::Acceleration), Self(iv::Direction)) * seconds;
  Self(iv::ySpeed) += lengthdir_y(Self(iv::Acceleration), Self(iv::Direction)) * seconds;
  Value speed = point_distance(0, 0, Self(iv::xSpeed), Self(iv::ySpeed));
  if (speed > cap) {
    Self(iv::xSpeed) = Self(iv::xSpeed) / (speed / cap);
    Self(iv::ySpeed) = Self(iv::ySpeed) / (speed / cap);
  }
  Self(iv::Distance) -= min(cap, speed) * seconds;
  DebugLog("Distance", Self(iv::Distance), "MovingFocus");
  DebugLog("MeasuredSpeed", speed, "MovingFocus");
  Self(bv::visible) = Global(gv::Debug);
  return {};
}

}  // namespace game
