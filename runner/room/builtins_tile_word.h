// Script builtins that take apart and put together the tile words tilemaps store.
#pragma once

// Registers the ten tile-word builtins in their fixed order (part of the layer builtins).
void RegisterTileWordBuiltins();
