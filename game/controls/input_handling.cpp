// The controls object's refresh at the start of every step: the previous step's answers are
// forgotten (caught inputs stay caught while they are still held or being let go), the mouse is
// read in GUI coordinates, and the rebinding menu's one-step latch moves on.
#include "game/controls/controls.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/startup_scripts.h"

namespace game {

GAME_SCRIPT(HandleInputs) {
  GoThroughActionsList();
  Self(iv::MouseGUIx) = device_mouse_x_to_gui(0);
  Self(iv::MouseGUIy) = device_mouse_y_to_gui(0);
  if (Self(iv::MouseGUIx) != Self(iv::LastMouseX) || Self(iv::MouseGUIy) != Self(iv::LastMouseY)) {
    DebugLog(Self(bv::mouse_x), Self(iv::LastMouseX), Self(bv::mouse_y), Self(iv::LastMouseY), "GamepadMenu");
    Self(iv::MouseMoved) = true;
    Self(iv::GamepadMode) = false;
  } else {
    Self(iv::MouseMoved) = false;
  }
  Self(iv::LastMouseX) = Self(iv::MouseGUIx);
  Self(iv::LastMouseY) = Self(iv::MouseGUIy);
  Self(iv::ConfiguringState) = Self(iv::ConfiguringSignal);
  Self(iv::ConfiguringSignal) = 0;
  Self(iv::GamepadMode) = false;
  return {};
}

GAME_SCRIPT(GoThroughActionsList) {
  for (Value i = 0; i < Self(iv::ControlCount); i += 1) {
    bool caught = Self(iv::ControlsDown)[i] == -2;
    Self(iv::ControlsDown)[i] = -1;
    Self(iv::ControlsPressed)[i] = -1;
    Self(iv::ControlsReleased)[i] = -1;
    if (caught && (ControlDown(i, 1) || ControlReleased(i, 1))) CatchControl(i);
  }
  return {};
}

}  // namespace game
