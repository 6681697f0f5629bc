// Stations grown over the faction regions: a seed on every region's first blob, then stations
// tried at one to two station spacings around a randomly picked open station until 30 spots fail
// around it. Every station takes the faction of the nearest blob (a seed, of its own blob).
#include "game/galaxy/galaxy.h"

#include <cmath>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace galaxy_placement_local {

// Whether any station's squared distance from the point is below the spacing squared. Generation
// asks this some ten thousand times, so it reads positions directly instead of searching for the
// nearest station first.
bool StationWithin(double px, double py, double spacing) {
  for (With w(oStation); w.Next();) {
    const double dx = Self(bv::x).Real() - px, dy = Self(bv::y).Real() - py;
    if (dx * dx + dy * dy < spacing * spacing) return true;
  }
  return false;
}

// a < b as the runtime compares reals: within its epsilon they are equal.
bool RealBelow(double a, double b) {
  const double d = a - b;
  return !(g_MathEpsilon >= std::fabs(d)) && d < 0;
}

// Gives a new station its faction and reports one outside the enemy factions (placement goes on).
void GiveStationFaction(const Value& station, const Value& faction) {
  DebugLog("NearestBlob faction", faction, "assigning station to that", "StationFactions");
  On(station, iv::FactionIndex) = faction;
  On(station, iv::OriginalFactionIndex) = faction;
  if (!(Value(On(station, iv::FactionIndex)) < Global(gv::EnemyFactionCount)))
    Crash("Trying to assign a station faction", On(station, iv::FactionIndex), "but global.EnemyFactionCount is",
          Global(gv::EnemyFactionCount));
}

}  // namespace galaxy_placement_local

GAME_SCRIPT(PlaceStations) {
  using namespace galaxy_placement_local;
  Value open = ds_list_create();
  for (With region(oRegion); region.Next();) {
    Value blob = Self(iv::Blob)[0];
    Value station = instance_create(On(blob, bv::x), On(blob, bv::y), oStation);
    for (With s(station); s.Next();) {
      Self(iv::BlobDistanceFactor) =
          point_distance(Self(bv::x), Self(bv::y), On(blob, bv::x), On(blob, bv::y)) / On(blob, iv::Radius);
      Self(iv::BlobDistanceFactor) = FractionalProgress(Self(iv::BlobDistanceFactor), 0.2, 0.4, true);
      SetStarScale(Self(iv::BlobDistanceFactor));
    }
    GiveStationFaction(station, On(blob, iv::FactionIndex));
    ds_list_add(open, station);
  }
  Value separation = Self(iv::StationSeparation);
  while (ds_list_size(open) > 0) {
    Value index = irandom_range(0, ds_list_size(open) - 1);
    Value parent = ds_list_find_value(open, index);
    Value made = oNoone;
    Value attempts = 0;
    while (attempts < 30 && made == oNoone) {
      Value distance = irandom_range(separation, separation * 2);
      Value angle = irandom_range(0, 360);
      Value px = On(parent, bv::x) + lengthdir_x(distance, angle);
      Value py = On(parent, bv::y) + lengthdir_y(distance, angle);
      if (IsValidStationPosition(px, py)) {
        made = instance_create(px, py, oStation);
        Value nearest = NearestInstance(px, py, oBlob, oNoone);
        for (With s(made); s.Next();) {
          Self(iv::BlobDistanceFactor) = DistanceBetweenSquared(made, nearest) / sqr(On(nearest, iv::Radius));
          SetStarScale(Self(iv::BlobDistanceFactor));
        }
        GiveStationFaction(made, On(nearest, iv::FactionIndex));
      }
      attempts += 1;
    }
    if (made == oNoone) ds_list_delete(open, index);
    else ds_list_add(open, made);
  }
  ds_list_destroy(open);
  return {};
}

// Inside some blob's radius, no station nearer than the spacing, and inside some blob's half
// radius or, failing that, inside some blob's mask (the slow test, logged so its cost shows).
GAME_SCRIPT(IsValidStationPosition) {
  using namespace galaxy_placement_local;
  Value px = Arg(0), py = Arg(1);
  bool near = false, core = false;
  // Asked for every spot placement tries, over every blob: the distances are worked out on the
  // positions' reals, as the distance script and the comparisons would work them out.
  const double x = px.Real(), y = py.Real();
  for (With w(oBlob); w.Next();) {
    const double dx = x - Self(bv::x).Real(), dy = y - Self(bv::y).Real();
    const double d2 = dx * dx + dy * dy, radius = Self(iv::Radius).Real();
    if (RealBelow(d2, radius * radius)) {
      near = true;
      if (RealBelow(d2, (radius / 2) * (radius / 2))) core = true;
    }
  }
  if (near && !StationWithin(px.Real(), py.Real(), Self(iv::StationSeparation).Real())) {
    if (!core) {
      DebugLog("Collision check", "GalaxyGenPerformance");
      core = static_cast<bool>(Exists(instance_position(px, py, oBlob)));
    }
    return core;
  }
  return false;
}

}  // namespace game
