#include "input/input_state.h"

#include <cstring>

#include "platform/input/input.h"
#include "value/utf8.h"

IOState g_IO;

namespace {

bool KeyInRange(int32_t key) { return key >= 0 && key < IO_KEY_COUNT; }
bool ButtonInRange(int32_t button) { return button >= 1 && button <= 3; }
bool DeviceInRange(int32_t device) { return device >= 0 && device < IO_MOUSE_DEVICES; }

// A key code from the window passes through the key map; above 255 it is ignored (-1).
int32_t Mapped(int32_t keyCode) {
  if (!KeyInRange(keyCode)) return -1;
  int32_t mapped = g_IO.keyMap[keyCode];
  return KeyInRange(mapped) ? mapped : -1;
}

void ClearKeyboard(IOKeyboardState* k) {
  std::memset(k->down, 0, sizeof k->down);
  std::memset(k->pressed, 0, sizeof k->pressed);
  std::memset(k->released, 0, sizeof k->released);
  k->key = k->lastKey = 0;
  k->lastChar = 0;
  k->text[0] = 0;
}

void ClearButtons(IOMouseState* m) {
  m->button = m->lastButton = 0;
  std::memset(m->down, 0, sizeof m->down);
  std::memset(m->pressed, 0, sizeof m->pressed);
  std::memset(m->released, 0, sizeof m->released);
  m->wheelUp = m->wheelDown = 0;
}

void SinkWheel(bool up) { up ? IO_OnWheelUp() : IO_OnWheelDown(); }

const InputSink kSink = {IO_OnKeyDown, IO_OnKeyUp, IO_OnChar, IO_OnMouseDown, IO_OnMouseUp, IO_OnMouseMove, SinkWheel};

}  // namespace

void IO_Init() {
  Input_SetSink(&kSink);
  std::memset(g_IO.pointers, 0, sizeof g_IO.pointers);
  std::memset(g_IO.pendingPointers, 0, sizeof g_IO.pendingPointers);
  std::memset(g_IO.mouse, 0, sizeof g_IO.mouse);
  std::memset(&g_IO.pendingMouse, 0, sizeof g_IO.pendingMouse);
  std::memset(g_IO.previousDown, 0, sizeof g_IO.previousDown);
  g_IO.previousKey = 0;
  g_IO.recordMouseX = g_IO.recordMouseY = 0;
  g_IO.stepCounter = 0;
  g_IO.firstHandOver = true;
  IO_Clear();
  IO_ResetKeyMap();
}

void IO_Clear() {
  ClearKeyboard(&g_IO.keyboard);
  ClearKeyboard(&g_IO.pendingKeyboard);
  g_IO.textLength = 0;
  ClearButtons(&g_IO.mouse[0]);
  ClearButtons(&g_IO.pendingMouse);
}

void IO_CopyToPrevious() { std::memcpy(g_IO.previousDown, g_IO.keyboard.down, sizeof g_IO.previousDown); }

void IO_CopyPointerRecords() { std::memcpy(g_IO.pointers, g_IO.pendingPointers, sizeof g_IO.pointers); }

void IO_StartStep() {
  ++g_IO.stepCounter;
  std::memset(g_IO.keyboard.pressed, 0, sizeof g_IO.keyboard.pressed);
  std::memset(g_IO.keyboard.released, 0, sizeof g_IO.keyboard.released);
  for (IOMouseState& m : g_IO.mouse) {
    m.wheelUp = m.wheelDown = 0;
    std::memset(m.pressed, 0, sizeof m.pressed);
    std::memset(m.released, 0, sizeof m.released);
  }
  IO_TakePendingInput();
}

