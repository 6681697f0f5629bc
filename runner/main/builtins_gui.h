// The GUI layer's size, the mouse in GUI units, the application surface, the release mode and
// starting another game: builtins of the platform group over settings the drawing, window and
// relaunch code own.
#pragma once

struct ScriptValue;
class CInstance;

#define DW_GUI_BUILTIN(name) void name(ScriptValue* r, CInstance* self, CInstance* other, int argc, ScriptValue* a)
DW_GUI_BUILTIN(F_DisplaySetGuiSize);
DW_GUI_BUILTIN(F_DisplaySetGuiMaximise);
DW_GUI_BUILTIN(F_DisplayGetGuiWidth);
DW_GUI_BUILTIN(F_DisplayGetGuiHeight);
DW_GUI_BUILTIN(F_DeviceMouseRawX);
DW_GUI_BUILTIN(F_DeviceMouseRawY);
DW_GUI_BUILTIN(F_DeviceMouseXToGui);
DW_GUI_BUILTIN(F_DeviceMouseYToGui);
DW_GUI_BUILTIN(F_ApplicationGetPosition);
DW_GUI_BUILTIN(F_ApplicationSurfaceDrawEnable);
DW_GUI_BUILTIN(F_ApplicationSurfaceEnable);
DW_GUI_BUILTIN(F_ApplicationSurfaceIsEnabled);
DW_GUI_BUILTIN(F_QslReleaseMode);
DW_GUI_BUILTIN(F_LmgPlayerLaunchArgs);
DW_GUI_BUILTIN(F_LmgPlayerRestarted);
DW_GUI_BUILTIN(F_LmgPlayerRun);
#undef DW_GUI_BUILTIN
