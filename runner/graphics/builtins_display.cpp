// Display, window and screen builtins: thin wrappers over the display record, the window
// layer and the frame reader; and the vector-sprite anti-aliasing settings.
#include <cmath>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "graphics/builtins_graphics.h"
#include "graphics/builtins_support.h"
#include "graphics/display_device.h"
#include "graphics/draw_colour.h"
#include "graphics/frame.h"
#include "graphics/render_core.h"
#include "graphics/room_draw.h"
#include "graphics/room_draw_source.h"
#include "graphics/transform.h"
#include "graphics/window_screen.h"
#include "main/memory_manager.h"
#include "graphics/png_pixels.h"
#include "platform/video/video.h"

WindowMouseState g_WindowMouse;
VectorSpriteSettings g_VectorSprites;

namespace {
void Real(ScriptValue* result, double x) { ScriptValue_SetReal(result, x); }
const AdapterRecord* Primary() { return g_Adapters.empty() ? nullptr : &g_Adapters[0]; }

void SaveScreen(const char* file, int x, int y, int width, int height) {
  if (!file) return;
  int w = width, h = height;
  uint32_t* pixels = GR_ReadScreenRect(g_Display.backBufferWidth, g_Display.backBufferHeight, x, y, &w, &h);
  if (!pixels) return;
  Image_SwapRedBlue(pixels, w, h);
  Image_SetOpaque(pixels, w, h);
  write_png_file(file, reinterpret_cast<const uint8_t*>(pixels), w, h);
  MemoryManager_Free(pixels);
}

// A room position through the current view into window pixels.
uint32_t PixelAtRoom(float x, float y) {
  const float* v = g_Transform.lastView;
  const int* port = g_Transform.viewport;
  float wx = x, wy = y;
  if (v[2] > 0 && v[3] > 0 && port[2] > 0 && port[3] > 0) {
    wx = port[0] + (x - v[0]) * port[2] / v[2];
    wy = port[1] + (y - v[1]) * port[3] / v[3];
  }
  return GR_GetPixel(static_cast<int>(std::floor(wx)), static_cast<int>(std::floor(wy)));
}

// The mouse in a view's room coordinates, through its port.
bool ViewMouse(int view, float* x, float* y) {
  RoomDrawSource* source = RoomDraw_Source();
  if (view < 0 || view > 7 || !source || !source->HasRoom()) return false;
  const RoomViewState v = source->View(view);
  if (v.portWidth <= 0 || v.portHeight <= 0) return false;
  *x = v.x + (g_WindowMouse.x - v.portX) * v.width / v.portWidth;
  *y = v.y + (g_WindowMouse.y - v.portY) * v.height / v.portHeight;
  return true;
}
}  // namespace

BI(F_DisplayGetWidth) { Real(result, Primary() ? Primary()->desktopWidth : 0); }
BI(F_DisplayGetHeight) { Real(result, Primary() ? Primary()->desktopHeight : 0); }
BI(F_DisplayGetColourDepth) { Real(result, Primary() ? Primary()->bitsPerPixel : -1); }
BI(F_DisplayGetFrequency) { Real(result, Primary() ? Primary()->refreshRate : -1); }
BI(F_DisplayGetOrientation) { Real(result, 0); }
// Display modes are the desktop's own; a request to change them is refused.
BI(F_DisplaySetRefused) { Real(result, 0); }
BI(F_DisplayTestAll) {
  const int w = Arg_GetInt32(args, 0), h = Arg_GetInt32(args, 1), f = Arg_GetInt32(args, 2), b = Arg_GetInt32(args, 3);
  bool found = false;
  if (const AdapterRecord* a = Primary())
    for (const VideoDisplayMode& m : a->modes)
      if (m.width == w && m.height == h && (f == -1 || m.refreshRate == f) && (b == -1 || m.bitsPerPixel == b))
        found = true;
  Real(result, found ? 1 : 0);
}
BI(F_DisplayReset) {
  GR_D3D_SetMultisampleLevel(Arg_GetInt32(args, 0) & 0xFF);
  GR_D3D_SetVsync(Arg_GetBool(args, 1));
  g_DisplayUpdateRequested = true;
}
BI(F_DisplayMouseGetX) { Real(result, g_WindowMouse.screenX); }
BI(F_DisplayMouseGetY) { Real(result, g_WindowMouse.screenY); }
BI(F_DisplayMouseSet) {
  int cx = 0, cy = 0;
  Video_GetClientPosition(&cx, &cy);
  Window_SetMousePosition(Arg_GetInt32(args, 0) - cx, Arg_GetInt32(args, 1) - cy);
}
BI(F_DrawEnableDrawEvent) { g_RoomDraw.drawEnabled = Arg_GetBool(args, 0); }
BI(F_DisplayGetVertexBufferMethod) { Real(result, g_VertexBufferMethod); }
BI(F_DisplayGetAlternateSync) { Real(result, g_Display.alternateSync ? 1 : 0); }
BI(F_DisplaySetVertexBufferMethod) {
  GraphicsFlush();
  const int method = Arg_GetInt32(args, 0);
  if (method >= 0 && method <= 2) g_VertexBufferMethod = method;
  Real(result, 0);
}
BI(F_DisplaySetAlternateSync) {
  g_Display.alternateSync = Arg_GetBool(args, 0);
  g_DisplayUpdateRequested = true;
  Real(result, 0);
}
BI(F_DisplaySetUiVisibility) { Real(result, 0); }

