// The heat-sensor module: owns a heat radius that reports the thrusting pod or ships of other
// factions; the sensor then makes its ship log, show, target and fire. Using it switches it off
// and on.
#include "game/modules/modules.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/factions_scripts.h"

namespace game {

// The inherited Create runs first because the standard module's Create sets Manned to 0 and
// Deactivatable to 1, and both are overridden here.
GAME_EVENT(oSensorModule, Create, 0) {
  event_inherited();
  Self(iv::Manned) = 1;
  Self(iv::DetectedSignal) = 0;
  Self(iv::DetectedObject) = oNoone;
  Self(iv::Deactivatable) = 0;
  CreateUseHandle("Heat Sensor", "", "", 1, 80, sCursorUse);
  Self(iv::MyRadius) = instance_create(Self(bv::x), Self(bv::y), oHeatRadius);
  // The owner is written only after instance_create returns, so the radius's own Create event
  // cannot read MyOwner yet.
  On(Self(iv::MyRadius), iv::MyOwner) = SelfId();
  Self(iv::SensorRoomSprite) = sNull;
  Self(iv::SensorRoomSpriteOn) = sNull;
  Self(iv::SensorRoomSpriteOff) = sNull;
  return {};
}

// The use handle and the heat radius are separate instances and would outlive the module if they
// were not destroyed here.
GAME_EVENT(oSensorModule, Destroy, 0) {
  DestroyUseHandle();
  for (With w(Self(iv::MyRadius)); w.Next();) DestroyInstance();
  return {};
}

GAME_EVENT(oSensorModule, Step, 0) {
  event_inherited();
  UpdateUseHandle();
  Value ship = Self(iv::Parent);
  Value radius = Self(iv::MyRadius);
  // A sensor on a ship of the player's own faction, on a dead ship, unmanned, or with no pod in
  // existence keeps its radius disabled.
  bool active = int64(Self(iv::Manned)) > 0 && On(ship, iv::Dead) == 0 && Exists(oPlayerShip) > 0.5 &&
                On(ship, iv::FactionIndex) != PlayerFaction();
  if (active) {
    Self(iv::SensorRoomSprite) = Self(iv::SensorRoomSpriteOn);
    On(radius, iv::Enabled) = 1;
    On(radius, iv::ShowInterior) = On(ship, iv::InteriorRevealed);
  } else {
    Self(iv::SensorRoomSprite) = Self(iv::SensorRoomSpriteOff);
    On(radius, iv::Enabled) = 0;
  }
  // DetectedSignal is a one-shot flag: whatever is decided below, it is cleared at the end of the
  // block, so one report is acted on at most once.
  if (Self(iv::DetectedSignal) > 0.5) {
    Value pod = Global(gv::PlayerShip);
    Value detected = Self(iv::DetectedObject);
    // The pod is logged and fired at only while it is not yet the ship's target, which keeps
    // repeated reports from logging and firing again.
    if (detected == pod && On(ship, iv::Target) != pod) {
      BlackBoxLog(On(pod, iv::Name) + " was detected by " + On(ship, iv::Name) + "'s heat sensor.");
      ShowLog("HEAT DETECTED by " + On(ship, iv::Name), On(pod, bv::x), On(pod, bv::y));
      PlayerShipWasTargeted();
      TargetAndFireMissileAt(ship, pod);
    }
    // A ship that already has a living target keeps it. The object_index test is exact, so an
    // instance of a child object of oShip does not match.
    if (!(Exists(On(ship, iv::Target)) > 0.5) && Exists(detected) > 0.5 && On(detected, bv::object_index) == oShip)
      ShipATargetShipB(ship, detected);
    Self(iv::DetectedSignal) = 0;
  }
  // The radius stays as visible as the stronger of the hull and the icon: 0.3 and 0.7 give 0.7.
  // Only when both are 0 is it hidden altogether.
  Value opacity = max(On(ship, iv::ExteriorAlpha), On(ship, iv::IconAlpha));
  On(radius, bv::image_alpha) = opacity;
  On(radius, bv::visible) = opacity != 0;
  return {};
}

GAME_EVENT(oSensorModule, Draw, 0) {
  event_inherited();
  Value ship = Self(iv::Parent);
  // The interior goes first at full opacity, so the hull sprite drawn after it covers it and
  // reveals it as ExteriorAlpha falls.
  if (On(ship, iv::InteriorRevealed) > 0.5)
    draw_sprite_ext(Self(iv::SensorRoomSprite), 0, Self(bv::x), Self(bv::y), 0.5, 0.5, Self(bv::image_angle), c_white,
                    1);
  if (On(ship, iv::ExteriorAlpha) > 0)
    draw_sprite_ext(Self(iv::ModuleSprite), 0, Self(bv::x), Self(bv::y), Self(bv::image_xscale),
                    Self(bv::image_yscale), Self(bv::image_angle), Self(bv::image_blend), On(ship, iv::ExteriorAlpha));
  return {};
}

}  // namespace game
