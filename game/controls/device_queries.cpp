// Questions about the raw devices: the mouse input pressed in this step (a button or a turn of
// the wheel), the gamepad button pressed in this step, whether a stick is off centre, and the
// reset of the menu's click flags.
#include "game/controls/controls.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"

namespace game {
namespace {

// The gamepad buttons in the order they are scanned; of several pressed in one step the last
// of them wins.
constexpr int kGamepadScanOrder[] = {
    gp_face1, gp_face2, gp_face3, gp_face4, gp_padd,       gp_padu,      gp_padl,       gp_padr,
    gp_select, gp_start, gp_shoulderl, gp_shoulderlb, gp_shoulderr, gp_shoulderrb, gp_stickl, gp_stickr,
};

}  // namespace

GAME_SCRIPT(GetMouseButtonPressed) {
  Value result = -1;
  if (mouse_wheel_up()) {
    result = On(oControls, iv::MouseWheelUp);
    DebugLog("Mouse wheel up detected", result, "MouseWheel");
  } else if (mouse_wheel_down()) {
    result = On(oControls, iv::MouseWheelDown);
    DebugLog("MouseWheelDown detected", result, "MouseWheel");
  } else if (mouse_check_button_pressed(mb_any)) {
    result = Self(bv::mouse_lastbutton);
  }
  return result;
}

GAME_SCRIPT(GetLastGamepadButtonPressed) {
  Value result = -1;
  for (With w(oControls); w.Next();) {
    Self(iv::LastGamepadButtonPressed) = -1;
    if (Self(iv::GamepadCount) > 0)
      for (int button : kGamepadScanOrder) SetGamepadButtonIfPressed(button);
    result = Self(iv::LastGamepadButtonPressed);
  }
  return result;
}

GAME_SCRIPT(SetGamepadButtonIfPressed) {
  Value button = Arg(0);
  if (gamepad_button_check_pressed(Self(iv::Gamepads)[0], button)) {
    DebugLog("LastGamepadButtonPressed", Self(iv::LastGamepadButtonPressed), "LastGamepadButton");
    Self(iv::LastGamepadButtonPressed) = button;
  }
  return {};
}

GAME_SCRIPT(LeftStickMoved) {
  return On(oControls, iv::LeftStickX) != 0 || On(oControls, iv::LeftStickY) != 0;
}

GAME_SCRIPT(RightStickMoved) {
  return On(oControls, iv::RightStickX) != 0 || On(oControls, iv::RightStickY) != 0;
}

GAME_SCRIPT(ResetClickHandledState) {
  On(oMenu, iv::LeftClickHandled) = false;
  On(oMenu, iv::RightClickHandled) = false;
  return {};
}

}  // namespace game
