// The interface: the immediate-mode widgets (containers, boxes, buttons, sliders, scrolling), the
// HUD (text boxes, tips, annotations, status messages, use prompts, progress displays, the
// cursor's picture and colours) and the menu controller with its pages. Scripts are reached
// through the generated declarations (ui_scripts.h).
#pragma once
#include "game/generated/ui_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/script/value.h"
