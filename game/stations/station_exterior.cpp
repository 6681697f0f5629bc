// A station seen from space: the asteroid with its dock door and two beacons (or, far away, its
// star), drawn by the asteroid exterior, and the ring of rocks that circle it. The station's
// alphas decide what shows: the star far away, the asteroid near, the interior once revealed.
#include "game/stations/stations.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace station_exterior_local {

constexpr double kCycle = 2.5;
constexpr double kFlash = 0.4;
constexpr double kRedDelay = 0.17;
constexpr double kGreenDelay = 0;

// A beacon snaps on at full strength when the cycle passes its delay and fades out quadratically.
Value BeaconAlpha(const Value& timer, double delay) {
  if (!(timer > delay)) return 0;
  return Value(1) - SpeedRampsDownLinearly(Value(1) - FractionalProgress(timer, Value(delay + kFlash), delay, true));
}

void DrawBeacon(const Value& station, const Value& alpha, double angleOffset, double distance, int32_t sprite) {
  if (!(alpha > 0)) return;
  Value s = On(station, iv::AsteroidScale);
  Value angle = On(station, bv::image_angle) + angleOffset;
  Value length = s * distance;
  Value x = On(station, bv::x) + lengthdir_x(length, angle);
  Value y = On(station, bv::y) + lengthdir_y(length, angle);
  Value scale = Value(4) * s * alpha;
  draw_set_blend_mode(1);
  draw_sprite_ext(sprite, 0, x, y, scale, scale, angle, c_white, alpha);
  draw_set_blend_mode(0);
}

}  // namespace station_exterior_local

GAME_EVENT(oAsteroidExterior, Create, 0) {
  Self(bv::depth) = Global(gv::AsteroidExteriorDepth);
  Self(iv::StationLightsTimer) = 0;
  return {};
}

GAME_EVENT(oAsteroidExterior, Draw, 0) {
  using namespace station_exterior_local;
  Value station = Self(iv::MyStation);
  if (!Exists(station)) {
    DestroyInstance();
    return {};
  }
  Value s = On(station, iv::AsteroidScale);
  Value sx = On(station, bv::x), sy = On(station, bv::y), angle = On(station, bv::image_angle);
  if (On(station, iv::AsteroidAlpha) > 0 && On(station, iv::StarAlpha) < 1) {
    Value exteriorAlpha = On(station, iv::ExteriorAlpha);
    if (exteriorAlpha > 0) {
      Value alpha = On(station, iv::AsteroidAlpha) * exteriorAlpha;
      // The door is kept in being by whoever draws it.
      if (!Exists(On(station, iv::MyDoor))) On(station, iv::MyDoor) = instance_create(sx, sy, oStationDoor);
      for (With w(On(station, iv::MyDoor)); w.Next();) {
        Self(bv::x) = sx;
        Self(bv::y) = sy;
        Self(bv::image_xscale) = s;
        Self(bv::image_yscale) = s;
        Self(bv::image_angle) = angle;
        Self(bv::image_blend) = c_white;
        Self(bv::image_alpha) = alpha;
        Self(bv::image_index) = Self(iv::CurrentFrame);
        draw_self();
      }
      draw_sprite_ext(sStationAsteroidExterior, 0, sx, sy, s, s, angle, c_white, alpha);
    }
    Self(iv::StationLightsTimer) += GameSecondsPassed();
    if (Self(iv::StationLightsTimer) > kCycle) Self(iv::StationLightsTimer) = 0;
    Value red = BeaconAlpha(Self(iv::StationLightsTimer), kRedDelay);
    Value green = BeaconAlpha(Self(iv::StationLightsTimer), kGreenDelay);
    DrawBeacon(station, red, 312.6, 1237.07, sStationRedLight);
    DrawBeacon(station, green, 137.42, 1241.36, sStationGreenLight);
  }
  if (On(station, iv::StarAlpha) > 0) {
    Value scale = On(station, iv::StarScale);
    draw_set_blend_mode(1);
    // Upright on screen whatever the view's turn.
    draw_sprite_ext(On(station, bv::sprite_index), 0, sx, sy, scale, scale, -Value(Self(bv::view_angle)[0]),
                    On(station, bv::image_blend), On(station, iv::StarAlpha));
    draw_set_blend_mode(0);
  }
  return {};
}

GAME_EVENT(oStationRock, Create, 0) {
  event_inherited();
  Self(iv::AngleFromStation) = random(360);
  Self(iv::AngularVelocity) = 0;
  Self(iv::OrbitDistance) = 0;
  Self(bv::depth) = Global(gv::StationRockDepth);
  Self(iv::Spin) = random_range(20, 40);
  return {};
}

GAME_EVENT(oStationRock, Step, 0) {
  event_inherited();
  Value station = Self(iv::MyStation);
  Self(iv::AngleFromStation) += Self(iv::AngularVelocity) * GameSecondsPassed();
  Self(iv::xReal) = On(station, iv::xReal) + lengthdir_x(Self(iv::OrbitDistance), Self(iv::AngleFromStation));
  Self(iv::yReal) = On(station, iv::yReal) + lengthdir_y(Self(iv::OrbitDistance), Self(iv::AngleFromStation));
  return {};
}

GAME_EVENT(oStationRock, Draw, 0) {
  event_inherited();
  draw_self();
  Value station = Self(iv::MyStation);
  Value exteriorAlpha = On(station, iv::ExteriorAlpha), asteroidAlpha = On(station, iv::AsteroidAlpha);
  Value sprite = Self(bv::sprite_index), frame = Self(bv::image_index), x = Self(bv::x), y = Self(bv::y);
  Value xs = Self(bv::image_xscale), ys = Self(bv::image_yscale), angle = Self(bv::image_angle);
  // Under a revealed interior the rock darkens to a silhouette.
  if (exteriorAlpha < 1) draw_sprite_ext(sprite, frame, x, y, xs, ys, angle, 0, asteroidAlpha);
  if (exteriorAlpha > 0) draw_sprite_ext(sprite, frame, x, y, xs, ys, angle, c_white, asteroidAlpha * exteriorAlpha);
  return {};
}

}  // namespace game
