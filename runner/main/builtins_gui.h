// The GUI layer's size, the mouse in GUI units, the application surface, the release mode and
// starting another game: builtins of the platform group over settings the drawing, window and
// relaunch code own.
#pragma once

#include "code/builtin_call.h"

BUILTIN_BODY(F_DisplaySetGuiSize);
BUILTIN_BODY(F_DisplaySetGuiMaximise);
BUILTIN_BODY(F_DisplayGetGuiWidth);
BUILTIN_BODY(F_DisplayGetGuiHeight);
BUILTIN_BODY(F_DeviceMouseRawX);
BUILTIN_BODY(F_DeviceMouseRawY);
BUILTIN_BODY(F_DeviceMouseXToGui);
BUILTIN_BODY(F_DeviceMouseYToGui);
BUILTIN_BODY(F_ApplicationGetPosition);
BUILTIN_BODY(F_ApplicationSurfaceDrawEnable);
BUILTIN_BODY(F_ApplicationSurfaceEnable);
BUILTIN_BODY(F_ApplicationSurfaceIsEnabled);
BUILTIN_BODY(F_QslReleaseMode);
BUILTIN_BODY(F_LmgPlayerLaunchArgs);
BUILTIN_BODY(F_LmgPlayerRestarted);
BUILTIN_BODY(F_LmgPlayerRun);
