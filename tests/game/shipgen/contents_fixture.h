// Answers for the mission scripts that the difficulty levels call while the missions are not part of
// this build: they do what the missions promise (draw difficulties and breaks, choose a value by its
// modifier and log it, log a factor's header, clear the kit table), so the levels can be tested
// against their tables. A test may force the modifiers instead of drawing them, and reads the kit
// points each role was given.
#pragma once
#include <string>
#include <vector>

#include "game/script/value.h"

namespace contents_test {

// Installs the answers (the fixture's constructor calls it for every test of these suites).
void AnswerMissionScripts();
// While set, the difficulty draw writes these nine modifiers instead of drawing (empty: draw).
void ForceModifiers(const std::vector<double>& modifiers);
// The (points, role) pairs given to guard roles since the answers were installed.
struct KitPoints {
  double points;
  double role;
};
const std::vector<KitPoints>& KitPointsGiven();

}  // namespace contents_test

namespace contents_test {

// A ship's contents as text, fore row on top, four characters a module: its security level (a
// digit, '-' below 0), its guards ('.' none, a count, 'B' when one is a boss), its terminals ('.'
// none, 'T', or 'U' when one opens the next level), and what lies there: 'O' the objective, 'K' a
// keycard (on the floor or held by someone standing there), 'S' a sentry gun, '$' a loot box, 'm'
// money, 'a' ammunition, '.' nothing. Empty cells are four blanks; modules are one blank apart.
// `aboard` lists what is on the ship, `holders` the people given a keycard.
std::string ContentsPicture(const game::Value& ship, const std::vector<int>& aboard, const std::vector<int>& holders);

}  // namespace contents_test
