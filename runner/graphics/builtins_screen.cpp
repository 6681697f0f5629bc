// Screen builtins: the back buffer saved as PNG, and pixels read back at room positions.
#include <cmath>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "graphics/builtins_graphics.h"
#include "graphics/builtins_support.h"
#include "graphics/display_device.h"
#include "graphics/draw_colour.h"
#include "graphics/frame.h"
#include "graphics/png_pixels.h"
#include "graphics/transform.h"
#include "graphics/window_screen.h"
#include "core/memory_manager.h"

namespace {

// Saves back buffer rectangles as PNG and reads single pixels for scripts. Both save builtins end
// in SaveScreen, which owns the pixel buffer from the read to the free. The two pixel builtins
// share PixelAtRoom, whose answer depends on the view and viewport last stored in g_Transform.
void SaveScreen(const char* file, int x, int y, int width, int height) {
  if (!file) return;
  int w = width, h = height;
  // The size goes in by address and may come back changed, so the steps below use w and h.
  uint32_t* pixels = GR_ReadScreenRect(g_Display.backBufferWidth, g_Display.backBufferHeight, x, y, &w, &h);
  if (!pixels) return;
  Image_SwapRedBlue(pixels, w, h);
  Image_SetOpaque(pixels, w, h);
  Graphics_SavePng(file, pixels, w, h);
  MemoryManager_Free(pixels);
}

// A room position through the current view into window pixels.
uint32_t PixelAtRoom(float x, float y) {
  const float* v = g_Transform.lastView;
  const int* port = g_Transform.viewport;
  float wx = x, wy = y;
  if (v[2] > 0 && v[3] > 0 && port[2] > 0 && port[3] > 0) {
    // With a view 320 wide starting at 100 and a port 640 wide starting at 0, x = 110 gives 10 *
    // 640 / 320 = 20.
    wx = port[0] + (x - v[0]) * port[2] / v[2];
    wy = port[1] + (y - v[1]) * port[3] / v[3];
  }
  // Rounds down, so -0.5 becomes -1 and not pixel 0.
  return GR_GetPixel(static_cast<int>(std::floor(wx)), static_cast<int>(std::floor(wy)));
}

void F_ScreenSave(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SaveScreen(Arg_GetString(args, 0), 0, 0, g_Display.backBufferWidth, g_Display.backBufferHeight);
}
void F_ScreenSavePart(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2), w = Arg_GetInt32(args, 3), h = Arg_GetInt32(args, 4);
  const int W = g_Display.backBufferWidth, H = g_Display.backBufferHeight;
  // The width shrinks before x is reset: x = -10 with w = 50 becomes x = 0 with w = 40.
  if (x < 0) w += x, x = 0;
  if (y < 0) h += y, y = 0;
  if (w > W - x) w = W - x;
  if (h > H - y) h = H - y;
  if (w <= 0 || h <= 0) return;
  SaveScreen(Arg_GetString(args, 0), x, y, w, h);
}
void F_DrawGetPixel(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The mask drops the top 8 bits, which draw_getpixel_ext keeps.
  Real(result, PixelAtRoom(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1)) & 0xFFFFFFu);
}
void F_DrawGetPixelExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, PixelAtRoom(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1)));
}

}  // namespace

void RegisterScreenBuiltins() {
  BuiltinTable_Add("screen_save", F_ScreenSave, 1, false);
  BuiltinTable_Add("screen_save_part", F_ScreenSavePart, 5, false);
  BuiltinTable_Add("draw_getpixel", F_DrawGetPixel, 2, false);
  BuiltinTable_Add("draw_getpixel_ext", F_DrawGetPixelExt, 2, false);
}
