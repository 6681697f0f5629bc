// The small world controllers and world objects: the ship spawner's events, the time controller
// that owns the game's time scale, the developers' debug tools, the autopilot's destination
// marker, the noise ring and the window's vision cone, and a station's heat-sensor radius. Scripts
// are reached through their generated wrappers (controllers_scripts.h); each file includes the slot
// tables and the other folders' script headers it uses.
#pragma once
#include "game/generated/controllers_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/script/value.h"

namespace game {

// Whether an instance is still in the game: live, or parked in the registry of parked instances.
// The existence test alone answers false for a parked one, which is still there to be read, written
// and woken: what a guard carries is parked from its first step until it is dropped, and a guard
// is parked with the rest of its ship's contents while nobody is near.
inline bool ExistsOrParked(const Value& thing) {
  if (Exists(thing)) return true;
  return static_cast<bool>(ObjectIsDeactivated(thing));
}

}  // namespace game
