// The player character: the oPlayer object and its record, the queries the rest of the game asks
// about the character being played, and its step. Scripts are reached through their generated
// wrappers (player_scripts.h); each file includes the slot tables and the other folders' headers
// it uses.
#pragma once
#include "game/generated/player_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/script/value.h"

namespace game {

// Whether a value is this text; a number never is (the game's state and status words).
inline bool IsText(const Value& v, const char* text) { return v.IsString() && v == text; }

}  // namespace game
