// Controls and key bindings: the control table on oControls, its binding files, the per-step
// queries and catching, control icons and device queries, the control tips list, the movement
// and slow-motion keys, and the rebinding menu. Its scripts are reached through their generated
// wrappers (controls_scripts.h); each file includes the slot tables and the other folders'
// script headers it uses.
#pragma once
#include "game/generated/controls_scripts.h"
#include "game/script/runtime_constants.h"

namespace game {

// True when `control` names an entry of the organised table (0 to ControlCount - 1) of the
// controls object running as self. Queries, catches and tips of anything else (the -1 of a
// control that could not be organised, an index past the table) answer "not pressed" and change
// nothing, instead of reading past the table's arrays.
bool IsControlIndex(const Value& control);

// Whether the last load of "DefaultControls.txt" found no usable file (missing, not a file, or no
// controls in it). That was reported in one line and the game ends: nothing can be played without
// the controls, so the start goes no further.
bool Controls_DefaultsUnusable();
extern bool g_DefaultControlsUnusable;

}  // namespace game
