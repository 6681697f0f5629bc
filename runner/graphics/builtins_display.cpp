// Display builtins: thin wrappers over the adapter and display records, the vertex-buffer and
// alternate-sync switches, and the draw-event switch.
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "graphics/builtins_graphics.h"
#include "graphics/builtins_support.h"
#include "graphics/display_device.h"
#include "graphics/render_core.h"
#include "graphics/room_draw.h"
#include "graphics/window_screen.h"
#include "core/memory_manager.h"
#include "graphics/png_pixels.h"
#include "platform/video/video.h"

bool g_DisplayUpdateRequested = false;

static void F_DisplayGetWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const AdapterRecord* a = GR_D3D_PrimaryAdapter();
  Real(result, a ? a->desktopWidth : 0);
}
static void F_DisplayGetHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const AdapterRecord* a = GR_D3D_PrimaryAdapter();
  Real(result, a ? a->desktopHeight : 0);
}
static void F_DisplayGetColourDepth(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                    ScriptValue* args) {
  const AdapterRecord* a = GR_D3D_PrimaryAdapter();
  Real(result, a ? a->bitsPerPixel : -1);
}
static void F_DisplayGetFrequency(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                  ScriptValue* args) {
  const AdapterRecord* a = GR_D3D_PrimaryAdapter();
  Real(result, a ? a->refreshRate : -1);
}
static void F_DisplayGetOrientation(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                    ScriptValue* args) {
  Real(result, 0);
}
// Display modes are the desktop's own; a request to change them is refused.
static void F_DisplaySetRefused(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, 0);
}
static void F_DisplayTestAll(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int w = Arg_GetInt32(args, 0), h = Arg_GetInt32(args, 1), f = Arg_GetInt32(args, 2), b = Arg_GetInt32(args, 3);
  bool found = false;
  if (const AdapterRecord* a = GR_D3D_PrimaryAdapter())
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
static void F_DisplayMouseGetX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, g_WindowMouse.screenX);
}
static void F_DisplayMouseGetY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, g_WindowMouse.screenY);
}
static void F_DisplayMouseSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int cx = 0, cy = 0;
  Video_GetClientPosition(&cx, &cy);
  Window_SetMousePosition(Arg_GetInt32(args, 0) - cx, Arg_GetInt32(args, 1) - cy);
}
static void F_DrawEnableDrawEvent(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                  ScriptValue* args) {
  g_RoomDraw.drawEnabled = Arg_GetBool(args, 0);
}
static void F_DisplayGetVertexBufferMethod(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                           ScriptValue* args) {
  Real(result, g_VertexBufferMethod);
}
static void F_DisplayGetAlternateSync(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                      ScriptValue* args) {
  Real(result, g_Display.alternateSync ? 1 : 0);
}
static void F_DisplaySetVertexBufferMethod(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                           ScriptValue* args) {
  GraphicsFlush();
  const int method = Arg_GetInt32(args, 0);
  if (method >= 0 && method <= 2) g_VertexBufferMethod = method;
  Real(result, 0);
}
static void F_DisplaySetAlternateSync(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                      ScriptValue* args) {
  g_Display.alternateSync = Arg_GetBool(args, 0);
  g_DisplayUpdateRequested = true;
  Real(result, 0);
}
static void F_DisplaySetUiVisibility(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                     ScriptValue* args) {
  Real(result, 0);
}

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
