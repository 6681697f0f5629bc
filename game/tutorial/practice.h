// What the practice scripts share: seating a new practice character aboard its ship, and the new
// life a failed practice start or end begins.
#pragma once
#include "game/generated/tutorial_scripts.h"
#include "game/script/value.h"

namespace game {

// Docks the pod (made at the station when there is none) at the ship's first airlock with the
// player controlling it, which seats the player aboard, then hands the player its own body back.
void DockPracticePlayer(const Value& player, const Value& ship, const Value& station);

// A new life begun by practice itself when a character file is missing. The practice run is ended
// by that new life once, through the ordinary end, and that end starts no second life.
void StartANewLifeFromPractice();

}  // namespace game
