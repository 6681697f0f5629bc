// The script utilities every other part of the game calls: sets, lists and arrays, maths and
// geometry, direction words, easing and pulses, timers and game time, text and time strings,
// and instance checks. Each is a compiled script, called through its generated wrapper
// (`Exists(id)`, `SetAdd(set, value)` ...); game_calls.h declares them all.
#pragma once
#include "game/generated/game_calls.h"
#include "game/script/runtime_constants.h"
