// What the scorch marks share with the blood splatters they are made of.
#pragma once
#include "game/script/value.h"

namespace game {

// Appends one splat to self, a splatter: a point of its parent's frame, a frame of its sprite, a
// scale, an angle relative to the ship, game seconds of life and game seconds of delay.
void AppendSplat(const Value& fore, const Value& starboard, const Value& frame, const Value& scale,
                 const Value& angle, const Value& life, const Value& delay);

}  // namespace game
