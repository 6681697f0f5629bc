// Script builtins of the current room's legacy tiles.
#pragma once

// Registers the tile builtins in their fixed order.
void InitTileFunctions();
