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
// A solid-colour PNG of RGBA colour 0xRRGGBBAA.
std::vector<uint8_t> ColourPng(int width, int height, uint32_t rgba);

}  // namespace container
