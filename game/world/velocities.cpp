// Speeds, accelerations and turning: the defaults every moving object starts with, the walking
// speeds of people, the steering of a speed in a ship's frame towards a desired one, the momentum
// of an impact, the pull towards an object in space, stopping distances, easing a speed towards a
// target, turning by at most so much, and the share of a vector along a direction.
#include "game/world/world.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {

GAME_SCRIPT(InitialiseVelocities) {
  Self(iv::Parent) = SelfId();
  Self(iv::MyImageAngle) = 0;
  Self(iv::Updated) = 0;
  Self(iv::Type) = "Unknown";
  Self(iv::Name) = "Unknown";
  Self(iv::TextColour) = c_white;
  Self(iv::UseHandle) = oNoone;
  Self(iv::xReal) = Self(bv::x);
  Self(iv::yReal) = Self(bv::y);
  for (InstanceSlot slot : {iv::Speed, iv::MeasuredSpeed, iv::xSpeed, iv::ySpeed, iv::Thrust, iv::xThrust,
                            iv::yThrust, iv::Spin, iv::SpinBuffer})
    Self(slot) = 0;
  Self(iv::MotionFactor) = 1;
  Self(iv::SectorX) = 0;
  Self(iv::SectorY) = 0;
  Self(iv::Deactivated) = 0;
  for (InstanceSlot slot : {iv::Fore, iv::Starboard, iv::ForeSpeed, iv::StarboardSpeed, iv::ForeSpeedDesired,
                            iv::StarboardSpeedDesired, iv::HorizontalSpeed, iv::VerticalSpeed})
    Self(slot) = 0;
  Self(iv::LastGoodFore) = Self(iv::Fore);
  Self(iv::LastGoodStarboard) = Self(iv::Starboard);
  Self(iv::Suckable) = 1;
  Self(iv::Sucking) = 0;
  Self(iv::CollisionWidth) = 0;
  Self(iv::CollisionLength) = 0;
  Self(iv::BounceFactor) = 0;
  Self(iv::BounceSound) = oNoone;
  Self(iv::BounceSoundRadius) = -1;
  Self(iv::Weight) = 1;
  Self(iv::Squishy) = 0;
  Self(iv::HitWallLastStep) = 0;
  Self(iv::WallSlideVelocityRetentionFactor) = 1;
  Self(iv::FramesFailedToRemoveFromWall) = 0;
  InitialisePathfinder();
  Self(iv::Speed) = 0;
  Self(iv::MinSpeed) = 0;
  Self(iv::CurrentSpeed) = 0;
  Self(iv::DecelerationDistance) = 16;
  SetStandardAccelerations();
  Self(iv::Radius) = 1;
  return {};
}

GAME_SCRIPT(InitialiseHumanMovement) {
  Self(iv::WalkingSpeed) = 90;
  Self(iv::RunningSpeed) = 300;
  Self(iv::Speed) = Self(iv::WalkingSpeed);
  Self(iv::CurrentSpeed) = 0;
  Self(iv::MinSpeed) = 60;
  Self(iv::DecelerationDistance) = 16;
  return {};
}

GAME_SCRIPT(SetStandardAccelerations) {
  Self(iv::Acceleration) = 2 * 750;
  Self(iv::Deceleration) = 2 * 750;
  return {};
}

// The velocity, taken as a point, moves straight towards the desired one.
GAME_SCRIPT(AccelerateToDesiredSpeed) {
  Value fore = Self(iv::ForeSpeed), starboard = Self(iv::StarboardSpeed);
  Value foreWanted = Self(iv::ForeSpeedDesired), starboardWanted = Self(iv::StarboardSpeedDesired);
  if (fore == foreWanted && starboard == starboardWanted) return {};
  Value rate = foreWanted == 0 && starboardWanted == 0 ? Self(iv::Deceleration) : Self(iv::Acceleration);
  Value step = PerSecond(rate);
  Value gap = point_distance(fore, starboard, foreWanted, starboardWanted);
  if (step < gap) {
    Value direction = point_direction(fore, starboard, foreWanted, starboardWanted);
    Self(iv::ForeSpeed) += lengthdir_x(step, direction);
    Self(iv::StarboardSpeed) += lengthdir_y(step, direction);
  } else {
    Self(iv::ForeSpeed) = foreWanted;
    Self(iv::StarboardSpeed) = starboardWanted;
  }
  return {};
}