BI(F_WindowNothing) {}
BI(F_WindowZero) { Real(result, 0); }
BI(F_WindowGetVisible) { Real(result, Video_HasWindow() ? 1 : 0); }
BI(F_WindowSetFullscreen) { Window_SetFullScreen(Arg_GetBool(args, 0)); }
BI(F_WindowGetFullscreen) { Real(result, Window_GetFullScreen() ? 1 : 0); }
BI(F_WindowSetCaption) {
  const char* text = Arg_GetString(args, 0);
  Window_SetCaption(text ? text : "");
}
BI(F_WindowGetCaption) {
  const char* caption = Window_GetCaption();
  ScriptValue_SetString(result, caption ? caption : "");
}
BI(F_WindowSetCursor) { Window_SetCursor(Arg_GetInt32(args, 0)); }
BI(F_WindowGetCursor) { Real(result, Window_GetCursor()); }
BI(F_WindowSetColour) { Window_SetColour(static_cast<uint32_t>(Arg_GetInt32(args, 0))); }
BI(F_WindowGetColour) { Real(result, Window_GetColour()); }
BI(F_WindowSetMinWidth) { Window_SetMinWidth(Arg_GetInt32(args, 0)); }
BI(F_WindowSetMaxWidth) { Window_SetMaxWidth(Arg_GetInt32(args, 0)); }
BI(F_WindowSetMinHeight) { Window_SetMinHeight(Arg_GetInt32(args, 0)); }
BI(F_WindowSetMaxHeight) { Window_SetMaxHeight(Arg_GetInt32(args, 0)); }
BI(F_WindowSetPosition) { Window_SetPosition(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)); }
BI(F_WindowSetSize) { Window_SetSize(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)); }
BI(F_WindowSetRectangle) {
  Window_SetRectangle(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
}
BI(F_WindowCenter) {
  const AdapterRecord* a = Primary();
  if (!a) return;
  int l = 0, t = 0, r = 0, b = 0;
  Video_GetFrameExtents(&l, &t, &r, &b);
  const int outerW = Window_GetClientWidth() + l + r, outerH = Window_GetClientHeight() + t + b;
  Window_SetPosition((a->desktopWidth - outerW) / 2 + l, (a->desktopHeight - outerH) / 2 + t);
}
BI(F_WindowGetX) { Real(result, Window_GetX()); }
BI(F_WindowGetY) { Real(result, Window_GetY()); }
BI(F_WindowGetWidth) { Real(result, Window_GetClientWidth()); }
BI(F_WindowGetHeight) { Real(result, Window_GetClientHeight()); }
BI(F_WindowGetVisibleRects) {
  // One rectangle: the part of the asked area the window covers, then that window's own.
  const double x1 = Arg_GetReal(args, 0), y1 = Arg_GetReal(args, 1), x2 = Arg_GetReal(args, 2), y2 = Arg_GetReal(args, 3);
  const double wx = Window_GetX(), wy = Window_GetY(), ww = Window_GetClientWidth(), wh = Window_GetClientHeight();
  const double l = std::fmax(x1, wx), t = std::fmax(y1, wy), r = std::fmin(x2, wx + ww), b = std::fmin(y2, wy + wh);
  if (r <= l || b <= t) {
    ScriptValue_SetRealArray(result, 0, nullptr);
    return;
  }
  const double values[8] = {l, t, r, b, wx, wy, wx + ww, wy + wh};
  ScriptValue_SetRealArray(result, 8, values);
}
BI(F_WindowMouseGetX) { Real(result, g_WindowMouse.x); }
BI(F_WindowMouseGetY) { Real(result, g_WindowMouse.y); }
BI(F_WindowMouseSet) { Window_SetMousePosition(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)); }
BI(F_WindowViewMouseGetX) {
  float x = 0, y = 0;
  ViewMouse(Arg_GetInt32(args, 0), &x, &y);
  Real(result, x);
}
BI(F_WindowViewMouseGetY) {
  float x = 0, y = 0;
  ViewMouse(Arg_GetInt32(args, 0), &x, &y);
  Real(result, y);
}
BI(F_WindowViewsMouseGetX) {
  float x = static_cast<float>(g_WindowMouse.x), y = 0;
  ViewMouse(0, &x, &y);
  Real(result, x);
}
BI(F_WindowViewsMouseGetY) {
  float x = 0, y = static_cast<float>(g_WindowMouse.y);
  ViewMouse(0, &x, &y);
  Real(result, y);
}

