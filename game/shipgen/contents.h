// What a generated ship carries besides its hull: the generation settings and difficulty levels,
// terminals, guards, keycards, the mission objective, loot and the fixed contents of each module
// kind. Each is a compiled script, called through its generated wrapper (shipgen_scripts.h).
#pragma once
#include "game/generated/shipgen_scripts.h"
#include "game/script/runtime_constants.h"
