/*
 * Keeps keyboard and mouse input in two copies inside g_Input. Window events reach the Input_On
 * functions through the sink that Input_Init installs, and they write only the pending side.
 * Input_StartStep then hands that over to the current copy, which the accessors read, and lets
 * gamepads and virtual buttons follow, or reads a recorded step instead. Pending values overwrite
 * current ones at each hand-over, so a setter whose effect must last has to write both copies.
 */
#include "input/input_state.h"

#include <cstring>

#include "input/gamepad.h"
#include "input/input_recording.h"
#include "input/joystick.h"
#include "input/virtual_buttons.h"
#include "platform/input/input.h"
#include "value/utf8.h"

InputState g_Input;

namespace {
void (*g_MessagePump)() = nullptr;
}  // namespace

void Input_SetMessagePump(void (*pump)()) { g_MessagePump = pump; }
void Input_PumpMessages() {
  if (g_MessagePump) g_MessagePump();
}

namespace {

bool KeyInRange(int32_t key) { return key >= 0 && key < INPUT_KEY_COUNT; }
bool ButtonInRange(int32_t button) { return button >= 1 && button <= 3; }
bool DeviceInRange(int32_t device) { return device >= 0 && device < INPUT_MOUSE_DEVICES; }

// A key code from the window passes through the key map; above 255 it is ignored (-1).
int32_t Mapped(int32_t keyCode) {
  if (!KeyInRange(keyCode)) return -1;
  // Input_SetKeyMap stores values unchecked, so the mapped code is checked again here. With
  // keyMap[65] = 37 a press of 65 counts as key 37; with keyMap[65] = -1 key 65 is ignored.
  int32_t mapped = g_Input.keyMap[keyCode];
  return KeyInRange(mapped) ? mapped : -1;
}

void ClearKeyboard(InputKeyboardState* k) {
  std::memset(k->down, 0, sizeof k->down);
  std::memset(k->pressed, 0, sizeof k->pressed);
  std::memset(k->released, 0, sizeof k->released);
  k->key = k->lastKey = 0;
  k->lastChar = 0;
  k->text[0] = 0;
}

void ClearButtons(InputMouseState* m) {
  m->button = m->lastButton = 0;
  std::memset(m->down, 0, sizeof m->down);
  std::memset(m->pressed, 0, sizeof m->pressed);
  std::memset(m->released, 0, sizeof m->released);
  m->wheelUp = m->wheelDown = 0;
}

void SinkWheel(bool up) { up ? Input_OnWheelUp() : Input_OnWheelDown(); }

const InputSink kSink = {Input_OnKeyDown, Input_OnKeyUp, Input_OnChar, Input_OnMouseDown,
                         Input_OnMouseUp, Input_OnMouseMove, SinkWheel};

}  // namespace

void Input_Init() {
  WindowInput_SetSink(&kSink);
  std::memset(g_Input.pointers, 0, sizeof g_Input.pointers);
  std::memset(g_Input.pendingPointers, 0, sizeof g_Input.pendingPointers);
  std::memset(g_Input.mouse, 0, sizeof g_Input.mouse);
  std::memset(&g_Input.pendingMouse, 0, sizeof g_Input.pendingMouse);
  std::memset(g_Input.previousDown, 0, sizeof g_Input.previousDown);
  g_Input.previousKey = 0;
  g_Input.recordMouseX = g_Input.recordMouseY = 0;
  g_Input.cursorScreenX = g_Input.cursorScreenY = 0;
  g_Input.stepCounter = 0;
  g_Input.firstHandOver = true;
  Input_Clear();
  Input_ResetKeyMap();
  // Opens whatever InputRecording_Configure chose, so the configuration has to come before
  // Input_Init.
  InputRecording_Open();
  VirtualButtons_Create();
}

void Input_Shutdown() {
  Gamepad_FreeDevices();
  InputRecording_Close();
  InputRecording_Configure(false, nullptr, false, nullptr);  // the modes belong to one run
  VirtualButtons_Free();
}

void Input_Clear() {
  ClearKeyboard(&g_Input.keyboard);
  ClearKeyboard(&g_Input.pendingKeyboard);
  g_Input.textLength = 0;
  ClearButtons(&g_Input.mouse[0]);
  ClearButtons(&g_Input.pendingMouse);
}

void Input_CopyToPrevious() { std::memcpy(g_Input.previousDown, g_Input.keyboard.down, sizeof g_Input.previousDown); }

void Input_CopyPointerRecords() { std::memcpy(g_Input.pointers, g_Input.pendingPointers, sizeof g_Input.pointers); }

