// A station's heat sensor: a circle around the station inside which a ship running hot thrusters,
// or a ship of a rival faction, is detected. It follows its station, tells the station what it
// found, and glows from cold blue to hot red while the player's pod gives itself away.
#include "game/controllers/controllers.h"
#include "game/generated/player_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

static constexpr double kHeatSensorRange = 3000;
// How fast the glow follows the heat, per game second.
static constexpr double kHeatChangePerSecond = 10;

GAME_EVENT(oHeatRadius, Create, 0) {
  Self(bv::depth) = Global(gv::ShipOverlayDepth);
  Self(iv::HeatSensorRange) = kHeatSensorRange;
  Self(iv::ColdSpriteWidth) = sprite_get_width(sHeatCircle);
  Self(iv::HeatProgress) = 0;
  Self(iv::MyOwner) = oNoone;
  Self(iv::ShowInterior) = false;
  Self(iv::Enabled) = true;
  Self(iv::MaxAlpha) = 1;
  Self(iv::FactionIndex) = -1;
  Self(iv::SensorScale) = 0;
  return {};
}

// The first qualifying ship whose hull touches the range, in the runner's order, or oNoone.
static Value RivalShipInRange(const Value& range, const Value& faction, const Value& x, const Value& y) {
  Value found = oNoone;
  bool playersFaction = faction == PlayerFaction();
  for (With w(oShip); w.Next();) {
    if (found != oNoone) continue;
    if (!(Self(iv::Generated) > 0) || Self(iv::Station) || Self(iv::FactionIndex) == faction) continue;
    if (playersFaction && Self(iv::Dead)) continue;
    if (PointDistanceSquared(Self(bv::x), Self(bv::y), x, y) < sqr(range + Self(iv::Radius))) found = SelfId();
  }
  return found;
}

GAME_EVENT(oHeatRadius, Step, 0) {
  Self(bv::depth) = Self(iv::ShowInterior) ? Global(gv::ShipHUDDepth) : Global(gv::ShipOverlayDepth);
  Value targetHeat = 0;
  Value owner = Self(iv::MyOwner);
  Value range = Self(iv::HeatSensorRange), faction = Self(iv::FactionIndex);
  if (Self(iv::Enabled)) {
    Self(bv::image_alpha) = Self(iv::MaxAlpha);
    Self(bv::x) = On(owner, bv::x);
    Self(bv::y) = On(owner, bv::y);
    Value detected = oNoone;

    // The pod running ordinary, hot thrusters shows up on every unfriendly sensor, and is detected
    // inside the range.
    Value pod = Global(gv::PlayerShip);
    if (PlayerShipExists() && !IsFriendly(owner) && !PlayerShipIsDockedAtStation() && On(pod, iv::Thrust) > 0 &&
        On(pod, iv::ColdfireThrust) == 0) {
      targetHeat = 1;
      if (point_distance(Self(bv::x), Self(bv::y), On(pod, bv::x), On(pod, bv::y)) < range) detected = pod;
    }
    if (detected == oNoone && RealSecondsHavePassedWithOffset(0.1, SelfId()))
      detected = RivalShipInRange(range, faction, Self(bv::x), Self(bv::y));
    if (detected != oNoone) {
      On(owner, iv::DetectedSignal) = true;
      On(owner, iv::DetectedObject) = detected;
    }

    // The player aboard a rival ship.
    Value aboard = PlayerParent();
    if (Exists(aboard) && On(aboard, bv::object_index) == oShip && On(aboard, iv::FactionIndex) != faction &&
        (faction != PlayerFaction() || !On(aboard, iv::Dead)))
      targetHeat = 1;
  } else if (Self(bv::image_alpha) > 0) {
    // Fades out over one game second.
    Self(bv::image_alpha) -= GameSecondsPassed();
  }

  Value step = GameSecondsPassed() * kHeatChangePerSecond;
  Value heat = Self(iv::HeatProgress);
  if (abs(targetHeat - heat) < step) Self(iv::HeatProgress) = targetHeat;
  else if (heat < targetHeat) Self(iv::HeatProgress) += step;
  else Self(iv::HeatProgress) -= step;
  Self(bv::visible) = Self(bv::image_alpha) > 0;
  return {};
}

GAME_EVENT(oHeatRadius, Draw, 0) {
  Value cold = make_colour_rgb(7, 189, 255), hot = make_colour_rgb(255, 32, 7);
  Value owner = Self(iv::MyOwner);
  Value ownerParent = On(owner, iv::Parent);
  Self(iv::SensorScale) = Self(iv::HeatSensorRange) * 2 / Self(iv::ColdSpriteWidth);
  // Stays visible around a zoomed-out icon of the station.
  Value scale = max(Self(iv::SensorScale), 0.08 * On(ownerParent, iv::CurrentIconScale));
  Value alpha = min(0.6 * Self(bv::image_alpha), On(ownerParent, iv::IconDistanceAlpha));
  draw_set_blend_mode(bm_add);
  // Turned against the view, so the circle keeps its place on screen while the view turns.
  draw_sprite_ext(sHeatCircle, 0, On(owner, bv::x), On(owner, bv::y), scale, scale, -Self(bv::view_angle)[0],
                  merge_colour(cold, hot, Self(iv::HeatProgress)), alpha);
  draw_set_blend_mode(bm_normal);
  return {};
}

}  // namespace game
