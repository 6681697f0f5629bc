// Script builtins that take apart and put together the tile words tilemaps store.
#pragma once
#include <cstdint>

// Bits of a tile word.
constexpr uint32_t TILE_INDEX_MASK = 0x7FFFF;
constexpr uint32_t TILE_MIRROR_BIT = 0x10000000;
constexpr uint32_t TILE_FLIP_BIT = 0x20000000;
constexpr uint32_t TILE_ROTATE_BIT = 0x40000000;

// Registers the ten tile-word builtins in their fixed order (part of the layer builtins).
void RegisterTileWordBuiltins();