BI(F_ScreenSave) { SaveScreen(Arg_GetString(args, 0), 0, 0, g_Display.backBufferWidth, g_Display.backBufferHeight); }
BI(F_ScreenSavePart) {
  int x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2), w = Arg_GetInt32(args, 3), h = Arg_GetInt32(args, 4);
  const int W = g_Display.backBufferWidth, H = g_Display.backBufferHeight;
  if (x < 0) w += x, x = 0;
  if (y < 0) h += y, y = 0;
  if (w > W - x) w = W - x;
  if (h > H - y) h = H - y;
  if (w <= 0 || h <= 0) return;
  SaveScreen(Arg_GetString(args, 0), x, y, w, h);
}
BI(F_DrawGetPixel) { Real(result, PixelAtRoom(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1)) & 0xFFFFFFu); }
BI(F_DrawGetPixelExt) { Real(result, PixelAtRoom(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1))); }

BI(F_DrawEnableSwfAA) { g_VectorSprites.antialias = Arg_GetBool(args, 0); }
BI(F_DrawSetSwfAALevel) {
  double level = Arg_GetReal(args, 0);
  g_VectorSprites.level = static_cast<float>(level < 0 ? 0 : level > 1 ? 1 : level);
}
BI(F_DrawGetSwfAALevel) { Real(result, g_VectorSprites.level); }

bool g_DisplayUpdateRequested = false;

void RegisterDisplayBuiltins() {
  BuiltinTable_Add("display_get_width", F_DisplayGetWidth, 0, false);
  BuiltinTable_Add("display_get_height", F_DisplayGetHeight, 0, false);
  BuiltinTable_Add("display_get_colordepth", F_DisplayGetColourDepth, 0, false);
  BuiltinTable_Add("display_get_frequency", F_DisplayGetFrequency, 0, false);
  BuiltinTable_Add("display_get_orientation", F_DisplayGetOrientation, 0, false);
  BuiltinTable_Add("display_set_size", F_DisplaySetRefused, 2, true);
  BuiltinTable_Add("display_set_colordepth", F_DisplaySetRefused, 1, true);
  BuiltinTable_Add("display_set_frequency", F_DisplaySetRefused, 1, true);
  BuiltinTable_Add("display_set_all", F_DisplaySetRefused, 4, true);
  BuiltinTable_Add("display_test_all", F_DisplayTestAll, 4, true);
  BuiltinTable_Add("display_reset", F_DisplayReset, 2, true);
  BuiltinTable_Add("display_mouse_get_x", F_DisplayMouseGetX, 0, false);
  BuiltinTable_Add("display_mouse_get_y", F_DisplayMouseGetY, 0, false);
  BuiltinTable_Add("display_mouse_set", F_DisplayMouseSet, 2, false);
  BuiltinTable_Add("draw_enable_drawevent", F_DrawEnableDrawEvent, 1, false);
  BuiltinTable_Add("display_get_windows_vertex_buffer_method", F_DisplayGetVertexBufferMethod, 0, false);
  BuiltinTable_Add("display_get_windows_alternate_sync", F_DisplayGetAlternateSync, 0, false);
  BuiltinTable_Add("display_set_windows_vertex_buffer_method", F_DisplaySetVertexBufferMethod, 1, false);
  BuiltinTable_Add("display_set_windows_alternate_sync", F_DisplaySetAlternateSync, 1, false);
  BuiltinTable_Add("display_set_ui_visibility", F_DisplaySetUiVisibility, 1, false);
}

