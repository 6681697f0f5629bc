// People: the person base object and its legs, the two skeletons every person is drawn from, the
// animation setters and each step's frames, random looks; and the roster's small rules and names.
// Scripts are reached through their generated wrappers (characters_scripts.h); each file includes
// the slot tables and the other folders' headers it uses.
#pragma once
#include "game/generated/characters_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/script/value.h"
