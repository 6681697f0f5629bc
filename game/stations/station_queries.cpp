// Which station to use: a random station, a random one of or not of a faction (optionally near a
// point), the nearest of or not of a faction, one that can still take a technology, one by name,
// and where the player is. Every walk goes through the galaxy controller's station list from
// entry 0 up, awake and parked stations alike, and that order breaks every tie.
// Entries that name no live instance are passed over.
#include "game/stations/stations.h"
#include "game/generated/player_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace station_queries_local {

constexpr int kTechnologyPasses = 20;
constexpr double kTechnologyRadiusGrowth = 1.5;

Value StationCount() { return On(oGalaxy, iv::StationCount); }
Value StationAt(const Value& i) { return On(oGalaxy, iv::Stations)[i]; }

// A candidate drawn uniformly from those collected in list order, or oNoone for none.
Value PickAtRandom(const Value& candidates, const Value& count) {
  if (!(count > 0)) return oNoone;
  return candidates[irandom_range(0, count - 1)];
}

// The stations of the list that pass the test, one of them at random.
template <class Test>
Value RandomStationWhere(Test passes) {
  Value candidates, count = 0;
  Value n = StationCount();
  for (Value i = 0; i < n; i += 1) {
    Value s = StationAt(i);
    if (!NamesStation(s) || !passes(s)) continue;
    candidates.Set(count, s);
    count += 1;
  }
  return PickAtRandom(candidates, count);
}

bool Within(const Value& s, const Value& x, const Value& y, const Value& within) {
  return point_distance(x, y, On(s, bv::x), On(s, bv::y)) < within;
}

// Flags by the truth rule: one never written (undefined) is not set.
bool AboardStation(const Value& instance) {
  return HasParent(instance) && On(On(instance, iv::Parent), iv::Station);
}

}  // namespace station_queries_local

// An empty list has no station to give.
GAME_SCRIPT(GetRandomStation) {
  using namespace station_queries_local;
  if (!(StationCount() > 0)) return oNoone;
  return StationAt(irandom_range(0, StationCount() - 1));
}

GAME_SCRIPT(GetRandomStationOfFaction) {
  using namespace station_queries_local;
  Value faction = Arg(0);
  return RandomStationWhere([&](const Value& s) { return On(s, iv::FactionIndex) == faction; });
}

GAME_SCRIPT(GetRandomStationNotOfFaction) {
  using namespace station_queries_local;
  Value faction = Arg(0);
  return RandomStationWhere([&](const Value& s) { return On(s, iv::FactionIndex) != faction; });
}

GAME_SCRIPT(GetRandomStationCloseToXYOfFaction) {
  using namespace station_queries_local;
  Value x = Arg(0), y = Arg(1), within = Arg(2), faction = Arg(3);
  return RandomStationWhere(
      [&](const Value& s) { return On(s, iv::FactionIndex) == faction && Within(s, x, y, within); });
}

GAME_SCRIPT(GetRandomStationCloseToXYNotOfFaction) {
  using namespace station_queries_local;
  Value x = Arg(0), y = Arg(1), within = Arg(2), faction = Arg(3);
  return RandomStationWhere(
      [&](const Value& s) { return On(s, iv::FactionIndex) != faction && Within(s, x, y, within); });
}

GAME_SCRIPT(GetRandomStationCloseToGalacticXYNotOfFaction) {
  using namespace station_queries_local;
  Value gx = Arg(0), gy = Arg(1), within = Arg(2), faction = Arg(3);
  Value found = RandomStationWhere([&](const Value& s) {
    return On(s, iv::FactionIndex) != faction &&
           point_distance(gx, gy, On(s, iv::GalacticX), On(s, iv::GalacticY)) < within;
  });
  if (found == oNoone) Crash("No station found within", within, "of", gx, gy);
  return found;
}

// A cyclic walk from a random station; when every station is adjacent it comes back to the start.
GAME_SCRIPT(GetRandomStationNotAdjacentToTechnology) {
  using namespace station_queries_local;
  Value n = StationCount();
  if (!(n > 0)) return oNoone;
  Value index = irandom_range(0, n - 1);
  Value stepsLeft = n;
  while (On(StationAt(index), iv::AdjacentToTechnology) && stepsLeft > 0) {
    index += 1;
    if (index >= n) index = 0;
    stepsLeft -= 1;
  }
  return StationAt(index);
}

