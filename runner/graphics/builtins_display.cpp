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
  Graphics_SavePng(file, pixels, w, h);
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

static void F_DisplayGetWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, Primary() ? Primary()->desktopWidth : 0); }
static void F_DisplayGetHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, Primary() ? Primary()->desktopHeight : 0); }
static void F_DisplayGetColourDepth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, Primary() ? Primary()->bitsPerPixel : -1); }
static void F_DisplayGetFrequency(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, Primary() ? Primary()->refreshRate : -1); }
static void F_DisplayGetOrientation(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, 0); }
// Display modes are the desktop's own; a request to change them is refused.
static void F_DisplaySetRefused(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, 0); }
static void F_DisplayTestAll(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int w = Arg_GetInt32(args, 0), h = Arg_GetInt32(args, 1), f = Arg_GetInt32(args, 2), b = Arg_GetInt32(args, 3);
  bool found = false;
  if (const AdapterRecord* a = Primary())
    for (const VideoDisplayMode& m : a->modes)
      if (m.width == w && m.height == h && (f == -1 || m.refreshRate == f) && (b == -1 || m.bitsPerPixel == b))
        found = true;
  Real(result, found ? 1 : 0);
}
static void F_DisplayReset(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_D3D_SetMultisampleLevel(Arg_GetInt32(args, 0) & 0xFF);
  GR_D3D_SetVsync(Arg_GetBool(args, 1));
  g_DisplayUpdateRequested = true;
}
static void F_DisplayMouseGetX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, g_WindowMouse.screenX); }
static void F_DisplayMouseGetY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, g_WindowMouse.screenY); }
static void F_DisplayMouseSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int cx = 0, cy = 0;
  Video_GetClientPosition(&cx, &cy);
  Window_SetMousePosition(Arg_GetInt32(args, 0) - cx, Arg_GetInt32(args, 1) - cy);
}
static void F_DrawEnableDrawEvent(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { g_RoomDraw.drawEnabled = Arg_GetBool(args, 0); }
static void F_DisplayGetVertexBufferMethod(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, g_VertexBufferMethod); }
static void F_DisplayGetAlternateSync(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, g_Display.alternateSync ? 1 : 0); }
static void F_DisplaySetVertexBufferMethod(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GraphicsFlush();
  const int method = Arg_GetInt32(args, 0);
  if (method >= 0 && method <= 2) g_VertexBufferMethod = method;
  Real(result, 0);
}
static void F_DisplaySetAlternateSync(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_Display.alternateSync = Arg_GetBool(args, 0);
  g_DisplayUpdateRequested = true;
  Real(result, 0);
}
static void F_DisplaySetUiVisibility(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, 0); }

static void F_WindowNothing(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {}
static void F_WindowZero(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, 0); }
static void F_WindowGetVisible(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, Video_HasWindow() ? 1 : 0); }
static void F_WindowSetFullscreen(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Window_SetFullScreen(Arg_GetBool(args, 0)); }
static void F_WindowGetFullscreen(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, Window_GetFullScreen() ? 1 : 0); }
static void F_WindowSetCaption(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Arg_GetString(args, 0);
  Window_SetCaption(text ? text : "");
}
static void F_WindowGetCaption(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* caption = Window_GetCaption();
  ScriptValue_SetString(result, caption ? caption : "");
}
static void F_WindowSetCursor(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Window_SetCursor(Arg_GetInt32(args, 0)); }
static void F_WindowGetCursor(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, Window_GetCursor()); }
static void F_WindowSetColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Window_SetColour(static_cast<uint32_t>(Arg_GetInt32(args, 0))); }
static void F_WindowGetColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, Window_GetColour()); }
static void F_WindowSetMinWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Window_SetMinWidth(Arg_GetInt32(args, 0)); }
static void F_WindowSetMaxWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Window_SetMaxWidth(Arg_GetInt32(args, 0)); }
static void F_WindowSetMinHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Window_SetMinHeight(Arg_GetInt32(args, 0)); }
static void F_WindowSetMaxHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Window_SetMaxHeight(Arg_GetInt32(args, 0)); }
static void F_WindowSetPosition(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Window_SetPosition(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)); }
static void F_WindowSetSize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Window_SetSize(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)); }
static void F_WindowSetRectangle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Window_SetRectangle(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
}
static void F_WindowCenter(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const AdapterRecord* a = Primary();
  if (!a) return;
  int l = 0, t = 0, r = 0, b = 0;
  Video_GetFrameExtents(&l, &t, &r, &b);
  const int outerW = Window_GetClientWidth() + l + r, outerH = Window_GetClientHeight() + t + b;
  Window_SetPosition((a->desktopWidth - outerW) / 2 + l, (a->desktopHeight - outerH) / 2 + t);
}
static void F_WindowGetX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, Window_GetX()); }
static void F_WindowGetY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, Window_GetY()); }
static void F_WindowGetWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, Window_GetClientWidth()); }
static void F_WindowGetHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, Window_GetClientHeight()); }
static void F_WindowGetVisibleRects(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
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
static void F_WindowMouseGetX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, g_WindowMouse.x); }
static void F_WindowMouseGetY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, g_WindowMouse.y); }
static void F_WindowMouseSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Window_SetMousePosition(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)); }
static void F_WindowViewMouseGetX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float x = 0, y = 0;
  ViewMouse(Arg_GetInt32(args, 0), &x, &y);
  Real(result, x);
}
static void F_WindowViewMouseGetY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float x = 0, y = 0;
  ViewMouse(Arg_GetInt32(args, 0), &x, &y);
  Real(result, y);
}
static void F_WindowViewsMouseGetX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float x = static_cast<float>(g_WindowMouse.x), y = 0;
  ViewMouse(0, &x, &y);
  Real(result, x);
}
static void F_WindowViewsMouseGetY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float x = 0, y = static_cast<float>(g_WindowMouse.y);
  ViewMouse(0, &x, &y);
  Real(result, y);
}

static void F_ScreenSave(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { SaveScreen(Arg_GetString(args, 0), 0, 0, g_Display.backBufferWidth, g_Display.backBufferHeight); }
static void F_ScreenSavePart(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2), w = Arg_GetInt32(args, 3), h = Arg_GetInt32(args, 4);
  const int W = g_Display.backBufferWidth, H = g_Display.backBufferHeight;
  if (x < 0) w += x, x = 0;
  if (y < 0) h += y, y = 0;
  if (w > W - x) w = W - x;
  if (h > H - y) h = H - y;
  if (w <= 0 || h <= 0) return;
  SaveScreen(Arg_GetString(args, 0), x, y, w, h);
}
static void F_DrawGetPixel(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, PixelAtRoom(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1)) & 0xFFFFFFu); }
static void F_DrawGetPixelExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, PixelAtRoom(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1))); }

static void F_DrawEnableSwfAA(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { g_VectorSprites.antialias = Arg_GetBool(args, 0); }
static void F_DrawSetSwfAALevel(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double level = Arg_GetReal(args, 0);
  g_VectorSprites.level = static_cast<float>(level < 0 ? 0 : level > 1 ? 1 : level);
}
static void F_DrawGetSwfAALevel(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { Real(result, g_VectorSprites.level); }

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
