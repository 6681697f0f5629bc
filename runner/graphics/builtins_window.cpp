// Window builtins: thin wrappers over the window layer, and the mouse in window, screen and
// view coordinates.
#include <cmath>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "graphics/builtins_graphics.h"
#include "graphics/builtins_support.h"
#include "graphics/display_device.h"
#include "graphics/room_draw_source.h"
#include "room/window_mouse_room.h"
#include "graphics/window_screen.h"
#include "platform/video/video.h"

// Answers the window_* script calls by passing them to the window layer and by reading the mouse
// position held in this shared state. Settings go straight through, while centring, visible
// rectangles and view mouse positions are worked out here. The view functions all use ViewMouse,
// which needs a room and a view with a port of positive size. RegisterWindowBuiltins installs the
// room mapping of the mouse and then adds every name to the builtin table, including some that do
// nothing.
WindowMouseState g_WindowMouse;

namespace {

// The mouse in a view's room coordinates, through its port.
bool ViewMouse(int view, float* x, float* y) {
  RoomDrawSource* source = RoomDraw_Source();
  // View numbers run from 0 to 7. On any failure x and y are left untouched, so the values the
  // caller put there become the answer.
  if (view < 0 || view > 7 || !source || !source->HasRoom()) return false;
  const RoomViewState v = source->View(view);
  // The port size is a divisor below, so a port with no width or height must stop here. The
  // mouse's distance into the port is scaled to the view: with a port at 100 of width 400, a view
  // at 1000 of width 800 and the mouse at 300, x is 1000 + 200 * 800 / 400 = 1400.
  if (v.portWidth <= 0 || v.portHeight <= 0) return false;
  *x = v.x + (g_WindowMouse.x - v.portX) * v.width / v.portWidth;
  *y = v.y + (g_WindowMouse.y - v.portY) * v.height / v.portHeight;
  return true;
}

// Body for builtins that are accepted but have no effect. It reads no arguments and leaves result
// as it was.
void F_WindowNothing(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {}
// Gives 0 for the settings whose setters are F_WindowNothing, so the answer is the same whatever
// the script set before.
void F_WindowZero(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, 0);
}
// Visible here means that a window exists. window_set_visible has no effect on the answer.
void F_WindowGetVisible(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Video_HasWindow());
}
void F_WindowSetFullscreen(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Window_SetFullScreen(Arg_GetBool(args, 0));
}
void F_WindowGetFullscreen(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Window_GetFullScreen());
}
void F_WindowSetCaption(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Arg_GetString(args, 0);
  // A null string is replaced by an empty one, so the window layer gets a real pointer.
  Window_SetCaption(text ? text : "");
}
void F_WindowGetCaption(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* caption = Window_GetCaption();
  // The same guard in the other direction: without a caption the script gets an empty string.
  ScriptValue_SetString(result, caption ? caption : "");
}
void F_WindowSetCursor(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Window_SetCursor(Arg_GetInt32(args, 0));
}
void F_WindowGetCursor(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, Window_GetCursor());
}
void F_WindowSetColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The argument is read as signed and then reinterpreted, so -1 becomes 0xFFFFFFFF.
  Window_SetColour(static_cast<uint32_t>(Arg_GetInt32(args, 0)));
}
void F_WindowGetColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, Window_GetColour());
}
void F_WindowSetMinWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Window_SetMinWidth(Arg_GetInt32(args, 0));
}
void F_WindowSetMaxWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Window_SetMaxWidth(Arg_GetInt32(args, 0));
}
void F_WindowSetMinHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Window_SetMinHeight(Arg_GetInt32(args, 0));
}
void F_WindowSetMaxHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Window_SetMaxHeight(Arg_GetInt32(args, 0));
}
void F_WindowSetPosition(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Window_SetPosition(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
void F_WindowSetSize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Window_SetSize(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
void F_WindowSetRectangle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Window_SetRectangle(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
}
// Centres the window with its frame on the primary adapter's desktop. It does nothing when there
// is no adapter record.
void F_WindowCenter(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const AdapterRecord* a = GR_D3D_PrimaryAdapter();
  if (!a) return;
  int l = 0, t = 0, r = 0, b = 0;
  Video_GetFrameExtents(&l, &t, &r, &b);
  // The frame's sides are added to the client size, so the visible whole is centred and not just
  // the inside.
  const int outerW = Window_GetClientWidth() + l + r, outerH = Window_GetClientHeight() + t + b;
  // Adding l and t moves from the frame's corner to the client area's corner. On a 1920 wide
  // desktop, a 640 wide client with 8 on each side is 656 in all: (1920 - 656) / 2 = 632, plus 8
  // gives 640.
  Window_SetPosition((a->desktopWidth - outerW) / 2 + l, (a->desktopHeight - outerH) / 2 + t);
}
void F_WindowGetX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, Window_GetX());
}
void F_WindowGetY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, Window_GetY());
}
// Gives the client area's size, without the frame that window_center adds for itself.
void F_WindowGetWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, Window_GetClientWidth());
}
void F_WindowGetHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, Window_GetClientHeight());
}
void F_WindowGetVisibleRects(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // One rectangle: the part of the asked area the window covers, then that window's own.
  const double x1 = Arg_GetReal(args, 0), y1 = Arg_GetReal(args, 1), x2 = Arg_GetReal(args, 2),
               y2 = Arg_GetReal(args, 3);
  const double wx = Window_GetX(), wy = Window_GetY(), ww = Window_GetClientWidth(), wh = Window_GetClientHeight();
  // The overlap takes the larger of the left and top edges and the smaller of the right and bottom
  // ones. For a 640 by 480 window at 100, 50 and an asked area of 0, 0 to 400, 300, it is 100, 50
  // to 400, 300.
  const double l = std::fmax(x1, wx), t = std::fmax(y1, wy), r = std::fmin(x2, wx + ww), b = std::fmin(y2, wy + wh);
  // Areas that only touch at an edge count as no overlap, and the script gets an empty array.
  if (r <= l || b <= t) {
    ScriptValue_SetRealArray(result, 0, nullptr);
    return;
  }
  // Each rectangle is given as left, top, right, bottom, so the window's own half holds its far
  // edges and not its width and height.
  const double values[8] = {l, t, r, b, wx, wy, wx + ww, wy + wh};
  ScriptValue_SetRealArray(result, 8, values);
}
void F_WindowMouseGetX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, g_WindowMouse.x);
}
void F_WindowMouseGetY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, g_WindowMouse.y);
}
void F_WindowMouseSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Window_SetMousePosition(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
// Answers 0 when the view cannot be used, because x keeps its starting value. The return value of
// ViewMouse is not needed for that.
void F_WindowViewMouseGetX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float x = 0, y = 0;
  ViewMouse(Arg_GetInt32(args, 0), &x, &y);
  Real(result, x);
}
void F_WindowViewMouseGetY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float x = 0, y = 0;
  ViewMouse(Arg_GetInt32(args, 0), &x, &y);
  Real(result, y);
}
// Uses view 0 only. If that view cannot be used, the answer is the mouse in window coordinates,
// not 0 as in the function for a chosen view.
void F_WindowViewsMouseGetX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float x = static_cast<float>(g_WindowMouse.x), y = 0;
  ViewMouse(0, &x, &y);
  Real(result, x);
}
// Here y holds the window coordinate to fall back on, while x is only a place for ViewMouse to
// write.
void F_WindowViewsMouseGetY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float x = 0, y = static_cast<float>(g_WindowMouse.y);
  ViewMouse(0, &x, &y);
  Real(result, y);
}

}  // namespace

void RegisterWindowBuiltins() {
  // mouse_x and mouse_y read the mouse through the room's views from now on.
  Window_InstallMouseRoomMapping();
  // The names bound to F_WindowNothing and F_WindowZero stay in the table so that scripts calling
  // them still find a builtin.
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
  // The color and colour spellings share one body, for the setter and for the getter.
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
  // Setting the mouse through a view has no effect, here and in window_views_mouse_set. Only
  // window_mouse_set moves it.
  BuiltinTable_Add("window_view_mouse_set", F_WindowNothing, 3, false);
  BuiltinTable_Add("window_views_mouse_get_x", F_WindowViewsMouseGetX, 0, false);
  BuiltinTable_Add("window_views_mouse_get_y", F_WindowViewsMouseGetY, 0, false);
  BuiltinTable_Add("window_views_mouse_set", F_WindowNothing, 2, false);
}
