// Gamepad builtins: slots of the gamepad table, the gamepad constants translated into each
// kind of pad's button and axis positions. A slot outside the table gives the default result.
#include "input/builtins_gamepad.h"

#include <cstdint>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/console.h"
#include "core/run_error.h"
#include "input/gamepad.h"
#include "platform/gamepad/gamepad.h"

namespace {

// Script calls give a slot of the shared gamepad table and a button or axis number, and the code
// turns these into a reading of that pad. Button and axis queries first translate the number into
// a position for the slot's kind of pad, with flags packed above the index, and then read the pad
// with those flags taken off again. The four button queries share one function, which compares the
// current and previous polls with the pad's own threshold. InitGamepadFunctions enters them all in
// the builtin table under their script names.
constexpr int32_t kConstantBase = 0x8000;
// Flags above a translated button index.
constexpr int32_t kAxisAsButton = 0x1000, kNegative = 0x2000, kIndexMask = 0x0FFF;
// Marks an axis position whose reading is negated. It has the same value as kConstantBase, but the
// two don't meet: a raw axis below 0x8000 can't carry this bit, so only entries of the axis table
// can ask for inversion.
constexpr int32_t kInverted = 0x8000;

// Set on the first report and not reset here, so later calls stay silent even if the backend is
// still missing.
bool g_MissingLogged = false;

// The builtins that need the library say so once per run, and then go on.
void CheckLibrary() {
  // The backend pointer may be null, so it is tested before available() is called. The log flag
  // comes last in the test: a working backend returns without touching it.
  const GamepadBackend* b = Gamepad_Backend();
  if ((b && b->available()) || g_MissingLogged) return;
  g_MissingLogged = true;
  MainLog("!!!!! xinput1_3.dll not found. Gamepad support disabled\n");
}

bool IsStandard(int slot) { return slot >= 0 && slot < GAMEPAD_STANDARD_SLOTS; }

// Numbers below 0x8000 are raw button indexes and pass unchanged. Constants 0x8001 to 0x8010
// become table rows 0 to 15, and a constant outside that range falls back to button 0. For
// example, 0x800D gives row 12: button 0 on a standard slot, but 0x1021 on another slot, which
// means axis 33 read as a button.
int32_t TranslateButton(int slot, int32_t button) {
  if (button < kConstantBase) return button;
  static const int32_t kStandard[] = {12, 13, 14, 15, 8, 9, 10, 11, 5, 4, 6, 7, 0, 1, 2, 3};
  static const int32_t kOther[] = {0,
                                   1,
                                   2,
                                   3,
                                   4,
                                   5,
                                   6,
                                   7,
                                   8,
                                   9,
                                   10,
                                   11,
                                   kAxisAsButton | 33,
                                   kAxisAsButton | kNegative | 33,
                                   kAxisAsButton | kNegative | 32,
                                   kAxisAsButton | 32};
  const int32_t i = button - (kConstantBase + 1);
  if (i < 0 || i >= 16) return 0;
  return IsStandard(slot) ? kStandard[i] : kOther[i];
}

// Works like TranslateButton for constants 0x8011 to 0x8014, rows 0 to 3; other constants give
// axis 0. For example, 0x8012 is row 1: on a standard slot 0x8001, axis 1 negated, and on another
// slot plain axis 1.
int32_t TranslateAxis(int slot, int32_t axis) {
  if (axis < kConstantBase) return axis;
  static const int32_t kStandard[] = {0, 1 | kInverted, 2, 3 | kInverted};
  static const int32_t kOther[] = {0, 1, 2, 5};
  const int32_t i = axis - (kConstantBase + 17);
  if (i < 0 || i >= 4) return 0;
  return IsStandard(slot) ? kStandard[i] : kOther[i];
}

// The value of a translated position, current or previous poll.
float PositionValue(const CGamepadDevice& pad, int32_t position, bool previous) {
  if (position < 0) return 0.0f;
  const int32_t index = position & kIndexMask;
  // The axis case has to come before the buttonCount test, because its index is an axis number and
  // may well lie above the number of buttons.
  if (position & kAxisAsButton) return pad.AxisAsButton(index, (position & kNegative) != 0, previous);
  // Keeps the index inside the button arrays when a script or a table names a button this pad
  // doesn't have; such a button reads as 0.
  if (index >= pad.buttonCount) return 0.0f;
  return (previous ? pad.previousButtons : pad.currentButtons)[index];
}

// Null for a slot without a pad; callers test it before use.
CGamepadDevice* Pad(ScriptValue* args) { return Gamepad_Get(Arg_GetInt32(args, 0)); }

enum class Check { Down, Pressed, Released, Value };

// Down looks at the current poll alone, while Pressed and Released need the threshold crossed
// between two polls. With a threshold of 0.5, a previous value of 0.2 and a current one of 0.7,
// Down and Pressed give 1 and Released gives 0. Value skips the threshold and returns 0.7 itself.
void ButtonBuiltin(ScriptValue* result, ScriptValue* args, Check check) {
  CheckLibrary();
  const int slot = Arg_GetInt32(args, 0);
  CGamepadDevice* pad = Gamepad_Get(slot);
  const int32_t button = Arg_GetInt32(args, 1);
  // Negative buttons are refused before translation, which would pass them through as raw indexes.
  if (!pad || button < 0) {
    ScriptValue_SetReal(result, 0.0);
    return;
  }
  const int32_t position = TranslateButton(slot, button);
  const float now = PositionValue(*pad, position, false);
  const float before = PositionValue(*pad, position, true);
  const float t = pad->buttonThreshold;
  double answer = 0.0;
  switch (check) {
    case Check::Down:
      answer = now >= t;
      break;
    case Check::Pressed:
      answer = now >= t && before < t;
      break;
    case Check::Released:
      answer = now < t && before >= t;
      break;
    case Check::Value:
      answer = now;
      break;
  }
  ScriptValue_SetReal(result, answer);
}

void F_IsSupported(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const GamepadBackend* b = Gamepad_Backend();
  // Asks the backend directly instead of through CheckLibrary, so a script can test for support
  // without causing the log line.
  ScriptValue_SetBool(result, b && b->available());
}
void F_GetDeviceCount(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, static_cast<double>(g_Gamepads.size()));
}
void F_IsConnected(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGamepadDevice* pad = Pad(args);
  ScriptValue_SetBool(result, pad && pad->connected);
}
void F_GetDescription(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGamepadDevice* pad = Pad(args);
  ScriptValue_SetString(result, pad ? pad->description : "");
}
void F_GetButtonThreshold(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGamepadDevice* pad = Pad(args);
  ScriptValue_SetReal(result, pad ? pad->buttonThreshold : 0.0);
}
void F_SetButtonThreshold(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGamepadDevice* pad = Pad(args);
  // A missing pad ends the call before the value is looked at, so no range error is raised for an
  // empty slot.
  if (!pad) return;
  const double value = Arg_GetReal(args, 1);
  // Both ends are accepted. At 0 a resting button with value 0 already counts as down, since the
  // comparison is "at least the threshold".
  if (value < 0.0 || value > 1.0) {
    RunError_Show("Button threshold is outside the accepted range", false);
    return;
  }
  pad->buttonThreshold = static_cast<float>(value);
}
void F_GetAxisDeadzone(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGamepadDevice* pad = Pad(args);
  ScriptValue_SetReal(result, pad ? pad->axisDeadZone : 0.0);
}
void F_SetAxisDeadzone(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGamepadDevice* pad = Pad(args);
  if (!pad) return;
  const double value = Arg_GetReal(args, 1);
  if (value < 0.0 || value > 1.0) {
    RunError_Show("Axis dead zone is outside the accepted range", false);
    return;
  }
  pad->axisDeadZone = static_cast<float>(value);
}
void F_ButtonCount(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGamepadDevice* pad = Pad(args);
  // A pad object can exist while disconnected; its counts then read as 0, although its description
  // and settings can still be read.
  ScriptValue_SetReal(result, pad && pad->connected ? pad->buttonCount : 0);
}
void F_AxisCount(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGamepadDevice* pad = Pad(args);
  ScriptValue_SetReal(result, pad && pad->connected ? pad->axisCount : 0);
}
void F_ButtonCheck(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ButtonBuiltin(result, args, Check::Down);
}
void F_ButtonCheckPressed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ButtonBuiltin(result, args, Check::Pressed);
}
void F_ButtonCheckReleased(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ButtonBuiltin(result, args, Check::Released);
}
void F_ButtonValue(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ButtonBuiltin(result, args, Check::Value);
}
void F_AxisValue(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CheckLibrary();
  const int slot = Arg_GetInt32(args, 0);
  CGamepadDevice* pad = Gamepad_Get(slot);
  const int32_t axis = Arg_GetInt32(args, 1);
  if (!pad || axis < 0) {
    ScriptValue_SetReal(result, 0.0);
    return;
  }
  const int32_t position = TranslateAxis(slot, axis);
  // The flag is removed before the lookup, or axis 1 would be asked for as 0x8001.
  const float value = pad->AxisValue(position & ~kInverted);
  ScriptValue_SetReal(result, (position & kInverted) ? -value : value);
}
void F_SetVibration(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CheckLibrary();
  if (CGamepadDevice* pad = Pad(args)) pad->SetVibration(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}
// The colour moves its red byte to the top, with 0x01 above it: 0x01RRGGBB.
void F_SetColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CheckLibrary();
  if (!Pad(args)) return;
  const auto bgr = static_cast<uint32_t>(Arg_GetInt32(args, 1));
  // Swaps the first and third bytes and drops the fourth. Script colour 0x0000FF, pure red,
  // becomes 0xFF0000 and is logged as 0x1ff0000.
  const uint32_t rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
  MainLog("setting pad color to 0x%x\n", 0x01000000u | rgb);
}

}  // namespace

