// Ships are steered by a wanted velocity, not by setting their speed: whatever flies a ship states
// the velocity it wants and the thruster modules close the difference as fast as they can. These
// are the small scripts around that: a wanted velocity along a line, a speed cap, a direct push of
// one thruster, a fixed-rate turn, and a debugging thrust toward the mouse.
// Also the speed caps, and the engine and thrust sounds while the player is aboard.
#include "game/ships/ships.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/player_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// The full game speed limit: a chase runs toward the second point, a flight away from the first.
GAME_SCRIPT(ShipThrustFromAndTo) {
  Value fromX = Arg(0), fromY = Arg(1), toX = Arg(2), toY = Arg(3);
  Value direction = point_direction(fromX, fromY, toX, toY);
  Self(iv::xSpeedDesired) = lengthdir_x(Global(gv::SpeedLimit), direction);
  Self(iv::ySpeedDesired) = lengthdir_y(Global(gv::SpeedLimit), direction);
  if (PlayerParent() == Self(bv::id)) DebugLog("xspeeddesired changed by shipthrustfromandto", "NeedlessThrust");
  return {};
}

// Speed keeps the length measured before the cap. A MaxSpeed of 0 or less caps nothing: the ratio
// would not be a number.
GAME_SCRIPT(StayWithinSpeed) {
  Value maxSpeed = Arg(0);
  Self(iv::Speed) = point_distance(0, 0, Self(iv::xSpeed), Self(iv::ySpeed));
  if (!(maxSpeed > 0)) return {};
  Value ratio = Self(iv::Speed) / maxSpeed;
  if (ratio > 1) {
    Self(iv::xSpeed) = Self(iv::xSpeed) / ratio;
    Self(iv::ySpeed) = Self(iv::ySpeed) / ratio;
  }
  return {};
}

GAME_SCRIPT(ShipThrustTowardsCursor) {
  Value distance = point_distance(Self(bv::x), Self(bv::y), Self(bv::mouse_x), Self(bv::mouse_y));
  Value direction = point_direction(Self(bv::x), Self(bv::y), Self(bv::mouse_x), Self(bv::mouse_y));
  DebugLog("Distance: " + string(distance), "Controlling");
  Value halfView = Value(Self(bv::view_hview)[0]) / 2;
  if (distance > halfView) distance = halfView;
  Value thrust = 0.0357142857142857 * distance;
  DebugLog("Thrust: " + string(thrust), "Controlling");
  Self(iv::xThrust) = lengthdir_x(thrust, direction);
  Self(iv::yThrust) = lengthdir_y(thrust, direction);
  DebugLog("xSpeedDesired before: " + string(Self(iv::xSpeedDesired)), "Controlling");
  Self(iv::xSpeedDesired) = Self(iv::xSpeed) + Self(iv::xThrust);
  Self(iv::ySpeedDesired) = Self(iv::ySpeed) + Self(iv::yThrust);
  if (Self(iv::Parent) == PlayerParent()) DebugLog("xspeeddesired changed by ShipThrustTowardsCursor", "NeedlessThrust");
  DebugLog("xSpeedDesired after: " + string(Self(iv::xSpeedDesired)), "Controlling");
  return {};
}

GAME_SCRIPT(MatchDesiredSpeedToSpeed) {
  Crash("This should never be called");
  return {};
}

// A change along one axis alone gives no push at all; each part of the push stops at the change
// wanted on its axis.
GAME_SCRIPT(ThrusterGonnaThrust) {
  Value xChange = Arg(0), yChange = Arg(1);
  if (xChange == 0 || yChange == 0) return {};
  Self(iv::ThrustDirection) = point_direction(0, 0, xChange, yChange);
  Self(iv::Thrust) = Self(iv::MaxThrust);
  Self(iv::xThrust) = lengthdir_x(Self(iv::Thrust), Self(iv::ThrustDirection));
  Self(iv::yThrust) = lengthdir_y(Self(iv::Thrust), Self(iv::ThrustDirection));
  if (xChange > 0 && Self(iv::xThrust) > xChange) Self(iv::xThrust) = xChange;
  if (xChange < 0 && Self(iv::xThrust) < xChange) Self(iv::xThrust) = xChange;
  if (yChange > 0 && Self(iv::yThrust) > yChange) Self(iv::yThrust) = yChange;
  if (yChange < 0 && Self(iv::yThrust) < yChange) Self(iv::yThrust) = yChange;
  Value ship = Self(iv::Parent);
  On(ship, iv::xSpeed) = On(ship, iv::xSpeed) + Self(iv::xThrust);
  On(ship, iv::ySpeed) = On(ship, iv::ySpeed) + Self(iv::yThrust);
  Self(iv::Thrust) = point_distance(0, 0, Self(iv::xThrust), Self(iv::yThrust));
  return {};
}

