// Trade routes: each route is one entry of the galaxy controller's dense route table and one
// entry in the connection list of each of its two stations. Making one route, linking every
// faction's stations within range and then removing crossing routes, removing a route, the
// connection test, a route's view box, the home station's set-up, and the scripts that treat a
// route as an instance of its own.
#include "game/galaxy/galaxy.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/factions_scripts.h"

namespace game {

// Only a's list is searched, with a's own `i` as the counter.
GAME_SCRIPT(StationsAreConnected) {
  Value a = Arg(0), b = Arg(1);
  for (With w(a); w.Next();) {
    Self(iv::i) = 0;
    while (Self(iv::i) < Self(iv::ConnectionCount)) {
      if (Self(iv::Connections)[Self(iv::i)] == b) return true;
      Self(iv::i) += 1;
    }
  }
  return false;
}

// The first matching entry goes; the last entry takes its index.
GAME_SCRIPT(RemoveMyConnectionTo) {
  Value other = Arg(0);
  for (Value j = 0; j < Self(iv::ConnectionCount); j += 1) {
    if (Self(iv::Connections)[j] == other) {
      Value last = Self(iv::ConnectionCount) - 1;
      Self(iv::Connections)[j] = Value(Self(iv::Connections)[last]);
      Self(iv::ConnectionScales)[j] = Value(Self(iv::ConnectionScales)[last]);
      Self(iv::ConnectionAngles)[j] = Value(Self(iv::ConnectionAngles)[last]);
      DebugLog("Reducing connection count from", Self(iv::ConnectionCount), "CapturingStations");
      Self(iv::ConnectionCount) -= 1;
      DebugLog("To", Self(iv::ConnectionCount), "CapturingStations");
      break;
    }
  }
  return {};
}

GAME_SCRIPT(DestroyTradeRouteBetween) {
  Value a = Arg(0), b = Arg(1);
  Value lo = min(a, b), hi = max(a, b);
  ActivateAndRemoveFromList(lo);
  ActivateAndRemoveFromList(hi);
  for (With w(lo); w.Next();) RemoveMyConnectionTo(hi);
  for (With w(hi); w.Next();) RemoveMyConnectionTo(lo);
  for (With galaxy(oGalaxy); galaxy.Next();) {
    for (Value i = 0; i < Self(iv::RouteCount); i += 1) {
      if (Self(iv::RouteSources)[i] == lo && Self(iv::RouteDestinations)[i] == hi) {
        Value last = Self(iv::RouteCount) - 1;
        for (InstanceSlot table : {iv::RouteSources, iv::RouteDestinations, iv::ConnectionScales, iv::ConnectionAngles,
                                   iv::TradeRouteMinX, iv::TradeRouteMaxX, iv::TradeRouteMinY, iv::TradeRouteMaxY})
          Self(table)[i] = Value(Self(table)[last]);
        Self(iv::RouteCount) -= 1;
        return {};
      }
    }
  }
  return {};
}

// The rectangle spanned by the two stations, grown by the route's length on every side.
GAME_SCRIPT(CalculateMinMaxForTradeRouteIndex) {
  Value i = Arg(0);
  Value s = Self(iv::RouteSources)[i], d = Self(iv::RouteDestinations)[i];
  Value margin = Self(iv::ConnectionScales)[i] * Value(128);
  Value sx = On(s, bv::x), sy = On(s, bv::y), dx = On(d, bv::x), dy = On(d, bv::y);
  Self(iv::TradeRouteMinX)[i] = min(sx, dx) - margin;
  Self(iv::TradeRouteMaxX)[i] = max(sx, dx) + margin;
  Self(iv::TradeRouteMinY)[i] = min(sy, dy) - margin;
  Self(iv::TradeRouteMaxY)[i] = max(sy, dy) + margin;
  return {};
}

// Both stations end up in the faction of the first one named: joining across factions (as
// liberation does) brings the other station over.
GAME_SCRIPT(CreateTradeRouteBetween) {
  Value a = Arg(0), b = Arg(1);
  Value turn = ArgCount() > 2 ? Arg(2) : Value(1);
  Value lo = min(a, b), hi = max(a, b);
  Value faction = On(a, iv::FactionIndex);
  ActivateAndRemoveFromList(lo);
  ActivateAndRemoveFromList(hi);
  Value scale = point_distance(On(lo, bv::x), On(lo, bv::y), On(hi, bv::x), On(hi, bv::y)) / 128;
  Value dir = point_direction(On(lo, bv::x), On(lo, bv::y), On(hi, bv::x), On(hi, bv::y));
  Value back = Mod(dir + 180, 360);
  for (With w(lo); w.Next();) {
    if (turn > 0.5) Self(iv::MyImageAngle) = dir;
    Value n = Self(iv::ConnectionCount);
    Self(iv::Connections)[n] = hi;
    Self(iv::ConnectionScales)[n] = scale;
    Self(iv::ConnectionAngles)[n] = dir;
    Self(iv::ConnectionCount) += 1;
    Self(iv::FactionIndex) = faction;
  }
  for (With w(hi); w.Next();) {
    if (turn > 0.5) Self(iv::MyImageAngle) = back;
    Value n = Self(iv::ConnectionCount);
    Self(iv::Connections)[n] = lo;
    Self(iv::ConnectionScales)[n] = scale;
    Self(iv::ConnectionAngles)[n] = back;
    Self(iv::ConnectionCount) += 1;
    Self(iv::FactionIndex) = faction;
  }
  for (With galaxy(oGalaxy); galaxy.Next();) {
    Value k = Self(iv::RouteCount);
    Self(iv::RouteSources)[k] = lo;
    Self(iv::RouteDestinations)[k] = hi;
    Self(iv::ConnectionScales)[k] = scale;
    Self(iv::ConnectionAngles)[k] = dir;
    CalculateMinMaxForTradeRouteIndex(k);
    Self(iv::RouteCount) += 1;
  }
  return {};
}

namespace galaxy_routes_local {

Value RouteLength(const Value& from, const Value& to) {
  return point_distance(On(from, bv::x), On(from, bv::y), On(to, bv::x), On(to, bv::y));
}

}  // namespace galaxy_routes_local

GAME_SCRIPT(CreateAllTradeRoutes) {
  using namespace galaxy_routes_local;
  Value friendlyOnly = ArgCount() > 0 ? Arg(0) : Value(0);
  Value anyFaction = ArgCount() > 1 ? Arg(1) : Value(0);
  for (With galaxy(oGalaxy); galaxy.Next();) {
    Value range = Self(iv::StationConnectRange);
    if (anyFaction) ActivateAllGalaxyObjects();

    // Joining: every pair within range comes up twice; the second time it is already joined.
    for (With a(oStation); a.Next();) {
      if (friendlyOnly && !IsFriendly(SelfId())) continue;
      Value A = SelfId();
      for (With b(oStation); b.Next();) {
        Value B = SelfId();
        if (B == A) continue;
        if (!(anyFaction || Self(iv::FactionIndex) == On(A, iv::FactionIndex))) continue;
        if (!(point_distance(Self(bv::x), Self(bv::y), On(A, bv::x), On(A, bv::y)) < range)) continue;
        if (StationsAreConnected(A, B) || Self(iv::ConnectionCount) > 10 || On(A, iv::ConnectionCount) > 10) continue;
        CreateTradeRouteBetween(A, B);
      }
    }

    // A friendly station left alone is joined to the nearest friendly station at any distance.
    if (friendlyOnly) {
      for (With s(oStation); s.Next();) {
        if (!IsFriendly(SelfId()) || Self(iv::ConnectionCount) != 0) continue;
        Value n = NearestStationOfFaction(Self(bv::x), Self(bv::y), Self(iv::FactionIndex), SelfId());
        if (n != oNoone) CreateTradeRouteBetween(SelfId(), n);
      }
    }

    // Crossing routes: the longer goes (with friendlyOnly, the unfriendly one). Neither counter
    // steps back after a removal, so the route moved into a freed index waits for a later pass.
    for (Value w = 0; w < Self(iv::RouteCount); w += 1) {
      Value K = Self(iv::RouteSources)[w], J = Self(iv::RouteDestinations)[w];
      for (Value v = 0; v < Self(iv::RouteCount); v += 1) {
        Value I = Self(iv::RouteSources)[v], H = Self(iv::RouteDestinations)[v];
        if (!LinesCrossWithTolerance(On(K, bv::x), On(K, bv::y), On(J, bv::x), On(J, bv::y), On(I, bv::x),
                                     On(I, bv::y), On(H, bv::x), On(H, bv::y), 0.1))
          continue;
        if (friendlyOnly && IsFriendly(K) && !IsFriendly(I)) DestroyTradeRouteBetween(I, H);
        else if (friendlyOnly && IsFriendly(I) && !IsFriendly(K)) DestroyTradeRouteBetween(K, J);
        else if (RouteLength(K, J) <= RouteLength(I, H)) DestroyTradeRouteBetween(I, H);
        else DestroyTradeRouteBetween(K, J);
      }
    }
  }
  return {};
}

GAME_SCRIPT(ConfigureHomeStation) {
  Value home = Global(gv::HomeStation);
  On(home, iv::OriginalFactionIndex) = On(oFactionFoundry, iv::FactionIndex);
  RemoveAllTradeRoutesToStation(home);
  On(home, iv::FactionIndex) = NeutralFactionIndex();
  On(home, iv::Name) = Global(gv::HomeStationName);
  UnlockTechnologyOfStation(home);
  return {};
}

GAME_SCRIPT(InitialiseTradeRoute) {
  Value route = Arg(0);
  Value faction = Arg(1), angle = Arg(2), length = Arg(3), colour = Arg(4), source = Arg(5), destination = Arg(6);
  for (With w(route); w.Next();) {
    Self(iv::FactionIndex) = faction;
    Self(iv::MyImageAngle) = angle;
    Self(iv::Length) = length;
    Self(bv::image_blend) = colour;
    Self(iv::Source) = source;
    Self(iv::Destination) = destination;
    Self(bv::image_xscale) = Value(Self(iv::Length)) / 128;
    Self(iv::PixelsThick) = 4;
    Self(iv::NormalYScale) = 1500;
    Self(bv::image_yscale) = Value(Self(iv::NormalYScale));
    Self(bv::image_angle) = Value(Self(iv::MyImageAngle));
    Self(bv::depth) = Global(gv::TradeRouteDepth);
    Self(iv::Highlighted) = false;
    Self(iv::ShowMission) = false;
    Self(iv::Mission) = oNoone;
    Self(iv::MissionType) = "";
  }
  return {};
}

GAME_SCRIPT(DestroyTradeRoute) {
  Value route = Arg(0);
  Value source = On(route, iv::Source), destination = On(route, iv::Destination);
  for (With w(route); w.Next();) DestroyInstance();
  for (With w(source); w.Next();) UpdateConnectionArray();
  for (With w(destination); w.Next();) UpdateConnectionArray();
  return {};
}

// A station that is neither end gets the source.
GAME_SCRIPT(OtherEndOfTradeRouteFrom) {
  Value route = Arg(0), station = Arg(1);
  Value result = On(route, iv::Source);
  if (result == station) result = On(route, iv::Destination);
  return result;
}

GAME_SCRIPT(SetRouteInsetPositions) {
  Self(iv::Inset) = 40000;
  Value dx = lengthdir_x(Self(iv::Inset), Self(bv::image_angle));
  Value dy = lengthdir_y(Self(iv::Inset), Self(bv::image_angle));
  Self(iv::InsetSourceX) = On(Self(iv::Source), bv::x) + dx;
  Self(iv::InsetSourceY) = On(Self(iv::Source), bv::y) + dy;
  Self(iv::InsetDestinationX) = On(Self(iv::Destination), bv::x) - dx;
  Self(iv::InsetDestinationY) = On(Self(iv::Destination), bv::y) - dy;
  return {};
}

}  // namespace game
