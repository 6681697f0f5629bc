// Texture slots as the game-data loader sees them; the slot table implements these.
#pragma once
#include <cstdint>

#include "graphics/texture_slots.h"

// Size and pixels (blue-green-red-alpha words, rows top first, the image's own width apart)
// of a slot; false for an unknown slot or one whose pixels are not kept.
bool GR_Texture_GetPixels(int32_t id, int32_t* width, int32_t* height, const uint32_t** bgra);
