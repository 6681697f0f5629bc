// Texture slots as the loaders see them. The graphics device implements these; until it
// exists, pages are decoded into memory so that their pixels can be inspected.
#pragma once
#include <cstdint>

// Makes a texture from PNG data of at most `size` bytes; flags bit 0 is handed on.
// The new texture id, or -1 when the data does not decode.
int32_t GR_Texture_CreateFromPage(const uint8_t* png, uint32_t size, int32_t unused, uint32_t flags);
// Frees one texture; unknown ids are ignored.
void GR_Texture_Free(int32_t id);
// Frees every texture.
void GR_Texture_FreeAll();
// True when the id names a live texture.
bool GR_Texture_Exists(int32_t id);
// Size and RGBA pixels (row by row, 4 bytes a pixel) of a texture; false for an unknown id.
bool GR_Texture_GetPixels(int32_t id, int32_t* width, int32_t* height, const uint8_t** rgba);
