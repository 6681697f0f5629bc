// Script builtins of the keyboard, the mouse and the old-interface joysticks.
#pragma once

// Registers them in their fixed order (the joystick builtins only for old-format game data).
void RegisterInputBuiltins();