// The radius grows by half each pass, 20 passes at most.
GAME_SCRIPT(GetStationForTechnologyOfFactionWithin) {
  using namespace station_queries_local;
  Value faction = Arg(0), radius = Arg(1), x = Arg(2), y = Arg(3);
  Value result = oNoone;
  for (int pass = 0; pass < kTechnologyPasses && result == oNoone; ++pass) {
    result = RandomStationWhere([&](const Value& s) {
      return On(s, iv::FactionIndex) == faction && On(s, iv::ObjectToUnlock) == oNoone && Within(s, x, y, radius);
    });
    radius = radius * kTechnologyRadiusGrowth;
  }
  return result;
}

// The fourth argument, when given, is a station to pass over.
GAME_SCRIPT(NearestStationOfFaction) {
  using namespace station_queries_local;
  Value x = Arg(0), y = Arg(1), faction = Arg(2);
  Value skip = ArgCount() > 3 ? Arg(3) : Value(oNoone);
  Value best = oNoone, bestDistance = -1;
  Value n = StationCount();
  for (Value i = 0; i < n; i += 1) {
    Value s = StationAt(i);
    if (!NamesStation(s) || On(s, iv::FactionIndex) != faction || s == skip) continue;
    Value d = point_distance(x, y, On(s, bv::x), On(s, bv::y));
    if (best == oNoone || d < bestDistance) {
      best = s;
      bestDistance = d;
    }
  }
  return best;
}

// The fourth argument, when given and not -1, is a second faction to pass over.
GAME_SCRIPT(NearestStationNotOfFaction) {
  using namespace station_queries_local;
  Value x = Arg(0), y = Arg(1), faction = Arg(2);
  Value second = ArgCount() > 3 ? Arg(3) : Value(-1);
  Value best = oNoone, bestDistance = -1;
  Value n = StationCount();
  for (Value i = 0; i < n; i += 1) {
    Value s = StationAt(i);
    if (!NamesStation(s)) continue;
    Value f = On(s, iv::FactionIndex);
    if (f == faction || (second != -1 && f == second)) continue;
    Value d = PointDistanceSquared(x, y, On(s, bv::x), On(s, bv::y));
    if (best == oNoone || d < bestDistance) {
      best = s;
      bestDistance = d;
    }
  }
  return best;
}

// The awake station visited last wins; failing any, a parked one is woken where it belongs.
GAME_SCRIPT(FindStationByName) {
  Value name = string(Arg(0));
  Value result = oNoone;
  for (With w(oStation); w.Next();)
    if (string(Self(iv::Name)) == name) result = SelfId();
  if (result != oNoone) return result;
  for (With galaxy(oGalaxy); galaxy.Next();) {
    Value i = 0;
    while (i < Self(iv::DeactivatedObjectCount)) {
      Value entry = Self(iv::DeactivatedObjects)[i];
      if (On(entry, bv::object_index) != oStation || string(On(entry, iv::Name)) != name) {
        i += 1;
        continue;
      }
      result = entry;
      // Taking the entry off moves the list's last entry into its slot, which is looked at next;
      // an entry the list keeps (one not marked as parked) is passed instead of looked at again.
      Value before = Self(iv::DeactivatedObjectCount);
      ActivateAndRemoveFromList(entry);
      MoveToGalacticCoordinates(entry);
      if (!(Self(iv::DeactivatedObjectCount) < before)) i += 1;
    }
  }
  return result;
}

GAME_SCRIPT(PlayerIsAboardAnyStation) {
  using namespace station_queries_local;
  return PlayerExists() && AboardStation(Global(gv::Player));
}

GAME_SCRIPT(PlayerIsAboardStation) {
  Value station = Arg(0);
  return PlayerExists() && On(Global(gv::Player), iv::Parent) == On(station, iv::MyBuilding);
}

GAME_SCRIPT(StationWithPlayerOnboard) {
  using namespace station_queries_local;
  Value result = oNoone;
  for (With w(oPlayer); w.Next();)
    if (result == oNoone && AboardStation(SelfId())) result = On(Self(iv::Parent), iv::MyStation);
  return result;
}

}  // namespace game
