// Script builtins that move between rooms and end or restart the game (applied by the frame
// loop after the step), the transition stubs of old projects and sleep.
#pragma once

// The game-end body compiled code calls directly: the pending room code becomes -100.
void F_GameEnd();
void RegisterGameBuiltins();