void Input_StartStep() {
  ++g_Input.stepCounter;
  // Flags from the step before go first, because the hand-over and the virtual buttons only raise
  // pressed and released, never lower them.
  std::memset(g_Input.keyboard.pressed, 0, sizeof g_Input.keyboard.pressed);
  std::memset(g_Input.keyboard.released, 0, sizeof g_Input.keyboard.released);
  for (InputMouseState& m : g_Input.mouse) {
    m.wheelUp = m.wheelDown = 0;
    std::memset(m.pressed, 0, sizeof m.pressed);
    std::memset(m.released, 0, sizeof m.released);
  }
  // The window's device-change message, which arrives whatever the input's source.
  if (Gamepad_UpdateDevices()) {
    Joystick_Detect();
    Gamepad_HandleDeviceChange();
  }
  if (InputRecording_PlayingBack()) {
    Input_PlaybackStep();
  } else {
    Input_TakePendingInput();
    Gamepad_Poll();
    // Comes after the hand-over, which overwrites the current down flags and would erase what the
    // virtual buttons set.
    VirtualButtons_Update();
  }
  // Runs last so that the record includes what the virtual buttons added to the step.
  if (InputRecording_Recording()) Input_RecordStep();
}

void Input_TakePendingInput() {
  InputKeyboardState& cur = g_Input.keyboard;
  InputKeyboardState& pen = g_Input.pendingKeyboard;
  InputMouseState& m = g_Input.mouse[0];
  InputMouseState& pm = g_Input.pendingMouse;
  // The first hand-over seeds the pending copy from the current one, so key and button events that
  // arrived before the first step are dropped. The mouse position is the exception: x and y are
  // carried across the struct copy.
  if (g_Input.firstHandOver) {
    pen.lastChar = cur.lastChar;
    std::memcpy(pen.text, cur.text, sizeof pen.text);
    pen.lastKey = cur.lastKey;
    pen.key = cur.key;
    std::memcpy(pen.down, cur.down, sizeof pen.down);
    std::memcpy(pen.pressed, cur.pressed, sizeof pen.pressed);
    std::memcpy(pen.released, cur.released, sizeof pen.released);
    const int32_t x = pm.x, y = pm.y;
    pm = m;
    pm.x = x;
    pm.y = y;
    g_Input.firstHandOver = false;
  }
  m.x = pm.x;
  m.y = pm.y;
  WindowInput_CursorScreenPosition(&g_Input.cursorScreenX, &g_Input.cursorScreenY);
  g_Input.recordMouseX = pm.x;
  g_Input.recordMouseY = pm.y;
  // Input_OnMouseMove does not touch the pointer records, so this is what makes a held pointer
  // follow the mouse.
  g_Input.pendingPointers[0].x = pm.x;
  g_Input.pendingPointers[0].y = pm.y;
  cur.lastChar = pen.lastChar;
  std::memcpy(cur.text, pen.text, sizeof cur.text);
  cur.key = pen.key;
  std::memcpy(cur.down, pen.down, sizeof cur.down);
  cur.lastKey = pen.lastKey;
  g_Input.pendingPointers[0].cleared = 0;
  for (int k = 0; k < INPUT_KEY_COUNT; ++k) {
    // Merged rather than copied, so a flag already raised in the current copy survives. Down is a
    // plain copy above, because it holds a state and not an event.
    if (pen.pressed[k]) cur.pressed[k] = 1;
    if (pen.released[k]) cur.released[k] = 1;
  }
  m.button = pm.button;
  m.lastButton = pm.lastButton;
  std::memcpy(m.down, pm.down, sizeof m.down);
  m.wheelUp = pm.wheelUp;
  m.wheelDown = pm.wheelDown;
  for (int b = 0; b < 3; ++b) {
    if (pm.pressed[b]) m.pressed[b] = 1;
    if (pm.released[b]) m.released[b] = 1;
  }
  // These events are now handed over; left set, they would be raised again in the next step. Down,
  // key and text stay, since they describe what still holds.
  std::memset(pen.pressed, 0, sizeof pen.pressed);
  std::memset(pen.released, 0, sizeof pen.released);
  pm.wheelUp = pm.wheelDown = 0;
  std::memset(pm.pressed, 0, sizeof pm.pressed);
  std::memset(pm.released, 0, sizeof pm.released);
}

void Input_OnKeyDown(int32_t keyCode, bool repeat) {
  const int32_t k = Mapped(keyCode);
  if (k < 0) return;
  InputKeyboardState& pen = g_Input.pendingKeyboard;
  // Lets Input_OnKeyUp fall back to the key held before: hold 65, press 66 and previousKey is 65.
  // Releasing 66 makes key 65 again if that is still down, otherwise 0.
  g_Input.previousKey = pen.key;
  pen.lastKey = pen.key = k;
  // A press counts only on the change from up to down; an auto-repeat sets down but never pressed.
  if (!pen.down[k] && !repeat) pen.pressed[k] = 1;
  pen.down[k] = 1;
}

