// Script builtins that take apart and put together the tile words tilemaps store.
#pragma once

// Registers the ten tile-word builtins in their fixed order; InitLayersFunctions runs it
// between the tilemap and the single-tile builtins.
void RegisterTileWordBuiltins();
