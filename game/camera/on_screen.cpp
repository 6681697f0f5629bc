// Whether something is on the screen or near it: the near-screen tests compare room positions
// with the camera's and the view's size and are generous; the on-screen tests place the instance
// on the GUI layer and compare with the screen, optionally widened by a radius. All comparisons
// are strict.
#include "game/camera/camera.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// Within one view width of the view's centre on both axes (the vertical one too). An instance
// that does not exist is nowhere near.
GAME_SCRIPT(IsAnywhereNearScreen) {
  Value instance = Arg(0);
  if (!Exists(instance)) return false;
  Value dx = abs(On(instance, bv::x) - On(oCamera, bv::x));
  Value dy = abs(On(instance, bv::y) - On(oCamera, bv::y));
  Value width = Self(bv::view_wview)[0];
  return dx < width && dy < width;
}

// Each instance decides afresh, so with several the last examined decides; with none, false.
GAME_SCRIPT(IsAnywhereNearScreenWithRadius) {
  Value result = false;
  for (With w(Arg(0)); w.Next();) {
    Value radius = Self(iv::Radius);
    result = abs(Self(bv::x) - On(oCamera, bv::x)) < radius + Self(bv::view_wview)[0] &&
             abs(Self(bv::y) - On(oCamera, bv::y)) < radius + Self(bv::view_hview)[0];
  }
  return result;
}

GAME_SCRIPT(IsOnScreen) {
  Value result = false;
  for (With w(Arg(0)); w.Next();) {
    SetGUIxGUIy();
    Value guiX = Self(iv::GUIx), guiY = Self(iv::GUIy);
    if (0 < guiX && guiX < Self(bv::view_wport)[0] && 0 < guiY && guiY < Self(bv::view_hport)[0]) result = true;
  }
  return result;
}

GAME_SCRIPT(IsOnScreenWithRadius) {
  Value target = Arg(0);
  Value radius = On(target, iv::Radius);
  if (ArgCount() == 2) radius = Arg(1);
  Value result = false;
  for (With w(target); w.Next();) {
    SetGUIxGUIy();
    Value m = radius * On(oCamera, iv::CurrentZoom);  // the radius in pixels
    Value guiX = Self(iv::GUIx), guiY = Self(iv::GUIy);
    if (-m < guiX && guiX < Global(gv::ScreenWidth) + m && -m < guiY && guiY < Global(gv::ScreenHeight) + m)
      result = true;
  }
  return result;
}

}  // namespace game
