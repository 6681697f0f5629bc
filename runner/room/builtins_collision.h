// The collision, placement and geometry builtins of the "Game.." group.
#pragma once

void RegisterCollisionBuiltins();
