// Panning, which lets the player look away from what the camera follows and lets the view drift
// back when the pan ends, and the focus requests other code makes: jump to an object, glide to
// an object or a point through oCameraFocus, sweep between two objects through oCameraLerp.
#include "game/camera/camera.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/ui_scripts.h"

namespace game {

// As oCamera, once per step from its step event.
GAME_SCRIPT(CameraPanning) {
  ShowControlTip(On(oControls, iv::Pan), "", !TipCompleted(On(oTips, iv::PanTipIndex)));
  Value lx = 0, ly = 0;  // this step's pan in screen space
  // The screen's x and y axes as room directions.
  Value t = 360 - Self(bv::view_angle)[0];
  Value u = t - 90;
  Value portWidth = Self(bv::view_wport)[0], portHeight = Self(bv::view_hport)[0];
  Value s = portHeight * 0.017;
  if (ControlDown(On(oControls, iv::Pan), MenuModeIs("Inventory", "Liberation")) || int64(Self(iv::AutoPan)) > 0) {
    Value mouseX = On(oControls, iv::MouseGUIx), mouseY = On(oControls, iv::MouseGUIy);
    if (On(oControls, iv::GamepadMode)) {
      Self(iv::PanDirection) = On(oControls, iv::LeftStickDirection);
      Self(iv::PanFactor) = On(oControls, iv::LeftStickDistance);
    } else if (Self(iv::AutoPan)) {
      // Edge panning: strength builds while the mouse is in the margin and fades outside it.
      Value m = portHeight / 20;
      if (mouseX < m || mouseX > portWidth - m || mouseY < m || mouseY > portHeight - m) {
        Self(iv::PanFactor) += 4 * RealSecondsPassed();
        Self(iv::PanDirection) = point_direction(portWidth / 2, portHeight / 2, mouseX, mouseY);
      } else {
        Self(iv::PanFactor) -= 5 * RealSecondsPassed();
      }
      Self(iv::PanFactor) = clamp(Self(iv::PanFactor), 0, 1);
    } else {
      // The pan control held with the mouse: nothing in the dead zone, full strength at half the
      // port's height from the centre.
      Value cx = portWidth / 2, cy = portHeight / 2;
      Self(iv::PanDirection) = point_direction(cx, cy, mouseX, mouseY);
      Self(iv::PanFactor) =
          FractionalProgress(point_distance(cx, cy, mouseX, mouseY), portHeight * 0.2, portHeight / 2, 1);
    }
    Value w = s * Self(iv::PanFactor) / Self(iv::CurrentZoom);  // room units this step
    if (Self(iv::PanFactor) > 0) ProgressTip(On(oTips, iv::PanTipIndex), PerSecond(50));
    lx = lengthdir_x(w, Self(iv::PanDirection));
    ly = lengthdir_y(w, Self(iv::PanDirection));
    Self(iv::PanMode) = 1;
    Self(iv::AutoPan) = 0;
  }
  // Moving ends the pan.
  if (MoveKeyPressed() ||
      (On(oControls, iv::LeftStickDistance) > 0 && On(oControls, iv::GamepadMode) == 1 &&
       !ControlDown(On(oControls, iv::Pan), MenuModeIs("Inventory", "Liberation"))))
    Self(iv::PanMode) = 0;
  Self(iv::xOffset) += lengthdir_x(lx, t);
  Self(iv::yOffset) += lengthdir_y(lx, t);
  Self(iv::xOffset) += lengthdir_x(ly, u);
  Self(iv::yOffset) += lengthdir_y(ly, u);
  DebugLog("PanMode before check", Self(iv::PanMode), "PanMode");
  // Thrusting the pod ends the pan.
  if (ControlDown(On(oControls, iv::Thrust)) && Self(iv::Object) == oPlayerShip) {
    Self(iv::PanMode) = 0;
    DebugLog("Setting panmode to false", "PanMode");
  }
  DebugLog("PanMode", Self(iv::PanMode), "PanMode");
  if (Self(iv::PanMode) == 0) ResetCameraOffsets();
  return {};
}

// As oCamera: one step of the offset's return, 7 of its length per real second, never past zero.
GAME_SCRIPT(ResetCameraOffsets) {
  Self(iv::PanFactor) = 0;
  Value d = point_distance(0, 0, Self(iv::xOffset), Self(iv::yOffset));
  Value step = min(d, d * RealSecondsPassed() * 7);
  Value direction = point_direction(Self(iv::xOffset), Self(iv::yOffset), 0, 0);
  Self(iv::xOffset) += lengthdir_x(step, direction);
  Self(iv::yOffset) += lengthdir_y(step, direction);
  return {};
}

GAME_SCRIPT(ResetCameraPan) {
  On(oCamera, iv::PanMode) = 0;
  On(oCamera, iv::AutoPan) = 0;
  return {};
}

// Centres the view on the target while the camera keeps following its object.
GAME_SCRIPT(PanTo) {
  Value target = Arg(0);
  for (With w(oCamera); w.Next();) {
    Self(iv::PanMode) = 1;
    Self(iv::xOffset) = On(target, bv::x) - On(Self(iv::Object), bv::x);
    Self(iv::yOffset) = On(target, bv::y) - On(Self(iv::Object), bv::y);
  }
  return {};
}

GAME_SCRIPT(CameraJumpToObject) {
  Value target = Arg(0);
  On(oCamera, iv::Object) = target;
  On(oCamera, bv::x) = On(target, bv::x);
  On(oCamera, bv::y) = On(target, bv::y);
  return {};
}

// A glide already under way towards oCameraFocus keeps its target: only a camera that follows
// something else is handed to the focus object.
GAME_SCRIPT(CameraPanToObject) {
  Value target = Arg(0), acceleration = Arg(1);
  if (On(oCamera, iv::Object) == oCameraFocus) return {};
  On(oCameraFocus, iv::Object) = target;
  On(oCameraFocus, iv::Acceleration) = acceleration;
  On(oCameraFocus, bv::x) = On(oCamera, bv::x);
  On(oCameraFocus, bv::y) = On(oCamera, bv::y);
  On(oCamera, iv::Object) = oCameraFocus;
  On(oCameraFocus, iv::ObjectPanningSpeed) = 0;
  return {};
}

// A new point retargets a glide under way without resetting its speed.
GAME_SCRIPT(CameraPanToXY) {
  Value x = Arg(0), y = Arg(1), acceleration = Arg(2);
  DebugLog("Panning camera to", x, y, "PanningBug");
  if (On(oCamera, iv::Object) != oCameraFocus) {
    On(oCameraFocus, bv::x) = On(oCamera, bv::x);
    On(oCameraFocus, bv::y) = On(oCamera, bv::y);
    On(oCameraFocus, iv::ObjectPanningSpeed) = 0;
  }
  On(oCameraFocus, iv::Object) = oNoone;
  On(oCameraFocus, iv::FocusX) = x;
  On(oCameraFocus, iv::FocusY) = y;
  On(oCameraFocus, iv::Acceleration) = acceleration;
  On(oCamera, iv::Object) = oCameraFocus;
  return {};
}

GAME_SCRIPT(CameraLerpBetweenObjects) {
  Value source = Arg(0), destination = Arg(1), seconds = Arg(2);
  for (With w(oCameraLerp); w.Next();) instance_destroy();
  Value lerp = instance_create(0, 0, oCameraLerp);
  On(lerp, iv::SourceObject) = source;
  On(lerp, iv::DestinationObject) = destination;
  On(lerp, iv::SecondsToLerp) = seconds;
  On(lerp, bv::x) = On(source, bv::x);
  On(lerp, bv::y) = On(source, bv::y);
  On(oCamera, iv::Object) = lerp;
  return {};
}

// Kept for its callers; centring on the cursor is no longer done.
GAME_SCRIPT(CenterCameraOnCursor) { return {}; }

}  // namespace game
