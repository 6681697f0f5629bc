/*
 * Reads the back buffer into memory, swaps its red and blue channels, makes it opaque and writes
 * it as a PNG at the mapped save path.
 */
#include "graphics/screen_save.h"

#include "core/memory_manager.h"
#include "core/run_error.h"
#include "graphics/display_device.h"
#include "graphics/draw_colour.h"
#include "graphics/png_pixels.h"
#include "graphics/window_screen.h"
#include "io/load_save.h"

bool Screen_Save(const char* name) {
  if (!name || !name[0]) {
    RunError_Report("Trying to save screen to empty image file name.", false);
    return false;
  }
  int w = g_Display.backBufferWidth, h = g_Display.backBufferHeight;
  // The call also takes w and h by address, so the later steps use the size it leaves there.
  uint32_t* pixels = GR_ReadScreenRect(w, h, 0, 0, &w, &h);
  if (!pixels) return false;
  Image_SwapRedBlue(pixels, w, h);
  Image_SetOpaque(pixels, w, h);
  char path[1024];
  LoadSave_MapToSave(path, sizeof path, name);
  bool written = false;
  // An empty mapped path skips the write but still reaches the free below.
  if (path[0]) {
    File_CreateDirectoryFor(path);
    written = write_png_file(path, reinterpret_cast<const uint8_t*>(pixels), w, h);
  }
  MemoryManager_Free(pixels);
  return written;
}
