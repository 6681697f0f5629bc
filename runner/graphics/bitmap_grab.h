// Rectangles of a surface or of the screen as 32-bit block bitmaps (blue, green, red, alpha
// bytes), for sprites and backgrounds made from them.
#pragma once
#include <cstdint>
#include <memory>

#include "graphics/bitmap.h"

// Submits the batch and copies the surface's rectangle; null when the device, the surface or
// its texture is missing or the rectangle cannot be read.
std::unique_ptr<TBitmap> GR_Surface_ToBitmap(int32_t surface, int x, int y, int width, int height);
// The back buffer's rectangle: negative x or y become 0 and the size is cut to the back
// buffer; null when nothing is left or it cannot be read.
std::unique_ptr<TBitmap> GR_ScreenGrab(int x, int y, int width, int height);