// Soft bodies carry a third of the momentum.
GAME_SCRIPT(SetImpactMomentum) {
  Self(iv::ImpactMomentumSignal) = Self(iv::MeasuredSpeed) * Self(iv::Weight);
  if (Self(iv::Squishy) > 0.5) Self(iv::ImpactMomentumSignal) = Self(iv::ImpactMomentumSignal) / 3;
  return {};
}

GAME_SCRIPT(PullTowardsSpaceObject) {
  Value target = Arg(0), radius = Arg(1);
  Value strength = ArgCount() > 2 ? Arg(2) : Value(1);
  Value least = ArgCount() > 3 ? Arg(3) : Value(0.05);
  Value distance = DistanceBetween(SelfId(), target);
  Value blend = max(least, FractionalProgress(distance, radius, 0, 1)) * strength;
  Value keep = 1 - blend;
  Value pull = lerp(Global(gv::SpeedLimit) / 2, Global(gv::SpeedLimit) / 20, blend);
  Value seconds = GameSecondsPassed();
  // Never past the target in one step.
  if (pull * seconds > distance && seconds > 0) pull = distance / seconds;
  Value direction = point_direction(Self(bv::x), Self(bv::y), On(target, bv::x), On(target, bv::y));
  Self(iv::xSpeed) = Self(iv::xSpeed) * keep + lengthdir_x(pull, direction) * blend;
  Self(iv::ySpeed) = Self(iv::ySpeed) * keep + lengthdir_y(pull, direction) * blend;
  return {};
}

// speed² / (2 × deceleration), whatever the length of a step.
GAME_SCRIPT(GetStoppingDistance) {
  Value speed = Arg(0), deceleration = Arg(1);
  Value seconds = Arg(2) > 0.5 ? GameSecondsPassed() : RealSecondsPassed();
  Value steps = speed / (deceleration * seconds);
  Value average = speed / 2;
  return steps * average * seconds;
}

// The speed for this step, which the caller adds to its position; it brakes in time and lands
// exactly on the target.
GAME_SCRIPT(EaseSpeed) {
  Value speed = Arg(0), position = Arg(1), target = Arg(2), rateUp = Arg(3), rateDown = Arg(4);
  Value distance = target - position;
  Value twiceEpsilon = 2 * math_get_epsilon();
  if (distance > 0) {
    Value change = rateUp * RealSecondsPassed();
    if (speed > 0) {
      if (abs(distance) - GetStoppingDistance(abs(speed), change, 0) <= twiceEpsilon) change = -change;
    } else {
      speed = speed * 0.8;
    }
    speed = speed + change;
  } else if (distance < 0) {
    Value change = rateDown * RealSecondsPassed();
    if (speed < 0) {
      if (abs(distance) - GetStoppingDistance(abs(speed), change, 0) <= twiceEpsilon) change = -change;
    } else {
      speed = speed * 0.8;
    }
    speed = speed - change;
  } else {
    speed = 0;
  }
  if (sign(distance) != sign(target - (position + speed))) speed = distance;
  return speed;
}

GAME_SCRIPT(TurnAmount) {
  Value greatest = Arg(2);
  Value turn = AngleFromAndTo(Arg(0), Arg(1));
  if (turn > greatest) return greatest;
  if (turn < -greatest) return -greatest;
  return turn;
}

// Full turning speed while more than 45 degrees away, proportionally less inside that.
GAME_SCRIPT(TurnSmoothlyTowardsDirection) {
  Value wanted = Arg(0) - Self(iv::AngleOffset);
  if (Self(iv::MyImageAngle) == wanted) return {};
  Value difference = AngleBetween(Self(iv::MyImageAngle), wanted);
  Value share = min(1, abs(difference) / 45);
  Self(iv::Spin) = -(Self(iv::TurnSpeed) * share * sign(difference));
  return {};
}

GAME_SCRIPT(MagnitudeInDirection) {
  Value direction = AsAngle(Arg(2));
  return dot_product(Arg(0), Arg(1), lengthdir_x(1, direction), lengthdir_y(1, direction));
}

}  // namespace game
