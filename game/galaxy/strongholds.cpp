// The player's home station (the station nearest the centre of all stations), one stronghold per
// enemy faction (its station farthest from home), the culling walk's neighbour query, and two
// library scripts on the same data.
#include "game/galaxy/galaxy.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/notices/notices.h"

namespace game {

GAME_SCRIPT(SelectHomeStation) {
  Value sumX = 0, sumY = 0;
  for (With w(oStation); w.Next();) {
    sumX += Self(bv::x);
    sumY += Self(bv::y);
  }
  Value n = instance_number(oStation);
  Value cx = 0, cy = 0;
  if (n > 0) {
    cx = sumX / n;
    cy = sumY / n;
  }
  Global(gv::HomeStation) = NearestStationNotOfFaction(cx, cy, -1);
  // Only a galaxy file of no station at all gets here: it is told, and the start finds no seat.
  if (Global(gv::HomeStation) == oNoone)
    SaveNotice_TellOnce("The galaxy holds no station, so there is no home station to start a life at.");
  return {};
}

// Of stations equally far from home, the one earlier in the station list wins.
GAME_SCRIPT(PlaceStrongholds) {
  for (Value f = 0; f < Global(gv::EnemyFactionCount); f += 1) {
    Value name = On(Global(gv::Factions)[f], iv::Name);
    Value home = Global(gv::HomeStation);
    Value stronghold = oNoone;
    for (With galaxy(oGalaxy); galaxy.Next();) {
      Value furthest = 0;
      for (Value s = 0; s < Self(iv::StationCount); s += 1) {
        Value station = Self(iv::Stations)[s];
        if (On(station, iv::FactionIndex) != f) continue;
        Value d = point_distance(On(station, bv::x), On(station, bv::y), On(home, bv::x), On(home, bv::y));
        if (d > furthest) {
          stronghold = station;
          furthest = d;
        }
      }
    }
    if (stronghold == oNoone) {
      Crash("No stations found for faction index", f);
      continue;
    }
    On(stronghold, iv::Stronghold) = true;
    RenameStation(stronghold, "The " + name + " Stronghold");
    DebugLog("Stronghold for ", name, "created", On(stronghold, iv::Name), "Strongholds");
  }
  return {};
}

// Strictly nearer than the link distance, and neither queued nor visited by the culling walk.
GAME_SCRIPT(NearbyCullableStations) {
  Value station = Arg(0), list = Arg(1);
  Value r2 = sqr(On(oGalaxy, iv::StationConnectRange));
  ds_list_clear(list);
  Value sx = On(station, bv::x), sy = On(station, bv::y);
  for (With w(oStation); w.Next();) {
    if (SelfId() == station) continue;
    if (Self(iv::CullingQueued) || Self(iv::CullingVisited)) continue;
    if (sqr(Self(bv::x) - sx) + sqr(Self(bv::y) - sy) < r2) ds_list_add(list, SelfId());
  }
  return {};
}

GAME_SCRIPT(MakeIsolatedStationsNeutral) {
  for (With w(oStation); w.Next();)
    if (Self(iv::ConnectionCount) < 1) Self(iv::FactionIndex) = NeutralFactionIndex();
  return {};
}

GAME_SCRIPT(IncreaseBlobFactionIfPossible) {
  if (Self(iv::CurrentBlobFaction) < Global(gv::EnemyFactionCount) - 1) {
    Self(iv::CurrentBlobFaction) += 1;
    Self(iv::BlobsOfThisFaction) = 0;
  }
  Self(iv::FactionsNowInThisRegion) += 1;
  return {};
}

}  // namespace game