void Input_OnKeyUp(int32_t keyCode) {
  const int32_t k = Mapped(keyCode);
  if (k < 0) return;
  InputKeyboardState& pen = g_Input.pendingKeyboard;
  if (k == pen.key) {
    const int32_t prev = g_Input.previousKey;
    pen.key = (KeyInRange(prev) && prev != k && pen.down[prev]) ? prev : 0;
  }
  // A pending press is left set, so a key tapped between two steps is both pressed and released in
  // the same step, with down at 0.
  pen.down[k] = 0;
  pen.released[k] = 1;
}

void Input_OnChar(uint16_t unit) {
  InputKeyboardState& pen = g_Input.pendingKeyboard;
  int32_t& length = g_Input.textLength;
  pen.lastChar = unit;
  // At 1,023 units the string starts over with just its last unit, which leaves room for the new
  // unit and the terminator: 1,023 units shrink to 1, and a typed letter makes them 2.
  if (length >= INPUT_KEYBOARD_STRING_UNITS - 2) {
    const uint16_t last = length > 0 ? pen.text[length - 1] : 0;
    std::memset(pen.text, 0, sizeof pen.text);
    pen.text[0] = last;
    length = 1;
  }
  if (unit == 8) {
    if (length > 0) pen.text[--length] = 0;
    return;
  }
  if (unit < 32) {
    pen.text[length] = 0;
    return;
  }
  pen.text[length++] = unit;
  pen.text[length] = 0;
}

void Input_OnMouseDown(int32_t button, int32_t x, int32_t y) {
  if (!ButtonInRange(button)) return;
  InputMouseState& pm = g_Input.pendingMouse;
  pm.button = pm.lastButton = button;
  if (!pm.down[button - 1]) pm.pressed[button - 1] = 1;
  pm.down[button - 1] = 1;
  // Bit 31 marks the pointer as held and is the bit VirtualButtons_Update tests. Only the left
  // button drives pointer record 0.
  if (button == 1) g_Input.pendingPointers[0] = PointerRecord{0x80000003u, x, y, g_Input.pendingPointers[0].unused, 0};
}

void Input_OnMouseUp(int32_t button, int32_t x, int32_t y) {
  if (!ButtonInRange(button)) return;
  InputMouseState& pm = g_Input.pendingMouse;
  pm.button = 0;
  pm.down[button - 1] = 0;
  // A press still pending stays: a tap pressed and released within one step (a touchpad's
  // tap-to-click arrives that way) is both a press and a release in that step, as keys are.
  pm.released[button - 1] = 1;
  if (button == 1) g_Input.pendingPointers[0] = PointerRecord{0, x, y, g_Input.pendingPointers[0].unused, 0};
}

void Input_OnMouseMove(int32_t x, int32_t y) {
  g_Input.pendingMouse.x = x;
  g_Input.pendingMouse.y = y;
}

// The wheel is a flag, not a count: several notches between two steps read as one.
void Input_OnWheelUp() { g_Input.pendingMouse.wheelUp = 1; }
void Input_OnWheelDown() { g_Input.pendingMouse.wheelDown = 1; }

bool Input_KeyDown(int32_t key) { return KeyInRange(key) && g_Input.keyboard.down[key]; }
bool Input_KeyPressed(int32_t key) { return KeyInRange(key) && g_Input.keyboard.pressed[key]; }
bool Input_KeyReleased(int32_t key) { return KeyInRange(key) && g_Input.keyboard.released[key]; }

void Input_ClearKey(int32_t key) {
  if (!KeyInRange(key)) return;
  // Both copies, or the next hand-over would bring the down flag back from the pending one. A key
  // still held returns as down with its next auto-repeat, without a new press.
  for (InputKeyboardState* k : {&g_Input.keyboard, &g_Input.pendingKeyboard})
    k->down[key] = k->pressed[key] = k->released[key] = 0;
}

void Input_ClearKeys() {
  for (InputKeyboardState* k : {&g_Input.keyboard, &g_Input.pendingKeyboard}) {
    // ClearKeyboard zeroes just this unit of the text and leaves the rest, so putting it back
    // restores the whole string, and textLength still fits.
    const uint16_t text0 = k->text[0];
    ClearKeyboard(k);
    k->text[0] = text0;  // the keyboard string is not a key flag
  }
}

