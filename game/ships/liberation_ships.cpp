// Liberation in space: ships of the player's faction fly from a friendly station to the one being
// liberated and burst in a flash on arrival (the last of a group liberates it as it bursts); the
// end-game's ships come from far away straight at every station; a single large flash marks a
// stronghold taken. The parent object moves them at the end of each step.
// A ship whose station is gone for good, neither awake nor parked, ends without liberating; the
// flash ends once its time is up.
#include "game/ships/ships.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace liberation_ships_local {

// Gone for good: neither awake nor parked asleep in the galaxy's registry (far stations sleep).
bool Gone(const Value& instance) {
  return !Truth(Exists(instance)) && !Truth(SetContains(Global(gv::DeactivatedInstances), instance));
}

// The flash of a burst: from `size` down to nothing over the burst, additive.
void DrawFlash(const Value& size, const Value& alphaAtStart) {
  Value fraction = Self(iv::SecondsSpentExploding) / Self(iv::ExplosionTime);
  Value scale = lerp(size, 0, fraction);
  Value alpha = (1 - fraction) * alphaAtStart;
  draw_set_blend_mode(1);
  draw_sprite_ext(sDust2, 0, Self(bv::x), Self(bv::y), scale, scale, 0, 16777215, alpha);
  draw_set_blend_mode(0);
}

void LogBurst() {
  DebugLog("SecondsSpentExploding", Self(iv::SecondsSpentExploding), "SecondsSpentExploding");
}

}  // namespace liberation_ships_local

GAME_EVENT(oLiberationShip, Create, 0) {
  event_inherited();
  Self(iv::RouteProgress) = 0;
  Self(iv::SecondsSpentExploding) = -1;
  Self(iv::ExplosionTime) = 1;
  Self(bv::image_speed) = 0;
  Self(bv::depth) = Global(gv::CursorDepth);
  Self(iv::Liberator) = 0;
  Self(iv::MinSpeed) = 1.0 / 3.0;
  Self(iv::MaxSpeed) = 1.2 * Self(iv::MinSpeed);
  Self(iv::Speed) = random_range(Self(iv::MinSpeed), Self(iv::MaxSpeed));
  Self(iv::NormalScale) = 0.3;
  Self(iv::DestinationStation) = oNoone;
  Self(iv::SourceStation) = oNoone;
  Self(iv::xOffset) = 0;
  Self(iv::yOffset) = 0;
  return {};
}

// A ship whose station of either end is gone has no route left: it ends without liberating
// anything rather than fly towards a position nobody holds.
GAME_EVENT(oLiberationShip, Step, 0) {
  using namespace liberation_ships_local;
  Value source = Self(iv::SourceStation), destination = Self(iv::DestinationStation);
  if (Self(iv::SecondsSpentExploding) == -1 && (Gone(source) || Gone(destination))) {
    instance_destroy();
    return {};
  }
  Self(iv::RouteProgress) += Self(iv::Speed) * GameSecondsPassed();
  SetScale(Self(iv::NormalScale) / On(oCamera, iv::CurrentZoom));
  if (Self(iv::RouteProgress) < 0.95) {
    Value progress = clamp(Self(iv::RouteProgress), 0, 1);
    Self(iv::xReal) = lerp(On(source, bv::x) + Self(iv::xOffset), On(destination, bv::x) + Self(iv::xOffset), progress);
    Self(iv::yReal) = lerp(On(source, bv::y) + Self(iv::yOffset), On(destination, bv::y) + Self(iv::yOffset), progress);
    Self(bv::x) = Self(iv::xReal);
    Self(bv::y) = Self(iv::yReal);
    Self(iv::MyImageAngle) = point_direction(Self(bv::x), Self(bv::y), On(destination, bv::x), On(destination, bv::y));
  } else {
    if (Self(iv::SecondsSpentExploding) == -1) {
      PlaySound(aDistantExplosion);
      Self(iv::SecondsSpentExploding) = 0;
      if (Self(iv::Liberator) > 0.5) LiberateStation(destination);
    }
    Self(iv::SecondsSpentExploding) += GameSecondsPassed();
    if (Self(iv::SecondsSpentExploding) >= Self(iv::ExplosionTime)) instance_destroy();
  }
  LogBurst();
  return {};
}

