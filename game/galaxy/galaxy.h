// The galaxy: generation from a seed (colours, faction regions of nebula blobs, stations grown
// over them, the culling of surplus stations, trade routes, the home station, strongholds and the
// colour map), the galactic and sector frame every galaxy object keeps, the camera's window of
// sectors, the map surface the whole galaxy is drawn into, and tearing a galaxy down. Each is a
// compiled script, called through its generated wrapper (galaxy_scripts.h).
#pragma once
#include "game/generated/galaxy_scripts.h"
#include "game/script/runtime_constants.h"
