// The game's own resolution follows the window: its size, two thirds of it in windows 1600
// pixels high or more, half from 2000. It is the size of view 0's port, the application surface
// and the GUI layer. The camera checks the window ten times a second; full screen follows the
// player's option.
#include "game/camera/camera.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/startup_scripts.h"

namespace game {

// The window's height alone decides the scale of both sides.
static Value DesiredGameSize(const Value& side) {
  Value height = window_get_height();
  if (height >= 2000) return floor(side / 2);
  if (height >= 1600) return floor(side / 1.5);
  return side;
}

GAME_SCRIPT(GetDesiredGameWidth) { return DesiredGameSize(window_get_width()); }

GAME_SCRIPT(GetDesiredGameHeight) { return DesiredGameSize(window_get_height()); }

// The view's size is provisional: the camera's next zoom step sets it from the zoom.
GAME_SCRIPT(SetRes) {
  Value width = Arg(0), height = Arg(1);
  Global(gv::GameWidth) = width;
  Global(gv::GameHeight) = height;
  Global(gv::ScreenWidth) = Global(gv::GameWidth);
  Global(gv::ScreenHeight) = Global(gv::GameHeight);
  DebugLog("Set resolution:", width, "x", height, "Resolution");
  Self(bv::view_wport)[0] = Global(gv::GameWidth);
  Self(bv::view_hport)[0] = Global(gv::GameHeight);
  Self(bv::view_wview)[0] = Global(gv::GameWidth);
  Self(bv::view_hview)[0] = Global(gv::GameHeight);
  surface_resize(Self(bv::application_surface), Global(gv::GameWidth), Global(gv::GameHeight));
  display_set_gui_size(Global(gv::GameWidth), Global(gv::GameHeight));
  return {};
}

// A window reported without width or height changes nothing.
GAME_SCRIPT(HandleWindowResized) {
  Value width = GetDesiredGameWidth(), height = GetDesiredGameHeight();
  bool changed = width != Global(gv::GameWidth) || height != Global(gv::GameHeight);
  if (!changed || !(width > 0) || !(height > 0)) return {};
  DebugLog("ResizingWindow (", Global(gv::GameWidth), "x", Global(gv::GameHeight), ") -> (", width, "x", height, ")",
           "ResIssues");
  SetRes(width, height);
  return {};
}

GAME_SCRIPT(UpdateFullscreen) {
  bool wanted = Global(gv::WindowedMode) == 0;
  bool fullScreen = Truth(window_get_fullscreen());
  if (fullScreen != wanted) window_set_fullscreen(wanted);
  HandleWindowResized();
  return {};
}

}  // namespace game
