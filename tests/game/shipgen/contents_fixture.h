// What the contents tests share: the contents picture of a ship.
#pragma once
#include <string>
#include <vector>

#include "game/script/value.h"

namespace contents_test {

// A ship's contents as text, fore row on top, four characters a module: its security level (a
// digit, '-' below 0), its guards ('.' none, a count, 'B' when one is a boss), its terminals ('.'
// none, 'T', or 'U' when one opens the next level), and what lies there: 'O' the objective, 'K' a
// keycard (on the floor or held by someone standing there), 'S' a sentry gun, '$' a loot box, 'm'
// money, 'a' ammunition, '.' nothing. Empty cells are four blanks; modules are one blank apart.
// `aboard` lists what is on the ship, `holders` the people given a keycard.
std::string ContentsPicture(const game::Value& ship, const std::vector<int>& aboard, const std::vector<int>& holders);

}  // namespace contents_test
