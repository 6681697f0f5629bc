// Script builtins of the "Misc.." group that belong to the runner: the window and device
// handles, debug output, the window title, alarms, variables by name and the game speed.
#pragma once
#include "value/script_value.h"

// Writes the value (a string's text, or its printed form) as one line to the script log.
void Debug_PrintValue(ScriptValue* value);
void RegisterMiscBuiltins();
void RegisterGameSpeedBuiltins();
