// Trade routes from the stations' side: a disrupted route goes, a station left without routes
// turns to the player's faction and every enemy faction with a station near enough sends a
// capture ship at it, and the galaxy is saved; drawing one route line from a station on the map;
// and removing every route of a station, which captures nobody.
#include "game/stations/stations.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/flight_scripts.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

GAME_SCRIPT(DisruptTradeRoute) {
  Value a = Arg(0), b = Arg(1);
  DestroyTradeRouteBetween(a, b);
  if (On(a, iv::ConnectionCount) < 1) EveryoneTryToCaptureStation(a);
  if (On(b, iv::ConnectionCount) < 1) EveryoneTryToCaptureStation(b);
  DebugLog("Disrupt trade route galaxy save", "GalaxySaves");
  SaveGalaxy();
  return {};
}

// Each enemy faction sends at most one ship, from its station nearest the captured one, and only
// from nearer than twice the linking range.
GAME_SCRIPT(EveryoneTryToCaptureStation) {
  Value station = Arg(0);
  DebugLog("EveryoneTryToCaptureStation called", "CapturingStations");
  Value range = Value(2) * On(oGalaxy, iv::StationConnectRange);
  On(station, iv::FactionIndex) = NeutralFactionIndex();
  Value sx = On(station, bv::x), sy = On(station, bv::y);
  for (Value f = 0; f < Global(gv::FactionCount); f += 1) {
    if (f == NeutralFactionIndex()) continue;
    Value nearest = NearestStationOfFaction(sx, sy, f);
    if (nearest == oNoone) continue;
    ActivateAndRemoveFromList(nearest);
    for (With n(nearest); n.Next();) {
      DebugLog("Found a station for faction ", f, "CapturingStations");
      if (!(point_distance(Self(bv::x), Self(bv::y), sx, sy) < range)) continue;
      Value ship = instance_create(Self(bv::x), Self(bv::y), oShip);
      Self(iv::MyShip) = ship;
      On(ship, iv::FactionIndex) = Self(iv::FactionIndex);
      On(ship, iv::SourceStation) = nearest;
      for (With s(ship); s.Next();) {
        DebugLog("Created a ship for faction ", f, "CapturingStations");
        GenerateShip();
        AutopilotTo(sx, sy);
        Self(iv::DestinationObject) = station;
        Self(iv::Intent) = "Create Trade Route";
        Self(iv::HeadingToStation) = true;
      }
    }
  }
  return {};
}

// A faction index past the last faction (a galaxy file can hold one) draws in the last
// faction's colour.
GAME_SCRIPT(DrawTradeRouteFrom) {
  Value station = Arg(0), length = Arg(1), angle = Arg(2), alpha = Arg(3);
  Value colour = c_white;
  Value faction = On(station, iv::FactionIndex);
  if (faction.IsNumber() && faction >= 0)
    colour = GetFactionHUDColour(min(faction, Global(gv::FactionCount) - 1));
  if (ArgCount() > 4) colour = Arg(4);
  draw_sprite_ext(sTradeRoute, 0, On(station, bv::x), On(station, bv::y), length, Global(gv::TradeRouteYScale), angle,
                  colour, alpha);
  return {};
}

// A station draws none of its own routes: the galaxy controller draws every route in view.
GAME_SCRIPT(DrawMyTradeRoutes) { return {}; }

// The connection lists are kept by the route scripts themselves; there is nothing left to update.
GAME_SCRIPT(UpdateConnectionArray) { return {}; }

// Every destruction takes the first entry and lowers the count; a count that does not fall (a
// route list out of step with its station) is reported and ends the loop instead of spinning.
// A value that names no station (the empty instance, when a galaxy has no home) has no routes:
// reading its count through an object index with no instance would never let the loop end. A
// station asleep is still one.
GAME_SCRIPT(RemoveAllTradeRoutesToStation) {
  Value station = Arg(0);
  if (!IsInstanceOf(station, oStation)) return {};
  while (On(station, iv::ConnectionCount) > 0) {
    Value before = On(station, iv::ConnectionCount);
    DestroyTradeRouteBetween(station, On(station, iv::Connections)[0]);
    if (!(On(station, iv::ConnectionCount) < before)) {
      Crash("Removing the trade routes of", On(station, iv::Name), "left", before, "routes");
      break;
    }
  }
  return {};
}

}  // namespace game
