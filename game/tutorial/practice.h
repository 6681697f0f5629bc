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

// The end of a run, from the parked mission's return to the removal of every practice ship, for
// the real character of that name who practised from the terminal.
void GiveBackTheRealCharacter(const Value& name, const Value& terminal);

}  // namespace game
