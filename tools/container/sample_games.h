// Sample game descriptions shared by the tests and the fuzzing seeds.
#pragma once
#include <cstdint>
#include <vector>
#include "tools/container/game_data_desc.h"

namespace container {

// A small game with one of everything, every field set to a telling value. Its code
// indexes stay below 64.
GameDataDesc FullGame();
// The smallest game that loads: a header and one room.
GameDataDesc MinimalGame();
// Version-2 data whose one room carries a layer of every kind the room data can give: a
// stretched background, instances (one placed instance, 100001), legacy tiles and a sprite, a
// tilemap, and an empty instance layer at a shared depth. Sprite 0 is 64 x 32; background 0 is a
// tile set of 16 x 16 tiles.
GameDataDesc LayeredGame();
// A solid-colour PNG of RGBA colour 0xRRGGBBAA.
std::vector<uint8_t> ColourPng(int width, int height, uint32_t rgba);

}  // namespace container
