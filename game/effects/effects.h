// Visual effects of the game: the full-screen passes over the world image and the glint, the
// space backdrop, the vapour trail and wake the pod leaves behind it, and the exhaust trails of
// thrusters and missiles. Scripts are reached through their
// generated wrappers (effects_scripts.h); each file includes the slot tables and the other
// folders' headers it uses.
#pragma once
#include "game/generated/effects_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/script/value.h"

namespace game {

// Gives self a trail's two colours and their channels, the first and the last a particle or
// segment fades between: the pod's vapour and the thrusters' and missiles' trails alike.
void SetTrailColours(const Value& initial, const Value& final);

// An effect object made at a point of its parent ship's frame: its parent and fore and starboard
// set, in the ship's contents, and placed in the world where that point lies now.
Value CreateAtShipPoint(const Value& object, const Value& fore, const Value& starboard, const Value& parent);

}  // namespace game