// The number beside each function is its argument count. The functions index args without looking
// at argc, so the count has to cover the highest index read, such as 3 for the vibration call,
// which reads args[0] to args[2].
void InitGamepadFunctions() {
  BuiltinTable_Add("gamepad_is_supported", F_IsSupported, 0, true);
  BuiltinTable_Add("gamepad_get_device_count", F_GetDeviceCount, 0, true);
  BuiltinTable_Add("gamepad_is_connected", F_IsConnected, 1, true);
  BuiltinTable_Add("gamepad_get_description", F_GetDescription, 1, true);
  BuiltinTable_Add("gamepad_get_button_threshold", F_GetButtonThreshold, 1, true);
  BuiltinTable_Add("gamepad_set_button_threshold", F_SetButtonThreshold, 2, true);
  BuiltinTable_Add("gamepad_get_axis_deadzone", F_GetAxisDeadzone, 1, true);
  BuiltinTable_Add("gamepad_set_axis_deadzone", F_SetAxisDeadzone, 2, true);
  BuiltinTable_Add("gamepad_button_count", F_ButtonCount, 1, true);
  BuiltinTable_Add("gamepad_button_check", F_ButtonCheck, 2, true);
  BuiltinTable_Add("gamepad_button_check_pressed", F_ButtonCheckPressed, 2, true);
  BuiltinTable_Add("gamepad_button_check_released", F_ButtonCheckReleased, 2, true);
  BuiltinTable_Add("gamepad_button_value", F_ButtonValue, 2, true);
  BuiltinTable_Add("gamepad_axis_count", F_AxisCount, 1, true);
  BuiltinTable_Add("gamepad_axis_value", F_AxisValue, 2, true);
  BuiltinTable_Add("gamepad_set_vibration", F_SetVibration, 3, true);
  BuiltinTable_Add("gamepad_set_color", F_SetColour, 2, true);
  BuiltinTable_Add("gamepad_set_colour", F_SetColour, 2, true);
}
