// Keyboard, mouse and joystick builtins: the current input state of the step, and a few direct
// questions to the system.
#include "input/builtins_input.h"

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/timing.h"
#include "gamedata/game_data.h"
#include "input/input_state.h"
#include "input/joystick.h"
#include "platform/gamepad/gamepad.h"
#include "platform/input/input.h"

namespace {

// 0: no key of 0..255 has the flag, 1: some key has it, 2..255: that key's flag.
template <bool (*Check)(int32_t)>
bool KeyCheck(int32_t key) {
  // Codes 0 and 1 are questions about the whole keyboard here, so the flags of those two codes
  // can't be asked for singly, though the scan includes them.
  if (key == 0 || key == 1) {
    bool any = false;
    // Stops at the first key that has the flag, since one is enough to settle both questions.
    for (int k = 0; k < INPUT_KEY_COUNT && !any; ++k) any = Check(k);
    return key == 1 ? any : !any;
  }
  // The range test runs first, so Check isn't called with a negative code or one past the table;
  // such codes answer false.
  return key >= 2 && key < INPUT_KEY_COUNT && Check(key);
}

// 1..3: that button's flag; 0: none of them; -1: any of them.
template <bool (*Check)(int32_t, int32_t)>
bool ButtonCheck(int32_t button) {
  if (button == 0 || button == -1) {
    const bool any = Check(1, 0) || Check(2, 0) || Check(3, 0);
    return button == -1 ? any : !any;
  }
  // Other numbers go on unchanged, without a range test here, so an input function used as Check
  // has to cope with any button number.
  return Check(button, 0);
}

void F_KeyboardCheck(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The flag to test is a template argument, so the pressed and released variants below share the
  // same handling of keys 0 and 1.
  ScriptValue_SetBool(result, KeyCheck<Input_KeyDown>(Arg_GetInt32(args, 0)));
}
void F_KeyboardCheckPressed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, KeyCheck<Input_KeyPressed>(Arg_GetInt32(args, 0)));
}
void F_KeyboardCheckReleased(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, KeyCheck<Input_KeyReleased>(Arg_GetInt32(args, 0)));
}
void F_KeyboardCheckDirect(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Asks the window layer at the moment of the call instead of using the step's flags. It bypasses
  // KeyCheck, so 0 and 1 have no special meaning here.
  ScriptValue_SetBool(result, WindowInput_KeyDownNow(Arg_GetInt32(args, 0)));
}
void F_KeyboardGetNumlock(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, WindowInput_NumLockOn());
}
void F_KeyboardSetNumlock(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const bool on = Arg_GetBool(args, 0);
  // The current state is compared first, so asking for the state the lock already has changes
  // nothing.
  if (on != WindowInput_NumLockOn()) WindowInput_SetNumLock(on);
}
// A synthesised key reaches the game as a real one would, through the window's input.
void F_KeyboardKeyPress(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Without a sink there is nobody to deliver to, and the call does nothing.
  if (const InputSink* sink = WindowInput_Sink()) sink->keyDown(Arg_GetInt32(args, 0), false);
}
void F_KeyboardKeyRelease(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (const InputSink* sink = WindowInput_Sink()) sink->keyUp(Arg_GetInt32(args, 0));
}
void F_KeyboardSetMap(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Input_SetKeyMap(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
void F_KeyboardGetMap(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Input_GetKeyMap(Arg_GetInt32(args, 0)));
}
void F_KeyboardUnsetMap(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Resets the whole map, not one key; a single mapping is changed through keyboard_set_map.
  Input_ResetKeyMap();
}
void F_KeyboardClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Messages already waiting are taken in before the clear. In the other order a waiting key press
  // would arrive afterwards and set the key again.
  Input_PumpMessages();
  Input_ClearKey(Arg_GetInt32(args, 0));
}
void F_IoClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Pumps before clearing for the same reason as keyboard_clear, here for all input at once.
  Input_PumpMessages();
  Input_Clear();
}
void F_IoHandle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Input_PumpMessages();
}
void F_KeyboardWait(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The last key is reset before the first pump, so a press taken in by that pump counts.
  // Resetting it after the pump would throw the press away and keep the script waiting.
  Input_SetLastKey(0);
  Input_PumpMessages();
  // The test reads the pending state, which the pump fills, because the step can't move on while
  // this call blocks. There is no time limit.
  while (g_Input.pendingKeyboard.lastKey == 0) {
    // Sleeps 50 ms between looks, about twenty a second, so the wait doesn't keep a processor
    // busy; a key may be noticed up to about that much late.
    Timing_SleepMicroseconds(50000);
    Input_PumpMessages();
  }
}

