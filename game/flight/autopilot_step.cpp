// One step of a journey: measure the way to the marker, end the journey inside the arrival
// distance, or choose a thrust that accelerates toward the marker, brakes in time to stop at it and
// turns a velocity that points away back onto the line to it.
// The pod's per-step hook runs it; it brakes once what is left after one more step at the ideal
// speed no longer exceeds the stopping distance, speed squared over twice the thrust.
#include "game/flight/flight.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace autopilot_step_local {

// The angle builtins give single-precision results; the thrust's two parts are added as such.
Value SinglePrecisionSum(const Value& a, const Value& b) {
  return static_cast<double>(static_cast<float>(a.Real() + b.Real()));
}

}  // namespace autopilot_step_local

// With no thrust (MaxThrust 0) the stopping distance is not finite, but every thrust is 0 and the
// wanted velocity stays the current one: the instance drifts.
GAME_SCRIPT(AutopilotStep) {
  using namespace autopilot_step_local;
  Value arrivalDistance = Arg(0);
  Value marker = Self(iv::MyDestination);
  if (Self(iv::Autopilot) != 1 || !Exists(marker) || !(GameSecondsPassed() > 0)) return {};
  Value x = Self(bv::x), y = Self(bv::y);
  Self(iv::DestinationDistance) = point_distance(x, y, On(marker, bv::x), On(marker, bv::y));
  Self(iv::DestinationDirection) = point_direction(x, y, On(marker, bv::x), On(marker, bv::y));
  Value tracked = On(marker, iv::TrackingObject);
  if (PlayerControlling() == Self(bv::id)) {
    if (Exists(tracked)) ZoomToShow(tracked, On(oCamera, iv::AutopilotZoomPriority));
    else ZoomToShow(marker, On(oCamera, iv::AutopilotZoomPriority));
  }
  Self(iv::Speed) = point_distance(0, 0, Self(iv::xSpeed), Self(iv::ySpeed));
  Self(iv::Direction) = point_direction(0, 0, Self(iv::xSpeed), Self(iv::ySpeed));

  if (!(Self(iv::DestinationDistance) > arrivalDistance)) {
    // A tracked station never counts as moving; anything else tracked waits until it slows down.
    Value stillMoving = 0;
    if (Exists(tracked) && On(tracked, bv::object_index) != oStation) {
      if (point_distance(0, 0, On(tracked, iv::xSpeed), On(tracked, iv::ySpeed)) > 100) stillMoving = 1;
    }
    if (stillMoving == 1) return {};
    Self(iv::Autopilot) = 0;
    DebugLog("Cancel autopilot because arrived", "CancelAutopilot");
    Self(iv::AutopilotMode) = 0;
    DebugLog("AutopilotStep", Self(bv::id), "AutopilotFalse");
    Self(iv::Arrived) = 1;
    Self(iv::xThrust) = 0;
    Self(iv::yThrust) = 0;
    if (Exists(Self(iv::MyDestination))) {
      for (With w(Self(iv::MyDestination)); w.Next();) DestroyInstance();
    }
    Self(iv::MyDestination) = oNoone;
    Self(iv::DestinationDistance) = -1;
    Value half = PerSecond(Self(iv::MaxThrust)) / 2;
    Self(iv::xSpeedDesired) = random_range(-half, half);
    Self(iv::ySpeedDesired) = random_range(-half, half);
    if (PlayerParent() == Self(iv::Parent)) DebugLog("xspeeddesired changed by autopilot", "NeedlessThrust");
    return {};
  }

  Self(iv::Arrived) = 0;
  Value speed = Self(iv::Speed);
  // Steps of full thrust to cancel the speed, each covering half the speed on average: the result
  // is speed squared over twice the thrust, whatever the step length.
  Value stepsToStop = speed / PerSecond(Self(iv::MaxThrust));
  Value halfSpeed = speed / 2;
  Self(iv::StoppingDistance) = stepsToStop * PerSecond(halfSpeed);
  DebugLog("StoppingDistance: " + string(Self(iv::StoppingDistance)), "AutopilotOvershoot");
  DebugLog("DestinationDistance: " + string(Self(iv::DestinationDistance)), "AutopilotOvershoot");
  Value nextSpeed = speed + PerSecond(Self(iv::MaxThrust));
  Value nextX = lengthdir_x(nextSpeed, Self(iv::DestinationDirection));
  Value nextY = lengthdir_y(nextSpeed, Self(iv::DestinationDirection));
  Value changeDirection = point_direction(Self(iv::xSpeed), Self(iv::ySpeed), nextX, nextY);
  Self(iv::StopDirection) = AsAngle(Self(iv::Direction) + 180);
  Value stopFactor;
  if (!(Self(iv::DestinationDistance) - PerSecond(nextSpeed) > Self(iv::StoppingDistance))) {
    DebugLog("", "AutopilotOvershoot");
    DebugLog("Destination distance shorter than stopping distance", "AutopilotOvershoot");
    stopFactor = 1;
  } else {
    DebugLog("", "AutopilotOvershoot");
    DebugLog("Destination distance longer than stopping distance", "AutopilotOvershoot");
    Value angleDifference = abs(angle_difference(Self(iv::Direction), changeDirection));
    stopFactor = FractionalProgressBetween(angleDifference, 90, 180);
    DebugLog("AngleDifference: " + string(angleDifference), "AutopilotOvershoot");
    DebugLog("StopFactor: " + string(stopFactor), "AutopilotOvershoot");
  }
  Value stopThrust = Self(iv::MaxThrust) * stopFactor;
  Value goThrust = Self(iv::MaxThrust) * (1 - stopFactor);
  DebugLog("", "AutopilotOvershoot");
  DebugLog("StopThrust: " + string(stopThrust), "AutopilotOvershoot");
  Self(iv::xThrust) = SinglePrecisionSum(lengthdir_x(stopThrust, Self(iv::StopDirection)),
                                         lengthdir_x(goThrust, changeDirection));
  Self(iv::yThrust) = SinglePrecisionSum(lengthdir_y(stopThrust, Self(iv::StopDirection)),
                                         lengthdir_y(goThrust, changeDirection));
  Self(iv::xDifferenceAchieved) = Self(iv::xSpeed) - Self(iv::LastxSpeed);
  Self(iv::yDifferenceAchieved) = Self(iv::ySpeed) - Self(iv::LastySpeed);
  DebugLog("xDifferenceAchieved: " + string(Self(iv::xDifferenceAchieved)), "AutopilotOvershoot");
  DebugLog("yDifferenceAchieved: " + string(Self(iv::yDifferenceAchieved)), "AutopilotOvershoot");
  DebugLog("PerSecond(xThrust): " + string(PerSecond(Self(iv::xThrust))), "AutopilotOvershoot");
  DebugLog("PerSecond(yThrust): " + string(PerSecond(Self(iv::yThrust))), "AutopilotOvershoot");
  Self(iv::LastxSpeed) = Self(iv::xSpeed);
  Self(iv::LastySpeed) = Self(iv::ySpeed);
  Self(iv::xSpeedDesired) = Self(iv::xSpeed) + PerSecond(Self(iv::xThrust));
  Self(iv::ySpeedDesired) = Self(iv::ySpeed) + PerSecond(Self(iv::yThrust));
  return {};
}

}  // namespace game
