// The missions: the mission object and its life (offered, running, completed or failed, over),
// one offer's set-up for a station with its vocabulary of types, clauses and device names, the
// guard kits bought with a ship's difficulty points and the modifiers that make a ship harder or
// easier, the mission board of a mission computer, personal missions, the tallies a running
// mission keeps against its clause, the objective's hand-over at a station, the objective guards,
// and parking a mission while the player practises. Each is a compiled script or event, called
// through its generated wrapper (missions_scripts.h).
#pragma once
#include "game/generated/missions_scripts.h"
#include "game/script/runtime_constants.h"

namespace game {

// The selected mission's half of the mission board, drawn with the mission computer as self: a step
// of the board's script (board_listings.cpp), not a script of its own.
void DrawMissionDetailsPanel();

}  // namespace game
