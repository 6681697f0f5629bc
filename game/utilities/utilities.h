// The script utilities every other part of the game calls: sets, lists and arrays, maths and
// geometry, direction words, easing and pulses, timers and game time, text and time strings,
// and instance checks. Each is a compiled script, called through its generated wrapper
// (`Exists(id)`, `SetAdd(set, value)` ...) that utilities_scripts.h declares; each file includes
// the slot tables and the other folders' script headers it uses.
#pragma once
#include "game/generated/utilities_scripts.h"
#include "game/script/runtime_constants.h"