int32_t Input_GetKey() { return g_Input.keyboard.key; }
void Input_SetKey(int32_t key) {
  if (KeyInRange(key)) g_Input.keyboard.key = key;
}
int32_t Input_GetLastKey() { return g_Input.keyboard.lastKey; }
void Input_SetLastKey(int32_t key) {
  // Both copies get the value so that it survives the hand-over. The pending key is zeroed too, so
  // key reads 0 from the next hand-over until another key-down.
  g_Input.keyboard.lastKey = g_Input.pendingKeyboard.lastKey = key;
  g_Input.pendingKeyboard.key = 0;
}
uint16_t Input_GetLastChar() { return g_Input.keyboard.lastChar; }
void Input_SetLastChar(uint16_t unit) { g_Input.keyboard.lastChar = g_Input.pendingKeyboard.lastChar = unit; }

const char* Input_GetKeyboardString() {
  // A 16-bit unit takes at most 3 bytes in UTF-8, so 1,025 units and the terminator fit in these
  // 3,076 bytes.
  static char buffer[INPUT_KEYBOARD_STRING_UNITS * 3 + 1];
  char* out = buffer;
  for (int i = 0; i < INPUT_KEYBOARD_STRING_UNITS && g_Input.keyboard.text[i]; ++i)
    UTF8_EncodeChar(&out, g_Input.keyboard.text[i]);
  *out = '\0';
  return buffer;
}

void Input_SetKeyboardString(const char* utf8) {
  InputKeyboardState& cur = g_Input.keyboard;
  int32_t n = 0;
  if (utf8) {
    const char* p = utf8;
    while (*p && n < INPUT_KEYBOARD_STRING_UNITS - 1) cur.text[n++] = UTF8_DecodeChar(&p);
  }
  cur.text[n] = 0;
  // Input_OnChar appends to the pending text at textLength, so both must change along with the
  // current text for typing to go on from its new end. A null pointer empties the string.
  g_Input.textLength = n;
  std::memcpy(g_Input.pendingKeyboard.text, cur.text, sizeof cur.text);
}

int32_t Input_GetKeyMap(int32_t key) { return KeyInRange(key) ? g_Input.keyMap[key] : key; }
void Input_SetKeyMap(int32_t key, int32_t value) {
  if (KeyInRange(key)) g_Input.keyMap[key] = value;
}
void Input_ResetKeyMap() {
  for (int i = 0; i < INPUT_KEY_COUNT; ++i) g_Input.keyMap[i] = i;
}

int32_t Input_GetMouseButton(int32_t device) { return DeviceInRange(device) ? g_Input.mouse[device].button : 0; }
int32_t Input_GetLastMouseButton(int32_t device) {
  return DeviceInRange(device) ? g_Input.mouse[device].lastButton : 0;
}
// Writes the current copy only: for device 0 the next hand-over overwrites it, while the other
// devices, which the hand-over skips, keep it.
void Input_SetMouseButton(int32_t button, int32_t device) {
  if (ButtonInRange(button) && DeviceInRange(device)) g_Input.mouse[device].button = button;
}
void Input_SetLastMouseButton(int32_t button, int32_t device) {
  if (ButtonInRange(button) && DeviceInRange(device)) g_Input.mouse[device].lastButton = button;
}
bool Input_MouseButtonDown(int32_t button, int32_t device) {
  return ButtonInRange(button) && DeviceInRange(device) && g_Input.mouse[device].down[button - 1];
}
bool Input_MouseButtonPressed(int32_t button, int32_t device) {
  return ButtonInRange(button) && DeviceInRange(device) && g_Input.mouse[device].pressed[button - 1];
}
bool Input_MouseButtonReleased(int32_t button, int32_t device) {
  return ButtonInRange(button) && DeviceInRange(device) && g_Input.mouse[device].released[button - 1];
}
void Input_ClearMouseButton(int32_t button, int32_t device) {
  if (!ButtonInRange(button) || !DeviceInRange(device)) return;
  const int32_t i = button - 1;
  InputMouseState& m = g_Input.mouse[device];
  m.down[i] = m.pressed[i] = m.released[i] = 0;
  InputMouseState& pm = g_Input.pendingMouse;
  // The pending mouse belongs to device 0; without this the next hand-over would restore the down
  // flag.
  if (device == 0) pm.down[i] = pm.pressed[i] = pm.released[i] = 0;
}
bool Input_MouseWheelUp(int32_t device) { return DeviceInRange(device) && g_Input.mouse[device].wheelUp; }
bool Input_MouseWheelDown(int32_t device) { return DeviceInRange(device) && g_Input.mouse[device].wheelDown; }
int32_t Input_MouseX(int32_t device) { return DeviceInRange(device) ? g_Input.mouse[device].x : 0; }
int32_t Input_MouseY(int32_t device) { return DeviceInRange(device) ? g_Input.mouse[device].y : 0; }
