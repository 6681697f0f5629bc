// Laser beams: the firing script hits at once and the beam is only its picture, drawn between
// its two ends while they both exist and fading out over 0.3 game second.
#include "game/ships/ships.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

// The pod is knocked straight away from the firer at the top speed; a firer standing on the pod's
// own point has no direction to knock it in, so it knocks it along direction 0.
GAME_SCRIPT(FireShipLaserAt) {
  Value target = Arg(0);
  Self(iv::MyLaser) = instance_create(Self(bv::x), Self(bv::y), oLaser);
  On(Self(iv::MyLaser), iv::BeamOrigin) = SelfId();
  On(Self(iv::MyLaser), iv::BeamTarget) = target;
  Self(iv::SecondsUntilFiring) = Self(iv::FiringCooldown);
  if (On(target, bv::object_index) == oPlayerShip) {
    Value targetX = On(target, bv::x), targetY = On(target, bv::y);
    Value d = point_distance(Self(bv::x), Self(bv::y), targetX, targetY);
    On(target, iv::DamageSignal) = 1;
    if (d > 0) {
      On(target, iv::DamageSpeedX) = (targetX - Self(bv::x)) / d * Global(gv::SpeedLimit);
      On(target, iv::DamageSpeedY) = (targetY - Self(bv::y)) / d * Global(gv::SpeedLimit);
    } else {
      On(target, iv::DamageSpeedX) = lengthdir_x(Global(gv::SpeedLimit), 0);
      On(target, iv::DamageSpeedY) = lengthdir_y(Global(gv::SpeedLimit), 0);
    }
  }
  return {};
}

GAME_EVENT(oLaser, Create, 0) {
  Self(iv::SecondsToBeamFor) = 0.3;
  Self(iv::SecondsUntilBeamFinishes) = Self(iv::SecondsToBeamFor);
  Self(bv::depth) = Global(gv::ExplosionDepth);
  Self(iv::BeamOrigin) = oNoone;
  Self(iv::BeamTarget) = oNoone;
  return {};
}

// An end that is asleep counts as gone.
GAME_EVENT(oLaser, Step, 0) {
  Self(iv::SecondsUntilBeamFinishes) = DecreaseTimer(Self(iv::SecondsUntilBeamFinishes));
  if (Self(iv::SecondsUntilBeamFinishes) < 0 || !Truth(Exists(Self(iv::BeamOrigin))) ||
      !Truth(Exists(Self(iv::BeamTarget))))
    instance_destroy();
  return {};
}

GAME_EVENT(oLaser, Draw, 0) {
  Value origin = Self(iv::BeamOrigin), target = Self(iv::BeamTarget);
  if (!(Self(iv::SecondsUntilBeamFinishes) > 0) || !Truth(Exists(origin)) || !Truth(Exists(target))) return {};
  Value length = DistanceBetween(origin, target);
  Value angle = point_direction(On(origin, bv::x), On(origin, bv::y), On(target, bv::x), On(target, bv::y));
  draw_set_blend_mode(1);
  draw_sprite_ext(sLaserBeam, 0, On(origin, bv::x), On(origin, bv::y), length / 128, 2, angle, Global(gv::LaserRed),
                  Self(iv::SecondsUntilBeamFinishes) / Self(iv::SecondsToBeamFor));
  draw_set_blend_mode(0);
  return {};
}

}  // namespace game
