// Display builtins: thin wrappers over the adapter and display records, the vertex-buffer and
// alternate-sync switches, and the draw-event switch.
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "graphics/builtins_graphics.h"
#include "graphics/builtins_support.h"
#include "graphics/display_device.h"
#include "graphics/display_modes.h"
#include "graphics/frame.h"
#include "graphics/render_core.h"
#include "graphics/room_draw.h"
#include "graphics/window_screen.h"
#include "core/memory_manager.h"
#include "graphics/png_pixels.h"
#include "platform/video/video.h"

// Raised by display_reset and the alternate-sync setter once they have stored their new settings.
// Those two do not touch the device themselves, unlike the mode setters, which reset it at once.
// The flag sits outside the unnamed namespace so that other source files can link to it.
bool g_DisplayUpdateRequested = false;

namespace {

void F_DisplayGetWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, Display_GetWidth());
}
void F_DisplayGetHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, Display_GetHeight());
}
void F_DisplayGetColourDepth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, Display_GetColourDepth());
}
void F_DisplayGetFrequency(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, Display_GetFrequency());
}
// Orientation is a constant 0 here; no display record is consulted.
void F_DisplayGetOrientation(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, 0);
}
// The outcome is stored for the script first, then the device is reset. The reset does not depend
// on that outcome: it also runs when Display_SetSize returned false. The colour-depth, frequency
// and set-all builtins follow the same pattern.
void F_DisplaySetSize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Display_SetSize(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)));
  GR_D3D_ResetDevice();
}
void F_DisplaySetColourDepth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Display_SetColourDepth(Arg_GetInt32(args, 0)));
  GR_D3D_ResetDevice();
}
void F_DisplaySetFrequency(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Display_SetFrequency(Arg_GetInt32(args, 0)));
  GR_D3D_ResetDevice();
}
// Changes everything in one mode call followed by one device reset, where setting size, colour
// depth and frequency separately would reset the device three times.
void F_DisplaySetAll(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Display_SetMode(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                              Arg_GetInt32(args, 3)));
  GR_D3D_ResetDevice();
}
// Takes the same four arguments in the same order as F_DisplaySetAll, so a script can test a mode
// and then set it with identical values. Being a query, it does not reset the device.
void F_DisplayTestAll(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Display_TestMode(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                               Arg_GetInt32(args, 3)));
}
void F_DisplayReset(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The mask keeps the low eight bits, so the level passed on is from 0 to 255: 4 stays 4, 260
  // also becomes 4, and -1 becomes 255.
  GR_D3D_SetMultisampleLevel(Arg_GetInt32(args, 0) & 0xFF);
  GR_D3D_SetVsync(Arg_GetBool(args, 1));
  // Set last, after both settings are stored, so whoever acts on the request finds the new values.
  g_DisplayUpdateRequested = true;
}
// The position is in screen coordinates, the same space that F_DisplayMouseSet takes.
void F_DisplayMouseGetX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, g_WindowMouse.screenX);
}
void F_DisplayMouseGetY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, g_WindowMouse.screenY);
}
// Scripts give a screen position but Window_SetMousePosition wants one relative to the client
// area, so the client area's own position is subtracted. With the client area at (100, 50), a
// request for (300, 200) becomes (200, 150). A target left of or above it gives negative numbers,
// which are passed on.
void F_DisplayMouseSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Zero is the fallback: if the position is not filled in, screen and window coordinates are
  // treated as equal.
  int cx = 0, cy = 0;
  Video_GetClientPosition(&cx, &cy);
  Window_SetMousePosition(Arg_GetInt32(args, 0) - cx, Arg_GetInt32(args, 1) - cy);
}
void F_DrawEnableDrawEvent(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_RoomDraw.drawEnabled = Arg_GetBool(args, 0);
}
void F_DisplayGetVertexBufferMethod(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                    ScriptValue* args) {
  Real(result, g_VertexBufferMethod);
}
void F_DisplayGetAlternateSync(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, g_Display.alternateSync);
}
void F_DisplaySetVertexBufferMethod(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                    ScriptValue* args) {
  // Flushed before the method is read or changed, so that drawing already queued is not carried
  // over into the new method. This happens even if the argument is then ignored.
  GraphicsFlush();
  const int method = Arg_GetInt32(args, 0);
  // Just 0, 1 and 2 are accepted. Anything else leaves the current method in place, and the script
  // still gets 0 back, so it has to call the getter to learn whether the change took.
  if (method >= 0 && method <= 2) g_VertexBufferMethod = method;
  Real(result, 0);
}
// Stores the switch and raises the update request; the getter shows the new value straight away,
// before the request has been acted on.
void F_DisplaySetAlternateSync(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_Display.alternateSync = Arg_GetBool(args, 0);
  g_DisplayUpdateRequested = true;
  Real(result, 0);
}
// Accepts its argument without reading it and returns 0, so scripts that call it still run.
void F_DisplaySetUiVisibility(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, 0);
}

}  // namespace

// Each row gives the script name, the body and the argument count; the count must cover the
// highest index the body reads. The mode setters, the mode test and display_reset pass true as the
// last argument, the others false.
void RegisterDisplayBuiltins() {
  BuiltinTable_Add("display_get_width", F_DisplayGetWidth, 0, false);
  BuiltinTable_Add("display_get_height", F_DisplayGetHeight, 0, false);
  BuiltinTable_Add("display_get_colordepth", F_DisplayGetColourDepth, 0, false);
  BuiltinTable_Add("display_get_frequency", F_DisplayGetFrequency, 0, false);
  BuiltinTable_Add("display_get_orientation", F_DisplayGetOrientation, 0, false);
  BuiltinTable_Add("display_set_size", F_DisplaySetSize, 2, true);
  BuiltinTable_Add("display_set_colordepth", F_DisplaySetColourDepth, 1, true);
  BuiltinTable_Add("display_set_frequency", F_DisplaySetFrequency, 1, true);
  BuiltinTable_Add("display_set_all", F_DisplaySetAll, 4, true);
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
