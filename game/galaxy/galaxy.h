// The galaxy: generation from a seed (colours, faction regions of nebula blobs, stations grown
// over them, the culling of surplus stations, trade routes, the home station, strongholds and the
// colour map), the galactic and sector frame every galaxy object keeps, the camera's window of
// sectors, the map surface the whole galaxy is drawn into, and tearing a galaxy down. Each is a
// compiled script, called through its generated wrapper (galaxy_scripts.h).
#pragma once
#include "game/generated/galaxy_scripts.h"
#include "game/script/runtime_constants.h"

namespace game {

// Reads the colour whitelist, "Galaxy Colours.txt" beside the program, into the running galaxy
// controller's pairs: "ColourA = h,s,v" and "ColourB = ..." lines fill the pair being read, "Next"
// closes it and counts it in ColourCount; a pair never closed is not counted.
void ReadColourWhitelist();

// Whether removing the station would cut other stations off from the home station over the
// station network (stations within linking range of each other). Culling and the removal of dead
// ends never take such a station, so every station a galaxy keeps can be reached from home.
bool CutsOffStations(const Value& removed, const Value& home);

// Whether a station's star on the galaxy map meets the box of window pixels (the GUI layer's).
bool MapStarMeets(const Value& left, const Value& top, const Value& right, const Value& bottom);

}  // namespace game
