// Visual effects of the game: the glowing vapour the pod leaves behind it in space, a chain of
// short-lived segments whose state and colours the pod keeps. Scripts are reached through their
// generated wrappers (effects_scripts.h); each file includes the slot tables and the other
// folders' headers it uses.
#pragma once
#include "game/generated/effects_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/script/value.h"
