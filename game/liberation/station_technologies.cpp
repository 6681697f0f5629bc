// The technologies of a new galaxy's stations. Every technology locked by default goes to a station
// of its faction, spread so that no two chosen stations are connected where the faction has enough
// stations, the lowest statuses to the stations nearest home; one of the lowest status goes to the
// home station and is unlocked at once; ten spare stations get an economy boost. Strongholds and
// the home station are never chosen by the station pass.
// A technology without a station stays locked; the boosts stop when the spare stations run out.
#include <vector>

#include "game/liberation/liberation.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace station_technologies_local {

// Stations that get an economy boost, when there are that many spare ones.
constexpr int kBoostedStations = 10;
// Turns of the economy-extras pass per enemy faction.
constexpr int kExtrasTurnsPerFaction = 10;

Value FactionName(const Value& f) { return Global(gv::FactionNames)[f]; }

Value TraitFaction(const Value& t) { return On(Global(gv::TraitFactionObject)[t], iv::FactionIndex); }

}  // namespace station_technologies_local

GAME_SCRIPT(AddTechnologyToStation) {
  Value object = Arg(0), trait = Arg(1), station = Arg(2);
  if (station == oNoone) return {};
  On(station, iv::ObjectToUnlock) = object;
  On(station, iv::TraitToUnlock) = trait;
  return {};
}

GAME_SCRIPT(TellAdjacentStationsTheyAreAdjacentToTech) {
  Value station = Arg(0);
  for (Value i = 0; i < On(station, iv::ConnectionCount); i += 1)
    On(On(station, iv::Connections)[i], iv::AdjacentToTechnology) = 1;
  On(station, iv::AdjacentToTechnology) = 1;
  return {};
}

