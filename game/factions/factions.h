// The galaxy's five factions: the faction table (which object stands for which faction index),
// the small queries every other part of the game uses to turn an index into an object, a name
// or a colour, the faction objects' own events, and the loading of each faction's art folder.
// Scripts are reached through their generated wrappers (factions_scripts.h).
#pragma once
#include "game/generated/factions_scripts.h"
#include "game/script/runtime_constants.h"
