// Screen shakes: each is a short-lived oScreenshake that every step pushes the camera by an
// offset in a partly random direction, falling from its full size to nothing over its duration
// in real seconds. The camera clears the offsets every end step, so each step's offset is the
// sum of that step's pushes alone.
#include "game/camera/camera.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// A shake that lasts no time has no envelope (its first step would divide 0 by 0 and push the
// view to NaN): it is not started.
GAME_SCRIPT(Screenshake) {
  Value magnitude = Arg(0), seconds = Arg(1), direction = Arg(2), directionVariance = Arg(3);
  if (!(seconds > 0)) return {};
  Value shake = instance_create(0, 0, oScreenshake);
  On(shake, iv::Magnitude) = magnitude;
  On(shake, iv::TotalSeconds) = seconds;
  On(shake, iv::SecondsLeft) = seconds;
  On(shake, iv::Direction) = direction;
  On(shake, iv::DirectionVariance) = directionVariance;
  return {};
}

GAME_EVENT(oScreenshake, Create, 0) {
  Self(iv::Magnitude) = 0;
  Self(iv::TotalSeconds) = 0;
  Self(iv::SecondsLeft) = 0;
  Self(iv::Direction) = 0;
  Self(iv::DirectionVariance) = 0;
  return {};
}

// The push comes before the countdown, so the first step shakes at full size. A shake given no
// duration pushes nothing and ends at once.
GAME_EVENT(oScreenshake, Step, 0) {
  if (Self(iv::TotalSeconds) > 0) {
    Value left = Self(iv::SecondsLeft) / Self(iv::TotalSeconds);
    Value push = Self(iv::Magnitude) * EaseSlowerNear(left, 0);
    Value direction = Self(iv::Direction) + Self(iv::DirectionVariance) * random_range(-0.5, 0.5);
    On(oCamera, iv::ShakeOffsetX) += lengthdir_x(push, direction);
    On(oCamera, iv::ShakeOffsetY) += lengthdir_y(push, direction);
  }
  Self(iv::SecondsLeft) -= RealSecondsPassed();
  if (Self(iv::SecondsLeft) <= 0) DestroyInstance();
  return {};
}

}  // namespace game
