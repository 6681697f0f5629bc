// The faces of a ship's hull as a body meeting a module sees them: which of the module's four
// sides the body is on, and the turn that squares the body with the hull's axes. Shared by the
// pod's collision with ships and a drifting person's bounce.
#pragma once
#include "game/script/value.h"

namespace game {

// The turn from a module's own angle to the outward normal of the side a body is on, given the
// module's angle less the direction from the module's centre to the body (0 up to 360):
// 0, 90, 180 or 270. A bound belongs to the sector below it.
Value HullFaceTurn(const Value& relativeAngle);

// The signed turn, within a quarter turn either way, that brings a heading square with the hull
// whose face points into the direction given.
Value HullSquaringTurn(const Value& heading, Value into);

}  // namespace game
