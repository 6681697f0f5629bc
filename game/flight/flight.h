// Flight shared by generated ships and the player's pod: the autopilot, which sets a course to a
// destination marker and each step works out the thrust that reaches it and brakes in time. It
// moves nothing itself: the pod applies the thrust it asks for, and a ship steers its velocity
// toward the velocity it wants. Scripts are reached through their generated wrappers
// (flight_scripts.h); each file includes the slot tables and the other folders' headers it uses.
#pragma once
#include "game/generated/flight_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/script/value.h"