void F_MouseCheckButton(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, ButtonCheck<Input_MouseButtonDown>(Arg_GetInt32(args, 0)));
}
void F_MouseCheckButtonPressed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, ButtonCheck<Input_MouseButtonPressed>(Arg_GetInt32(args, 0)));
}
void F_MouseCheckButtonReleased(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, ButtonCheck<Input_MouseButtonReleased>(Arg_GetInt32(args, 0)));
}
void F_MouseWheelUp(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Input_MouseWheelUp(0));
}
void F_MouseWheelDown(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Input_MouseWheelDown(0));
}
void F_MouseClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Input_PumpMessages();
  const int32_t button = Arg_GetInt32(args, 0);
  // As in ButtonCheck, -1 stands for buttons 1 to 3. Button 0 has no such meaning here and is
  // passed on like any other number.
  if (button == -1) {
    for (int32_t b = 1; b <= 3; ++b) Input_ClearMouseButton(b, 0);
  } else {
    Input_ClearMouseButton(button, 0);
  }
}
void F_MouseWait(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Input_SetLastMouseButton(0, 0);
  // The loop below tests this pending field, so it is zeroed directly as well; an old button left
  // in it would end the wait at once.
  g_Input.pendingMouse.lastButton = 0;
  Input_PumpMessages();
  while (g_Input.pendingMouse.lastButton == 0) {
    Timing_SleepMicroseconds(50000);
    Input_PumpMessages();
  }
}
bool g_DoubleClickEnabled = false;  // kept; nothing on this platform reads it
void F_DeviceMouseDbclickEnable(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_DoubleClickEnabled = Arg_GetBool(args, 0);
}

// Joysticks of the old interface.
void F_JoystickExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LegacyJoystickState s;
  // A joystick exists when its state can be read; the state itself is thrown away.
  ScriptValue_SetBool(result, Joystick_GetState(Arg_GetInt32(args, 0), &s));
}
void F_JoystickName(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LegacyJoystickCaps caps;
  // The struct is a local without values set here, so its fields are used only once the call has
  // succeeded. The axis, button and hat queries keep to the same rule.
  ScriptValue_SetString(result, Joystick_GetCaps(Arg_GetInt32(args, 0), &caps) ? caps.name : "");
}
void F_JoystickAxes(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LegacyJoystickCaps caps;
  ScriptValue_SetReal(result, Joystick_GetCaps(Arg_GetInt32(args, 0), &caps) ? caps.axes : 0);
}
void F_JoystickButtons(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LegacyJoystickCaps caps;
  ScriptValue_SetReal(result, Joystick_GetCaps(Arg_GetInt32(args, 0), &caps) ? caps.buttons : 0);
}
void F_JoystickHasPov(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LegacyJoystickCaps caps;
  ScriptValue_SetBool(result, Joystick_GetCaps(Arg_GetInt32(args, 0), &caps) && caps.hasPov);
}
void F_JoystickCheckButton(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LegacyJoystickState s;
  const int32_t n = Arg_GetInt32(args, 1);
  // The order of the tests matters: the range keeps the shift between 0 and 31, and the bits are
  // read only after the state call succeeds. Button 3 with buttons equal to 4 gives (4 >> 2) & 1,
  // which is true.
  ScriptValue_SetBool(result,
                      n >= 1 && n <= 32 && Joystick_GetState(Arg_GetInt32(args, 0), &s) && (s.buttons >> (n - 1)) & 1);
}

// The axis field is a template argument, so one body serves the six position builtins.
template <uint32_t LegacyJoystickState::*Axis>
void F_JoystickPos(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LegacyJoystickState s;
  // Maps the raw reading to about -1 to 1: 0 gives -1, 32767 gives 0 and 65534 gives 1. The very
  // top, 65535, lands a hair above 1. An unreadable joystick gives 0, the same as a centred axis.
  ScriptValue_SetReal(result, Joystick_GetState(Arg_GetInt32(args, 0), &s) ? s.*Axis / 32767.0 - 1.0 : 0.0);
}
void F_JoystickPov(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LegacyJoystickState s;
  // The reading is in hundredths: 9000 gives 90, and 36000 gives 360, which is still accepted.
  // Negative readings and larger ones, such as 65535 (655 after the division), give -1, as does a
  // failed call. The state call stands first because the other tests use what it fills in.
  if (!Joystick_GetState(Arg_GetInt32(args, 0), &s) || s.pov < 0 || s.pov / 100 > 360) {
    ScriptValue_SetReal(result, -1);
    return;
  }
  ScriptValue_SetReal(result, s.pov / 100);
}
void F_JoystickDirection(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LegacyJoystickState s;
  // When the state can't be read the answer is 101, without asking Joystick_Direction.
  ScriptValue_SetReal(result, Joystick_GetState(Arg_GetInt32(args, 0), &s) ? Joystick_Direction(s.x, s.y) : 101);
}
// Leaves the result as it was on entry, which is also what a script gets from gpio_get.
// Registering it lets scripts that name these functions find them.
void F_NoEffect(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {}

}  // namespace

