// The motion, path, motion-planning and motion-grid builtins of the "Game.." group.
#pragma once

void RegisterMotionBuiltins();