// On a galaxy with few spare stations a faction may run short: a technology that finds no station
// of its own stays locked, and the boosts stop when the spare stations run out, each with a log
// line, rather than landing on whatever an empty queue or stack gives back.
GAME_SCRIPT(AssignLockedTechnologiesToStations) {
  using namespace station_technologies_local;
  const int factions = static_cast<int>(Value(Global(gv::EnemyFactionCount)).Int());
  Value traitHeap = ds_priority_create();
  Value traitOrder = RandomIndexArray(Global(gv::TraitCount));
  Value economyExtras = ds_stack_create();
  std::vector<Value> traitCounts(factions, Value(0)), stationCounts(factions, Value(0));
  std::vector<Value> stationHeaps, stationExtras;
  for (int f = 0; f < factions; ++f) {
    stationHeaps.push_back(ds_priority_create());
    stationExtras.push_back(ds_stack_create());
  }
  auto inFactions = [&](const Value& f) { return f >= 0 && f < factions; };

  for (Value k = 0; k < Global(gv::TraitCount); k += 1) {
    Value t = traitOrder[k];
    Value status = Global(gv::TraitDefaultLockStatus)[t];
    if (!(status > 0)) continue;
    ds_priority_add(traitHeap, t, status);
    Value f = TraitFaction(t);
    if (inFactions(f)) traitCounts[f.Int()] += 1;
  }

  Value home = Global(gv::HomeStation);
  for (With g(oGalaxy); g.Next();) {
    Value order = RandomIndexArray(Self(iv::StationCount));
    for (Value k = 0; k < Self(iv::StationCount); k += 1) {
      Value s = Self(iv::Stations)[order[k]];
      if (s == home || On(s, iv::Stronghold) != 0) continue;
      Value f = On(s, iv::FactionIndex);
      if (!inFactions(f)) continue;
      const int64_t fi = f.Int();
      if (On(s, iv::AdjacentToTechnology) == 0) {
        if (stationCounts[fi] < traitCounts[fi]) {
          ds_priority_add(stationHeaps[fi], s, DistanceBetween(home, s));
          stationCounts[fi] += 1;
        } else {
          ds_stack_push(economyExtras, s);
        }
        TellAdjacentStationsTheyAreAdjacentToTech(s);
      } else {
        ds_stack_push(stationExtras[fi], s);
      }
    }
  }

  Value start = irandom_range(0, factions - 1);
  for (int i = 0; i < factions; ++i) {
    const int64_t f = (i + start.Int()) % factions;
    while (stationCounts[f] < traitCounts[f]) {
      if (!ds_stack_empty(economyExtras)) {
        Value s = ds_stack_pop(economyExtras);
        ds_priority_add(stationHeaps[f], s, DistanceBetween(home, s));
        stationCounts[f] += 1;
        DebugLog("Added non-adjacent station to faction ", FactionName(f), " stations", "TechSpawning");
      } else if (!ds_stack_empty(stationExtras[f])) {
        Value s = ds_stack_pop(stationExtras[f]);
        ds_priority_add(stationHeaps[f], s, DistanceBetween(home, s));
        stationCounts[f] += 1;
        DebugLog("Added adjacent station to faction ", FactionName(f), " stations", "TechSpawning");
      } else {
        DebugLog("Couldn't find a station to add to faction ", FactionName(f), " stations", "TechSpawning");
        break;
      }
    }
  }

  Value extrasFaction = start;
  for (int budget = kExtrasTurnsPerFaction * factions; ds_stack_size(economyExtras) < kBoostedStations && budget > 0;
       --budget) {
    const int64_t f = extrasFaction.Int();
    if (!ds_stack_empty(stationExtras[f])) {
      ds_stack_push(economyExtras, ds_stack_pop(stationExtras[f]));
      DebugLog("Added adjacent ", FactionName(f), " station to economy extras", "TechSpawning");
    }
    extrasFaction = Mod(extrasFaction + 1, factions);
  }

  for (Value i = 0; i < Global(gv::EnemyFactionCount); i += 1) {
    Value stations = i < factions ? stationCounts[i.Int()] : Value(0);
    Value traits = i < factions ? traitCounts[i.Int()] : Value(0);
    DebugLog("Found ", stations, " stations and ", traits, " traits for faction ", FactionName(i), "TechStationCounts");
  }
  DebugLog("Found ", ds_stack_size(economyExtras), " extra stations", "TechSpawning");

  if (!ds_priority_empty(traitHeap)) {
    Value t = ds_priority_delete_min(traitHeap);
    AddTechnologyToStation(Global(gv::ObjectForTrait)[t], Global(gv::Traits)[t], home);
    UnlockTechnologyOfStation(home);
    DebugLog("Added ", Global(gv::Traits)[t], " to Home station", "TechSpawning");
  }

  while (!ds_priority_empty(traitHeap)) {
    Value t = ds_priority_delete_min(traitHeap);
    Value f = TraitFaction(t);
    if (!inFactions(f) || ds_priority_empty(stationHeaps[f.Int()])) {
      DebugLog("No station left for ", FactionName(f), " trait: ", Global(gv::Traits)[t], " ",
               Global(gv::ObjectForTrait)[t], ", it stays locked", "TechSpawning");
      continue;
    }
    Value s = ds_priority_delete_min(stationHeaps[f.Int()]);
    AddTechnologyToStation(Global(gv::ObjectForTrait)[t], Global(gv::Traits)[t], s);
    DebugLog("Added ", FactionName(f), " trait: ", Global(gv::Traits)[t], " ", Global(gv::ObjectForTrait)[t], " to ",
             FactionName(On(s, iv::FactionIndex)), " station", "TechSpawning");
  }

  for (int i = 0; i < kBoostedStations; ++i) {
    if (ds_stack_empty(economyExtras)) {
      DebugLog("No spare station left for the economy boost ", i + 1, "TechSpawning");
      break;
    }
    Value s = ds_stack_pop(economyExtras);
    On(s, iv::EconomyBoost) = Global(gv::EconomyBoostPerStation);
    DebugLog("Added Economy Boost to ", FactionName(On(s, iv::FactionIndex)), " station", "TechSpawning");
  }

  ds_priority_destroy(traitHeap);
  ds_stack_destroy(economyExtras);
  for (int f = 0; f < factions; ++f) {
    ds_priority_destroy(stationHeaps[f]);
    ds_stack_destroy(stationExtras[f]);
  }
  return {};
}

}  // namespace game
