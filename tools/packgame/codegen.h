// Generated C++ of the game: resource constants, variable and builtin slot constants, the
// builtin and script wrappers game code calls, the slot lists and the script table.
#pragma once
#include <string>

#include "tools/packgame/manifest.h"

namespace packgame {

// Writes game_slots.h, game_calls.h and game_tables.cpp into `folder`, each only when its text
// changed (so an unchanged manifest rebuilds nothing). False with a message on a write failure.
bool WriteGeneratedCode(const manifest::Manifest& m, const std::string& folder, std::string* error);

}  // namespace packgame
