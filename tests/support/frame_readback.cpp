#include "support/frame_readback.h"

#include "core/memory_manager.h"
#include "graphics/surfaces.h"
#include "graphics/window_screen.h"

std::vector<uint32_t> ReadBackRoomFrame(int width, int height) {
  std::vector<uint32_t> out(static_cast<size_t>(width) * height, 0);
  int w = width, h = height;
  uint32_t* px = GR_Surface_Exists(g_AppSurface.id) ? GR_Surface_ReadRect(g_AppSurface.id, 0, 0, width, height)
                                                    : GR_ReadScreenRect(width, height, 0, 0, &w, &h);
  if (px) {
    out.assign(px, px + out.size());
    MemoryManager_Free(px);
  }
  return out;
}
