/*
 * Copies drawn pixels into vectors the caller owns and frees the buffer each read returned. The
 * two frame readers give width times height pixels, zero where nothing was read, while the surface
 * reader gives an empty vector when its read fails.
 */
#include "support/frame_readback.h"

#include <algorithm>

#include "core/memory_manager.h"
#include "graphics/surfaces.h"
#include "graphics/window_screen.h"

std::vector<uint32_t> ReadBackRoomFrame(int width, int height) {
  std::vector<uint32_t> out(static_cast<size_t>(width) * height, 0);
  int w = width, h = height;
  // Only the screen read can change w and h; for the surface they stay as asked for.
  uint32_t* px = GR_Surface_Exists(g_AppSurface.id) ? GR_Surface_ReadRect(g_AppSurface.id, 0, 0, width, height)
                                                    : GR_ReadScreenRect(width, height, 0, 0, &w, &h);
  if (px) {
    // The back buffer may be smaller than asked for: only its rows and columns are read, and the
    // rest stays zero.
    for (int row = 0; row < h; ++row)
      std::copy(px + static_cast<size_t>(row) * w, px + static_cast<size_t>(row) * w + w,
                out.begin() + static_cast<size_t>(row) * width);
    MemoryManager_Free(px);
  }
  return out;
}

std::vector<uint32_t> ReadBackWindowFrame(int width, int height) {
  std::vector<uint32_t> out(static_cast<size_t>(width) * height, 0);
  int w = width, h = height;
  if (uint32_t* px = GR_ReadScreenRect(width, height, 0, 0, &w, &h)) {
    // Source rows are w apart and output rows width apart: a read 300 wide leaves the last 20
    // pixels of a 320 wide row zero, and a larger one is cut.
    for (int row = 0; row < h && row < height; ++row)
      std::copy(px + static_cast<size_t>(row) * w, px + static_cast<size_t>(row) * w + std::min(w, width),
                out.begin() + static_cast<size_t>(row) * width);
    MemoryManager_Free(px);
  }
  return out;
}

std::vector<uint32_t> ReadBackSurface(double surface, int width, int height) {
  std::vector<uint32_t> out;
  if (uint32_t* px = GR_Surface_ReadRect(static_cast<int32_t>(surface), 0, 0, width, height)) {
    out.assign(px, px + static_cast<size_t>(width) * height);
    MemoryManager_Free(px);
  }
  return out;
}
