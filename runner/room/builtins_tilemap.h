// Script builtins of tilemap elements (with draw_tile and the global tile mask) and of single
// tile elements; registered by InitLayersFunctions around the tile-word builtins.
#pragma once

void RegisterTilemapBuiltins();
void RegisterSingleTileBuiltins();
