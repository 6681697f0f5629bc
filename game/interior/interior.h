// The objects aboard ships and what they share: the roots of the object tree below which every
// world object, on-board thing and hittable thing stands. Event handlers are reached through the
// generated declarations (interior_scripts.h).
#pragma once
#include "game/generated/interior_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/script/value.h"