GAME_EVENT(oLiberationShip, Draw, 0) {
  using namespace liberation_ships_local;
  if (Self(iv::SecondsSpentExploding) == -1) {
    DrawTradeRouteBetween(Self(iv::SourceStation), SelfId());
    draw_self();
  } else {
    DrawFlash(5 / On(oCamera, iv::CurrentZoom), 0.3);
  }
  return {};
}

GAME_EVENT(oScriptedLiberationShip, Create, 0) {
  event_inherited();
  Self(iv::SecondsSpentExploding) = -1;
  Self(iv::ExplosionTime) = 1;
  Self(bv::image_speed) = 0;
  Self(bv::depth) = Global(gv::CursorDepth);
  Self(iv::Speed) = 1000000;
  Self(iv::ApparentScale) = random_range(0.1, 0.3);
  Self(bv::image_alpha) = random_range(0.65, 1);
  Self(iv::DestinationStation) = oNoone;
  Self(iv::DeathRadius) = random_range(9000, 10000);
  return {};
}

// Many ships bursting together make one distant explosion in each 0.08 real seconds. A ship
// whose station is gone has nothing to fly at and ends.
GAME_EVENT(oScriptedLiberationShip, Step, 0) {
  using namespace liberation_ships_local;
  Value destination = Self(iv::DestinationStation);
  if (Self(iv::SecondsSpentExploding) == -1 && Gone(destination)) {
    instance_destroy();
    return {};
  }
  Value distance = point_distance(Self(bv::x), Self(bv::y), On(destination, bv::x), On(destination, bv::y));
  SetScale(Self(iv::ApparentScale) / On(oCamera, iv::CurrentZoom));
  if (!(distance > Self(iv::DeathRadius))) {
    Self(iv::xSpeed) = 0;
    Self(iv::ySpeed) = 0;
    if (Self(iv::SecondsSpentExploding) == -1) {
      if (abs(On(oTime, iv::RealSeconds) - On(oTime, iv::SoundLastPlayed)) > 0.08) {
        PlaySound(aDistantExplosion);
        On(oTime, iv::SoundLastPlayed) = On(oTime, iv::RealSeconds);
      }
      Self(iv::SecondsSpentExploding) = 0;
      RemoveAllTradeRoutesToStation(destination);
    }
    Self(iv::SecondsSpentExploding) += GameSecondsPassed();
    if (Self(iv::SecondsSpentExploding) >= Self(iv::ExplosionTime)) instance_destroy();
  } else {
    Self(iv::MyImageAngle) = DirectionFromAndTo(SelfId(), destination);
    Self(iv::xSpeed) = lengthdir_x(Self(iv::Speed), Self(iv::MyImageAngle));
    Self(iv::ySpeed) = lengthdir_y(Self(iv::Speed), Self(iv::MyImageAngle));
  }
  LogBurst();
  return {};
}

GAME_EVENT(oScriptedLiberationShip, Draw, 0) {
  using namespace liberation_ships_local;
  if (Self(iv::SecondsSpentExploding) == -1) draw_self();
  else DrawFlash(5 / On(oCamera, iv::CurrentZoom), 0.3);
  return {};
}

GAME_EVENT(oLiberationExplosion, Create, 0) {
  event_inherited();
  Self(iv::SecondsSpentExploding) = 0;
  Self(iv::ExplosionTime) = 3;
  Self(bv::image_speed) = 0;
  Self(bv::depth) = Global(gv::CursorDepth);
  PlaySound(aDistantExplosion);
  return {};
}

// The flash's clock runs as it is drawn. Once it has run its time the flash is over and goes,
// rather than be drawn on at a scale and opacity below nothing.
GAME_EVENT(oLiberationExplosion, Draw, 0) {
  using namespace liberation_ships_local;
  if (Self(iv::SecondsSpentExploding) >= Self(iv::ExplosionTime)) {
    instance_destroy();
    return {};
  }
  DrawFlash(max(800, 5 / On(oCamera, iv::CurrentZoom)), 1);
  Self(iv::SecondsSpentExploding) += GameSecondsPassed();
  return {};
}

}  // namespace game
