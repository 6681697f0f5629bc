// The liberation campaign: the questions asked of its state (is the war won, is any hostile
// station left, is a station the last hostile one or the last of its faction) and the flash that
// marks a stronghold's liberation. Scripts are reached through their generated wrappers
// (liberation_scripts.h).
#pragma once
#include "game/generated/liberation_scripts.h"
#include "game/script/runtime_constants.h"