void IO_TakePendingInput() {
  IOKeyboardState& cur = g_IO.keyboard;
  IOKeyboardState& pen = g_IO.pendingKeyboard;
  IOMouseState& m = g_IO.mouse[0];
  IOMouseState& pm = g_IO.pendingMouse;
  if (g_IO.firstHandOver) {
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
    g_IO.firstHandOver = false;
  }
  m.x = pm.x;
  m.y = pm.y;
  g_IO.recordMouseX = pm.x;
  g_IO.recordMouseY = pm.y;
  g_IO.pendingPointers[0].x = pm.x;
  g_IO.pendingPointers[0].y = pm.y;
  cur.lastChar = pen.lastChar;
  std::memcpy(cur.text, pen.text, sizeof cur.text);
  cur.key = pen.key;
  std::memcpy(cur.down, pen.down, sizeof cur.down);
  cur.lastKey = pen.lastKey;
  g_IO.pendingPointers[0].cleared = 0;
  for (int k = 0; k < IO_KEY_COUNT; ++k) {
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
  std::memset(pen.pressed, 0, sizeof pen.pressed);
  std::memset(pen.released, 0, sizeof pen.released);
  pm.wheelUp = pm.wheelDown = 0;
  std::memset(pm.pressed, 0, sizeof pm.pressed);
  std::memset(pm.released, 0, sizeof pm.released);
}

void IO_OnKeyDown(int32_t keyCode, bool repeat) {
  const int32_t k = Mapped(keyCode);
  if (k < 0) return;
  IOKeyboardState& pen = g_IO.pendingKeyboard;
  g_IO.previousKey = pen.key;
  pen.lastKey = pen.key = k;
  if (!pen.down[k] && !repeat) pen.pressed[k] = 1;
  pen.down[k] = 1;
}

void IO_OnKeyUp(int32_t keyCode) {
  const int32_t k = Mapped(keyCode);
  if (k < 0) return;
  IOKeyboardState& pen = g_IO.pendingKeyboard;
  if (k == pen.key) {
    const int32_t prev = g_IO.previousKey;
    pen.key = (KeyInRange(prev) && prev != k && pen.down[prev]) ? prev : 0;
  }
  pen.down[k] = 0;
  pen.released[k] = 1;
}

void IO_OnChar(uint16_t unit) {
  IOKeyboardState& pen = g_IO.pendingKeyboard;
  int32_t& length = g_IO.textLength;
  pen.lastChar = unit;
  if (length >= IO_KEYBOARD_STRING_UNITS - 2) {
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

void IO_OnMouseDown(int32_t button, int32_t x, int32_t y) {
  if (!ButtonInRange(button)) return;
  IOMouseState& pm = g_IO.pendingMouse;
  pm.button = pm.lastButton = button;
  if (!pm.down[button - 1]) pm.pressed[button - 1] = 1;
  pm.down[button - 1] = 1;
  if (button == 1) g_IO.pendingPointers[0] = PointerRecord{0x80000003u, x, y, g_IO.pendingPointers[0].unused, 0};
}

void IO_OnMouseUp(int32_t button, int32_t x, int32_t y) {
  if (!ButtonInRange(button)) return;
  IOMouseState& pm = g_IO.pendingMouse;
  pm.button = 0;
  pm.down[button - 1] = 0;
  pm.pressed[button - 1] = 0;
  pm.released[button - 1] = 1;
  if (button == 1) g_IO.pendingPointers[0] = PointerRecord{0, x, y, g_IO.pendingPointers[0].unused, 0};
}

void IO_OnMouseMove(int32_t x, int32_t y) {
  g_IO.pendingMouse.x = x;
  g_IO.pendingMouse.y = y;
}

void IO_OnWheelUp() { g_IO.pendingMouse.wheelUp = 1; }
void IO_OnWheelDown() { g_IO.pendingMouse.wheelDown = 1; }

bool IO_KeyDown(int32_t key) { return KeyInRange(key) && g_IO.keyboard.down[key]; }
bool IO_KeyPressed(int32_t key) { return KeyInRange(key) && g_IO.keyboard.pressed[key]; }
bool IO_KeyReleased(int32_t key) { return KeyInRange(key) && g_IO.keyboard.released[key]; }

void IO_ClearKey(int32_t key) {
  if (!KeyInRange(key)) return;
  for (IOKeyboardState* k : {&g_IO.keyboard, &g_IO.pendingKeyboard}) k->down[key] = k->pressed[key] = k->released[key] = 0;
}

void IO_ClearKeys() {
  for (IOKeyboardState* k : {&g_IO.keyboard, &g_IO.pendingKeyboard}) {
    const uint16_t text0 = k->text[0];
    ClearKeyboard(k);
    k->text[0] = text0;  // the keyboard string is not a key flag
  }
}

int32_t IO_GetKey() { return g_IO.keyboard.key; }
void IO_SetKey(int32_t key) {
  if (KeyInRange(key)) g_IO.keyboard.key = key;
}
int32_t IO_GetLastKey() { return g_IO.keyboard.lastKey; }
void IO_SetLastKey(int32_t key) {
  g_IO.keyboard.lastKey = g_IO.pendingKeyboard.lastKey = key;
  g_IO.pendingKeyboard.key = 0;
}
uint16_t IO_GetLastChar() { return g_IO.keyboard.lastChar; }
void IO_SetLastChar(uint16_t unit) { g_IO.keyboard.lastChar = g_IO.pendingKeyboard.lastChar = unit; }

const char* IO_GetKeyboardString() {
  static char buffer[IO_KEYBOARD_STRING_UNITS * 3 + 1];
  char* out = buffer;
  for (int i = 0; i < IO_KEYBOARD_STRING_UNITS && g_IO.keyboard.text[i]; ++i) UTF8_EncodeChar(&out, g_IO.keyboard.text[i]);
  *out = '\0';
  return buffer;
}

void IO_SetKeyboardString(const char* utf8) {
  IOKeyboardState& cur = g_IO.keyboard;
  int32_t n = 0;
  if (utf8) {
    const char* p = utf8;
    while (*p && n < IO_KEYBOARD_STRING_UNITS - 1) cur.text[n++] = UTF8_DecodeChar(&p);
  }
  cur.text[n] = 0;
  g_IO.textLength = n;
  std::memcpy(g_IO.pendingKeyboard.text, cur.text, sizeof cur.text);
}

int32_t IO_GetKeyMap(int32_t key) { return KeyInRange(key) ? g_IO.keyMap[key] : key; }
void IO_SetKeyMap(int32_t key, int32_t value) {
  if (KeyInRange(key)) g_IO.keyMap[key] = value;
}
void IO_ResetKeyMap() {
  for (int i = 0; i < IO_KEY_COUNT; ++i) g_IO.keyMap[i] = i;
}

int32_t IO_GetMouseButton(int32_t device) { return DeviceInRange(device) ? g_IO.mouse[device].button : 0; }
int32_t IO_GetLastMouseButton(int32_t device) { return DeviceInRange(device) ? g_IO.mouse[device].lastButton : 0; }
void IO_SetMouseButton(int32_t button, int32_t device) {
  if (ButtonInRange(button) && DeviceInRange(device)) g_IO.mouse[device].button = button;
}
void IO_SetLastMouseButton(int32_t button, int32_t device) {
  if (ButtonInRange(button) && DeviceInRange(device)) g_IO.mouse[device].lastButton = button;
}
bool IO_MouseButtonDown(int32_t button, int32_t device) {
  return ButtonInRange(button) && DeviceInRange(device) && g_IO.mouse[device].down[button - 1];
}
bool IO_MouseButtonPressed(int32_t button, int32_t device) {
  return ButtonInRange(button) && DeviceInRange(device) && g_IO.mouse[device].pressed[button - 1];
}
bool IO_MouseButtonReleased(int32_t button, int32_t device) {
  return ButtonInRange(button) && DeviceInRange(device) && g_IO.mouse[device].released[button - 1];
}
void IO_ClearMouseButton(int32_t button, int32_t device) {
  if (!ButtonInRange(button) || !DeviceInRange(device)) return;
  g_IO.mouse[device].down[button - 1] = g_IO.mouse[device].pressed[button - 1] = g_IO.mouse[device].released[button - 1] = 0;
  if (device == 0) g_IO.pendingMouse.down[button - 1] = g_IO.pendingMouse.pressed[button - 1] = g_IO.pendingMouse.released[button - 1] = 0;
}
bool IO_MouseWheelUp(int32_t device) { return DeviceInRange(device) && g_IO.mouse[device].wheelUp; }
bool IO_MouseWheelDown(int32_t device) { return DeviceInRange(device) && g_IO.mouse[device].wheelDown; }
int32_t IO_MouseX(int32_t device) { return DeviceInRange(device) ? g_IO.mouse[device].x : 0; }
int32_t IO_MouseY(int32_t device) { return DeviceInRange(device) ? g_IO.mouse[device].y : 0; }
