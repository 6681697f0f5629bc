// People aboard ships: the ship's two motion-planning grids with their point, box and line tests,
// route planning, following and simplification, the modules around a guard and the routes
// between them, patrol and interest points, the small person queries, moving persons out of
// walls, and steering among one another. Scripts are reached through their generated wrappers
// (guards_scripts.h); each file includes the slot tables and the other folders' headers it uses.
#pragma once
#include <cstdint>
#include "game/generated/guards_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/script/value.h"

namespace game {

// The side of one motion-planning cell, in ship-frame pixels, for every faction's ships.
inline constexpr int kGridUnit = 32;

// The runtime's integer division: both operands cut toward zero, the quotient too.
inline Value IntegerDivide(const Value& a, int b) { return Value(static_cast<double>(a.Int() / b)); }

// Whether the cell of a ship-frame point is blocked in the grid: the point test of a grid already
// looked up, for the tests that read many points of one ship.
bool BlockedInGrid(const Value& grid, const Value& fore, const Value& starboard);

}  // namespace game

namespace game {

// Whether a text names one of the guard's states (an unknown or non-text State names none).
bool IsGuardStateName(const Value& state);
// Runs the state script the State names with the running instance as self; false when it names
// none, and then nothing runs.
bool RunGuardState(const Value& state);
// Starts a look around the room (the running guard turns to either side of where it faces now):
// draws its duration and turn and resets its timer.
void PrepareLookAround();
// Reseeds the generator a hacked shield's jitter is drawn from (its own, apart from the game's one
// seeded source, so that drawing never changes the game); for tests.
void SeedShieldJitter(uint64_t seed);

// Kit flags a guard's Kit holds by index.
inline constexpr int kKitShield = 4;
inline constexpr int kKitHeatSensor = 7;
inline constexpr int kKitEmergencyShield = 9;
inline constexpr int kKitArmour = 5;
inline constexpr int kKitExplosive = 6;
inline constexpr int kKitSoftShield = 10;
inline constexpr int kKitGlitchDash = 11;
inline constexpr int kKitDeathGlitch = 13;

}  // namespace game
