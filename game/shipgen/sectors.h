// Sectors of a ship under generation and the passes around them: the sector record and list, the
// fit tests, placing and growing sectors, joining modules, big rooms, security levels, the ship's
// size and speeds, extra airlocks and doors. Each is a compiled script, called through its
// generated wrapper (`JoinModules(a, b, true)`) that shipgen_scripts.h declares.
#pragma once
#include "game/generated/shipgen_scripts.h"
#include "game/script/runtime_constants.h"
