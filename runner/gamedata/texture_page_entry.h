// A region of a texture page: the 22-byte record that sprites, backgrounds and fonts point at.
#pragma once
#include <cstdint>

struct TexturePageEntry {
  int16_t sourceX, sourceY, sourceWidth, sourceHeight;
  int16_t targetX, targetY, targetWidth, targetHeight;
  int16_t boundWidth, boundHeight;
  int16_t texture;  // the TXTR page index until the pages are made, then the page's texture id
};
static_assert(sizeof(TexturePageEntry) == 22, "entries lie back to back in the container");
