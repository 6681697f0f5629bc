// The stations of the galaxy: the station object with its variables and events (its step, and
// what it builds near the player, come later), the queries that pick a station (at random, the
// nearest of or not of a faction, by name, the one the player is aboard), station names and the
// star each station shows on the galaxy map, and the stations' side of trade routes: drawing a
// route, removing every route of a station, and the capture of a station left without routes.
// Each is a compiled script or event, called through its generated wrapper (stations_scripts.h).
#pragma once
#include "game/generated/stations_scripts.h"
#include "game/script/runtime_constants.h"

namespace game {

// Whether a station-list or connection entry names a station that is still there, awake or
// parked: an entry left behind by a station that went without its destroy event names nothing,
// and the scripts that walk the list pass over it.
bool NamesStation(const Value& entry);

// The star a station shows on the galaxy map: its sprite, its scale before the map's share of it,
// and its tint (SetStationStarLook gives the station that look).
void StationStarLook(const Value& station, Value* sprite, Value* scale, Value* blend);

}  // namespace game