// None of the functions checks argc, so the count given here must cover the highest argument each
// one reads.
void RegisterInputBuiltins() {
  BuiltinTable_Add("keyboard_check", F_KeyboardCheck, 1, false);
  BuiltinTable_Add("keyboard_check_pressed", F_KeyboardCheckPressed, 1, false);
  BuiltinTable_Add("keyboard_check_released", F_KeyboardCheckReleased, 1, false);
  BuiltinTable_Add("keyboard_check_direct", F_KeyboardCheckDirect, 1, false);
  BuiltinTable_Add("keyboard_get_numlock", F_KeyboardGetNumlock, 0, false);
  BuiltinTable_Add("keyboard_set_numlock", F_KeyboardSetNumlock, 1, false);
  BuiltinTable_Add("keyboard_key_press", F_KeyboardKeyPress, 1, false);
  BuiltinTable_Add("keyboard_key_release", F_KeyboardKeyRelease, 1, false);
  BuiltinTable_Add("keyboard_set_map", F_KeyboardSetMap, 2, false);
  BuiltinTable_Add("keyboard_get_map", F_KeyboardGetMap, 1, false);
  BuiltinTable_Add("keyboard_unset_map", F_KeyboardUnsetMap, 0, false);
  BuiltinTable_Add("keyboard_clear", F_KeyboardClear, 1, false);
  BuiltinTable_Add("io_clear", F_IoClear, 0, false);
  BuiltinTable_Add("io_handle", F_IoHandle, 0, false);
  BuiltinTable_Add("keyboard_wait", F_KeyboardWait, 0, false);
  BuiltinTable_Add("mouse_check_button", F_MouseCheckButton, 1, false);
  BuiltinTable_Add("mouse_check_button_pressed", F_MouseCheckButtonPressed, 1, false);
  BuiltinTable_Add("mouse_check_button_released", F_MouseCheckButtonReleased, 1, false);
  BuiltinTable_Add("mouse_wheel_up", F_MouseWheelUp, 0, false);
  BuiltinTable_Add("mouse_wheel_down", F_MouseWheelDown, 0, false);
  BuiltinTable_Add("mouse_clear", F_MouseClear, 1, false);
  BuiltinTable_Add("mouse_wait", F_MouseWait, 0, false);
  BuiltinTable_Add("device_mouse_dbclick_enable", F_DeviceMouseDbclickEnable, 1, false);
  // The format flag is read once, here, so the game data's format has to be known before this
  // runs. For new-format data the fourteen joystick calls are skipped, and the six registrations
  // after them move up by as many places.
  if (!g_GameData.newFormat) {
    BuiltinTable_Add("joystick_exists", F_JoystickExists, 1, false);
    BuiltinTable_Add("joystick_name", F_JoystickName, 1, false);
    BuiltinTable_Add("joystick_axes", F_JoystickAxes, 1, false);
    BuiltinTable_Add("joystick_buttons", F_JoystickButtons, 1, false);
    BuiltinTable_Add("joystick_has_pov", F_JoystickHasPov, 1, false);
    BuiltinTable_Add("joystick_check_button", F_JoystickCheckButton, 2, false);
    BuiltinTable_Add("joystick_xpos", F_JoystickPos<&LegacyJoystickState::x>, 1, false);
    BuiltinTable_Add("joystick_ypos", F_JoystickPos<&LegacyJoystickState::y>, 1, false);
    BuiltinTable_Add("joystick_zpos", F_JoystickPos<&LegacyJoystickState::z>, 1, false);
    BuiltinTable_Add("joystick_rpos", F_JoystickPos<&LegacyJoystickState::r>, 1, false);
    BuiltinTable_Add("joystick_upos", F_JoystickPos<&LegacyJoystickState::u>, 1, false);
    BuiltinTable_Add("joystick_vpos", F_JoystickPos<&LegacyJoystickState::v>, 1, false);
    BuiltinTable_Add("joystick_pov", F_JoystickPov, 1, false);
    BuiltinTable_Add("joystick_direction", F_JoystickDirection, 1, false);
  }
  BuiltinTable_Add("browser_input_capture", F_NoEffect, 1, false);
  BuiltinTable_Add("gpio_set", F_NoEffect, 2, false);
  BuiltinTable_Add("gpio_clear", F_NoEffect, 1, false);
  BuiltinTable_Add("gpio_get", F_NoEffect, 1, false);
  BuiltinTable_Add("gpio_set_mode", F_NoEffect, 2, false);
  BuiltinTable_Add("F_GPIO_Set_Function", F_NoEffect, 2, false);
}
