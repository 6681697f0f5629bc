/*
 * Turns pixels read back from a surface or the back buffer into block bitmaps. Both routes check
 * the rectangle, read it into a memory-manager block and hand that to one helper, which copies and
 * frees it.
 */
#include "graphics/bitmap_grab.h"

#include <cstring>

#include "core/memory_manager.h"
#include "graphics/display_device.h"
#include "graphics/surfaces.h"
#include "graphics/window_screen.h"

namespace {
// Copies a memory-manager block of width × height words into a new bitmap and frees it.
std::unique_ptr<TBitmap> AdoptPixels(uint32_t* pixels, int width, int height) {
  if (!pixels) return nullptr;
  std::unique_ptr<TBitmap> bitmap;
  // A size over the limit skips the copy but still reaches the free below, so the caller never has
  // to release the pixels.
  if (Image_SizeAllowed(width, height)) {
    bitmap = std::make_unique<TBitmap>();
    bitmap->SetFormat(BITMAP_FORMAT_32);
    bitmap->SetWidth(width);
    bitmap->SetHeight(height);
    uint8_t* out = bitmap->Lock(0, nullptr, nullptr);
    for (int y = 0; y < height; ++y)
      std::memcpy(out + size_t(y) * width * 4, pixels + size_t(y) * width, size_t(width) * 4);
    bitmap->Unlock(out);
  }
  MemoryManager_Free(pixels);
  return bitmap;
}
}  // namespace

std::unique_ptr<TBitmap> GR_Surface_ToBitmap(int32_t surface, int x, int y, int width, int height) {
  if (width < 1 || height < 1 || !GR_Surface_Exists(surface)) return nullptr;
  return AdoptPixels(GR_Surface_ReadRect(surface, x, y, width, height), width, height);
}

std::unique_ptr<TBitmap> GR_ScreenGrab(int x, int y, int width, int height) {
  // Moving the corner does not shorten the size: x = -10 with width 100 grabs columns 0 to 99.
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  const int W = g_Display.backBufferWidth, H = g_Display.backBufferHeight;
  if (width > W - x) width = W - x;
  if (height > H - y) height = H - y;
  if (width < 1 || height < 1) return nullptr;
  int w = width, h = height;
  // Width and height go in by address, and the bitmap is sized from whatever values the call
  // leaves there.
  uint32_t* pixels = GR_ReadScreenRect(W, H, x, y, &w, &h);
  return AdoptPixels(pixels, w, h);
}
