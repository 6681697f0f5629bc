// The thruster module: an engine room that adds its share of the ship's wanted speed change each
// step, at most what one thruster gives in the step's time, while the ship is flown; and leaves an
// exhaust trail.
#include "game/modules/modules.h"
#include "game/generated/player_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace thruster_module_local {

// Blue and orange in the runtime's blue-green-red order.
constexpr int kTrailBlue = 16711680;
constexpr int kTrailOrange = 4235519;

}  // namespace thruster_module_local

GAME_EVENT(oThrusterModule, Create, 0) {
  using namespace thruster_module_local;
  event_inherited();
  Self(iv::MaxThrust) = Global(gv::ThrusterThrust);
  Self(iv::Thrust) = 0;
  Self(iv::xThrust) = 0;
  Self(iv::yThrust) = 0;
  Self(iv::Manned) = 0;
  SetScale(1);
  Self(iv::ThrustAngle) = Self(bv::image_angle);
  Self(iv::Deactivatable) = 0;
  Self(iv::DecoSprite) = sNull;
  GiveParticleTrail(sVapourParticle, 2048, 1);
  SetMyParticleTrailColour(kTrailBlue, kTrailOrange);
  return {};
}

// A step of no game time gives a budget of 0: no thrust, and the strength is not divided by it.
GAME_EVENT(oThrusterModule, Step, 0) {
  event_inherited();
  Value ship = Self(iv::Parent);
  Value bridge = On(ship, iv::Bridge);
  bool fires = Exists(bridge) > 0.5 &&
               (On(bridge, iv::Manned) > 0.5 || On(ship, iv::Autopilot) > 0.5 || PlayerControlling() == bridge);
  Value strength = 0;
  if (fires) {
    Value budget = Self(iv::MaxThrust) * GameSecondsPassed();
    Self(iv::Thrust) = On(ship, iv::ThrustPerThruster) < budget ? On(ship, iv::ThrustPerThruster) : budget;
    if (Self(iv::Thrust) > 0) {
      Self(iv::xThrust) = lengthdir_x(Self(iv::Thrust), On(ship, iv::ThrustDirection));
      Self(iv::yThrust) = lengthdir_y(Self(iv::Thrust), On(ship, iv::ThrustDirection));
      On(ship, iv::xSpeed) = On(ship, iv::xSpeed) + Self(iv::xThrust);
      On(ship, iv::ySpeed) = On(ship, iv::ySpeed) + Self(iv::yThrust);
      strength = Self(iv::Thrust) / budget;
      On(ship, iv::ThrustVolume) = max(strength, On(ship, iv::ThrustVolume));
    } else {
      Self(iv::xThrust) = 0;
      Self(iv::yThrust) = 0;
    }
  } else {
    Self(iv::Thrust) = 0;
  }
  Self(iv::ThrustAngle) = On(ship, iv::MyImageAngle) + On(ship, iv::AngleOffset);
  LeaveParticleTrail(strength, IsAnywhereNearScreen(SelfId()));
  return {};
}

}  // namespace game