// More thrusters per module turn a ship faster. A ship without modules does not turn: the rate
// would divide by zero.
GAME_SCRIPT(TurnTowardsDirection) {
  Value goal = Arg(0) - Self(iv::AngleOffset);
  if (!(Self(iv::ModuleCount) > 0)) {
    Crash("TurnTowardsDirection on a ship without modules");
    return {};
  }
  Value rate = 8 * Self(iv::ThrusterCount) / Self(iv::ModuleCount);
  if (Self(iv::MyImageAngle) == goal) return {};
  Value difference = AngleBetween(Self(iv::MyImageAngle), goal);
  if (difference > rate) Self(iv::MyImageAngle) -= rate;
  else if (difference < -rate) Self(iv::MyImageAngle) += rate;
  else Self(iv::MyImageAngle) = goal;
  return {};
}

// The ship's velocity is turned toward the one it wants by its thruster modules, which read the
// figures set here. Both velocities are capped at the intent's speed, and while the player is
// aboard the engine loops and the thrust sound follows the thrust. A velocity change of 360 or
// more is full thrust volume.
void ShipThrustStage() {
  Self(iv::ThrustVolume) = 0;
  DebugLog("SpeedDesired", Self(iv::xSpeedDesired), Self(iv::ySpeedDesired), "xSpeedDesired");
  if (Self(iv::ThrusterCount) > 0) {
    Self(iv::ThrustDirection) =
        point_direction(Self(iv::xSpeed), Self(iv::ySpeed), Self(iv::xSpeedDesired), Self(iv::ySpeedDesired));
    Self(iv::TotalThrustNeeded) =
        point_distance(Self(iv::xSpeed), Self(iv::ySpeed), Self(iv::xSpeedDesired), Self(iv::ySpeedDesired));
    DebugLog("TotalThrustNeeded", Self(iv::TotalThrustNeeded), "TotalThrustNeeded");
    Self(iv::ThrustPerThruster) = Self(iv::TotalThrustNeeded) / Self(iv::ThrusterCount);
    if (Self(iv::TotalThrustNeeded) > 0)
      Self(iv::ThrustVolume) = Global(gv::MaxThrustVolume) * FractionalProgress(Self(iv::TotalThrustNeeded), 0, 360, 1);
  } else {
    Self(iv::TotalThrustNeeded) = 0;
    Self(iv::ThrustPerThruster) = 0;
  }
  if (PlayerControlling() == Self(iv::Bridge) && Exists(Self(iv::Bridge))) Self(iv::SpeedToUse) = Self(iv::PlayerSpeedLimit);
  if (Self(iv::SpeedToUse) > 0) {
    Value f = point_distance(0, 0, Self(iv::xSpeedDesired), Self(iv::ySpeedDesired)) / Self(iv::SpeedToUse);
    if (f > 1) {
      Self(iv::xSpeedDesired) = Self(iv::xSpeedDesired) / f;
      Self(iv::ySpeedDesired) = Self(iv::ySpeedDesired) / f;
    }
    f = point_distance(0, 0, Self(iv::xSpeed), Self(iv::ySpeed)) / Self(iv::SpeedToUse);
    if (f > 1) {
      Self(iv::xSpeed) = Self(iv::xSpeed) / f;
      Self(iv::ySpeed) = Self(iv::ySpeed) / f;
    }
  }
  if (PlayerParent() != Self(bv::id)) {
    Self(iv::ThrustVolume) = 0;
    if (Self(iv::EngineSound) != oNoone) {
      audio_stop_sound(Self(iv::EngineSound));
      Self(iv::EngineSound) = oNoone;
    }
  } else if (Self(iv::EngineSound) == oNoone) {
    Self(iv::EngineSound) = audio_play_sound(On(Self(iv::FactionObject), iv::EngineSound), 3, 1);
  }
  if (Self(iv::ThrustVolume) > 0 && Self(iv::ThrustSound) == oNoone) {
    Self(iv::ThrustSound) = audio_play_sound(aThrustBig, 3, 1);
  } else if (Self(iv::ThrustVolume) == 0 && Self(iv::ThrustSound) != oNoone) {
    audio_stop_sound(Self(iv::ThrustSound));
    Self(iv::ThrustSound) = oNoone;
  }
  if (Self(iv::ThrustSound) != oNoone) audio_sound_gain(Self(iv::ThrustSound), Self(iv::ThrustVolume), 200);
  Self(iv::ThrustVolume) = 0;
}

}  // namespace game