void RegisterWindowBuiltins() {
  BuiltinTable_Add("window_set_visible", F_WindowNothing, 1, false);
  BuiltinTable_Add("window_get_visible", F_WindowGetVisible, 0, false);
  BuiltinTable_Add("window_set_fullscreen", F_WindowSetFullscreen, 1, false);
  BuiltinTable_Add("window_get_fullscreen", F_WindowGetFullscreen, 0, false);
  BuiltinTable_Add("window_set_showborder", F_WindowNothing, 1, false);
  BuiltinTable_Add("window_get_showborder", F_WindowZero, 0, false);
  BuiltinTable_Add("window_set_showicons", F_WindowNothing, 1, false);
  BuiltinTable_Add("window_get_showicons", F_WindowZero, 0, false);
  BuiltinTable_Add("window_set_stayontop", F_WindowNothing, 1, false);
  BuiltinTable_Add("window_get_stayontop", F_WindowZero, 0, false);
  BuiltinTable_Add("window_set_sizeable", F_WindowNothing, 1, false);
  BuiltinTable_Add("window_get_sizeable", F_WindowZero, 0, false);
  BuiltinTable_Add("window_set_caption", F_WindowSetCaption, 1, false);
  BuiltinTable_Add("window_get_caption", F_WindowGetCaption, 0, false);
  BuiltinTable_Add("window_set_cursor", F_WindowSetCursor, 1, false);
  BuiltinTable_Add("window_get_cursor", F_WindowGetCursor, 0, false);
  BuiltinTable_Add("window_set_color", F_WindowSetColour, 1, false);
  BuiltinTable_Add("window_set_colour", F_WindowSetColour, 1, false);
  BuiltinTable_Add("window_get_color", F_WindowGetColour, 0, false);
  BuiltinTable_Add("window_get_colour", F_WindowGetColour, 0, false);
  BuiltinTable_Add("window_set_min_width", F_WindowSetMinWidth, 1, false);
  BuiltinTable_Add("window_set_max_width", F_WindowSetMaxWidth, 1, false);
  BuiltinTable_Add("window_set_min_height", F_WindowSetMinHeight, 1, false);
  BuiltinTable_Add("window_set_max_height", F_WindowSetMaxHeight, 1, false);
  BuiltinTable_Add("window_set_position", F_WindowSetPosition, 2, false);
  BuiltinTable_Add("window_set_size", F_WindowSetSize, 2, false);
  BuiltinTable_Add("window_set_rectangle", F_WindowSetRectangle, 4, false);
  BuiltinTable_Add("window_center", F_WindowCenter, 0, false);
  BuiltinTable_Add("window_default", F_WindowNothing, 0, false);
  BuiltinTable_Add("window_get_x", F_WindowGetX, 0, false);
  BuiltinTable_Add("window_get_y", F_WindowGetY, 0, false);
  BuiltinTable_Add("window_get_width", F_WindowGetWidth, 0, false);
  BuiltinTable_Add("window_get_height", F_WindowGetHeight, 0, false);
  BuiltinTable_Add("window_get_visible_rects", F_WindowGetVisibleRects, 4, false);
  BuiltinTable_Add("window_mouse_get_x", F_WindowMouseGetX, 0, false);
  BuiltinTable_Add("window_mouse_get_y", F_WindowMouseGetY, 0, false);
  BuiltinTable_Add("window_mouse_set", F_WindowMouseSet, 2, false);
  BuiltinTable_Add("window_view_mouse_get_x", F_WindowViewMouseGetX, 1, false);
  BuiltinTable_Add("window_view_mouse_get_y", F_WindowViewMouseGetY, 1, false);
  BuiltinTable_Add("window_view_mouse_set", F_WindowNothing, 3, false);
  BuiltinTable_Add("window_views_mouse_get_x", F_WindowViewsMouseGetX, 0, false);
  BuiltinTable_Add("window_views_mouse_get_y", F_WindowViewsMouseGetY, 0, false);
  BuiltinTable_Add("window_views_mouse_set", F_WindowNothing, 2, false);
}

void RegisterScreenBuiltins() {
  BuiltinTable_Add("screen_save", F_ScreenSave, 1, false);
  BuiltinTable_Add("screen_save_part", F_ScreenSavePart, 5, false);
  BuiltinTable_Add("draw_getpixel", F_DrawGetPixel, 2, false);
  BuiltinTable_Add("draw_getpixel_ext", F_DrawGetPixelExt, 2, false);
}

void RegisterVectorSpriteBuiltins() {
  BuiltinTable_Add("draw_enable_swf_aa", F_DrawEnableSwfAA, 1, true);
  BuiltinTable_Add("draw_set_swf_aa_level", F_DrawSetSwfAALevel, 1, true);
  BuiltinTable_Add("draw_get_swf_aa_level", F_DrawGetSwfAALevel, 0, true);
}
