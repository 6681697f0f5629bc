// The small world controllers and world objects: the ship spawner's events, the time controller
// that owns the game's time scale, the developers' debug tools, the autopilot's destination
// marker, the noise ring and the window's vision cone, and a station's heat-sensor radius. Scripts
// are reached through their generated wrappers (controllers_scripts.h); each file includes the slot
// tables and the other folders' script headers it uses.
#pragma once
#include "game/generated/controllers_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/script/value.h"
