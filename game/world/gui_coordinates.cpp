// The GUI layer against the world: another instance's GUI position, the world point under a GUI
// point, the cursor's two positions each step from the mouse or a game controller, and two hit
// tests on the GUI layer.
#include "game/world/world.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

GAME_SCRIPT(SetGUIxGUIyOf) {
  Value in = Arg(0);
  Value x = On(in, bv::x), y = On(in, bv::y);
  On(in, iv::GUIx) = round(GUIxOfXY(x, y));
  On(in, iv::GUIy) = round(GUIyOfXY(x, y));
  return {};
}

// The inverse divides by the camera's zoom, which agrees with the view's own port-to-view ratio
// whenever the camera has applied its zoom.
GAME_SCRIPT(SetWorldCoordinatesFromGUI) {
  Value centreX = Self(bv::view_wport)[0] / 2, centreY = Self(bv::view_hport)[0] / 2;
  Value distance = point_distance(centreX, centreY, Self(iv::GUIx), Self(iv::GUIy)) / On(oCamera, iv::CurrentZoom);
  Value direction = point_direction(centreX, centreY, Self(iv::GUIx), Self(iv::GUIy)) - Self(bv::view_angle)[0];
  Self(bv::x) = Self(bv::view_xview)[0] + Self(bv::view_wview)[0] / 2 + lengthdir_x(distance, direction);
  Self(bv::y) = Self(bv::view_yview)[0] + Self(bv::view_hview)[0] / 2 + lengthdir_y(distance, direction);
  return {};
}

// The left and top edges lie outside the rectangle, the right and bottom edges inside.
GAME_SCRIPT(CursorWithinGUICoordinates) {
  Value x1 = Arg(0), y1 = Arg(1), x2 = Arg(2), y2 = Arg(3);
  Value guiX = On(oCursor, iv::GUIx), guiY = On(oCursor, iv::GUIy);
  return guiX > min(x1, x2) && guiY > min(y1, y2) && guiX <= max(x1, x2) && guiY <= max(y1, y2);
}

// The raw mouse, whatever a game controller does with the cursor.
GAME_SCRIPT(MouseCloseToGUIXY) {
  return point_distance(On(oControls, iv::MouseGUIx), On(oControls, iv::MouseGUIy), Arg(0), Arg(1)) <= Arg(2);
}

// How far the cursor moves in a menu per step at full deflection of the left stick, in pixels.
static constexpr double kMenuCursorStep = 17;

GAME_SCRIPT(UpdateCursorPosition) {
  for (With w(oCursor); w.Next();) {
    Self(bv::visible) = 1;
    if (!On(oControls, iv::GamepadMode)) {
      Self(bv::x) = Self(bv::mouse_x);
      Self(bv::y) = Self(bv::mouse_y);
      Self(iv::GUIx) = On(oControls, iv::MouseGUIx);
      Self(iv::GUIy) = On(oControls, iv::MouseGUIy);
      continue;
    }
    Value mode = On(oMenu, iv::Mode);
    if (mode.IsString() && mode == "Game") {
      // The right stick points the cursor out from the screen's centre, up to a third of its height.
      Value distance = On(oControls, iv::RightStickDistance);
      if (distance > 0) {
        Value radius = distance * Self(bv::view_hport)[0] / 3;
        Value direction = On(oControls, iv::RightStickDirection);
        Self(iv::GUIx) = Self(bv::view_wport)[0] / 2 + lengthdir_x(radius, direction);
        Self(iv::GUIy) = Self(bv::view_hport)[0] / 2 + lengthdir_y(radius, direction);
        SetWorldCoordinatesFromGUI();
      } else {
        Self(bv::visible) = 0;
      }
      continue;
    }
    // In the menus the left stick moves the cursor, which cannot leave the port.
    Value distance = On(oControls, iv::LeftStickDistance);
    if (distance > 0) {
      Value length = kMenuCursorStep * distance;
      Value direction = On(oControls, iv::LeftStickDirection);
      Self(iv::GUIx) += lengthdir_x(length, direction);
      Self(iv::GUIy) += lengthdir_y(length, direction);
      Self(iv::GUIx) = clamp(Self(iv::GUIx), 0, Self(bv::view_wport)[0]);
      Self(iv::GUIy) = clamp(Self(iv::GUIy), 0, Self(bv::view_hport)[0]);
      DebugLog("Stick moved:", Self(iv::GUIx), Self(iv::GUIy), "GamepadMenu");
    }
  }
  return {};
}

}  // namespace game
