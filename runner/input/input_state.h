// The keyboard and mouse state: a pending copy that the window's events write, and the current
// copy that events, builtins and scripts read during a step. The hand-over at the start of every
// step makes pressed and released last exactly one step.
#pragma once
#include <cstdint>

constexpr int IO_KEY_COUNT = 256;
constexpr int IO_MOUSE_DEVICES = 10;
constexpr int IO_KEYBOARD_STRING_UNITS = 1025;  // 1,024 characters and the terminator
constexpr int IO_POINTER_RECORDS = 128;

struct IOKeyboardState {
  uint8_t down[IO_KEY_COUNT];
  uint8_t pressed[IO_KEY_COUNT];
  uint8_t released[IO_KEY_COUNT];
  int32_t key;            // keyboard_key
  int32_t lastKey;        // keyboard_lastkey
  uint16_t lastChar;      // keyboard_lastchar
  uint16_t text[IO_KEYBOARD_STRING_UNITS];  // keyboard_string
};

struct IOMouseState {
  int32_t x, y;           // window-client pixels
  int32_t button, lastButton;
  uint8_t down[3], pressed[3], released[3];  // left, right, middle
  uint8_t wheelUp, wheelDown;
};

// A touch or left-button pointer: flags (bit 31 while down), x, y, an unused word, a cleared word.
struct PointerRecord {
  uint32_t flags;
  int32_t x, y;
  int32_t unused;
  int32_t cleared;
};

struct IOState {
  IOKeyboardState keyboard;         // current
  IOKeyboardState pendingKeyboard;  // written by window events
  int32_t previousKey;              // pending: the key before the latest key-down
  int32_t textLength;               // units before the pending string's terminator
  IOMouseState mouse[IO_MOUSE_DEVICES];  // current, per device
  IOMouseState pendingMouse;        // device 0
  int32_t recordMouseX, recordMouseY;
  PointerRecord pointers[IO_POINTER_RECORDS];
  PointerRecord pendingPointers[IO_POINTER_RECORDS];
  int32_t keyMap[IO_KEY_COUNT];
  int32_t stepCounter;
  bool firstHandOver;
  uint8_t previousDown[IO_KEY_COUNT];  // the keys held in the frame before (copied each frame)
};
extern IOState g_IO;

// Start-up: clears everything, identity key map, first hand-over pending.
void IO_Init();
// Start of a step: clears the step's pressed and released flags and takes the pending input.
void IO_StartStep();
// Pending to current (the first call starts from the current state).
void IO_TakePendingInput();
// Empties the keyboard string, every key flag and device 0's buttons, in both copies.
void IO_Clear();
// Copies the held keys to the previous-frame state (once per frame, before the step).
void IO_CopyToPrevious();
// Copies the pending pointer records over the current ones (once per frame).
void IO_CopyPointerRecords();

// What the window's events do (pending copy only). Key codes are Windows virtual-key codes.
void IO_OnKeyDown(int32_t keyCode, bool repeat);
void IO_OnKeyUp(int32_t keyCode);
void IO_OnChar(uint16_t unit);
void IO_OnMouseDown(int32_t button, int32_t x, int32_t y);
void IO_OnMouseUp(int32_t button, int32_t x, int32_t y);
void IO_OnMouseMove(int32_t x, int32_t y);
void IO_OnWheelUp();
void IO_OnWheelDown();

// Current-state accessors; keys outside 0..255, buttons outside 1..3 and devices outside 0..9
// read false or 0 and are never stored.
bool IO_KeyDown(int32_t key);
bool IO_KeyPressed(int32_t key);
bool IO_KeyReleased(int32_t key);
void IO_ClearKey(int32_t key);
void IO_ClearKeys();
int32_t IO_GetKey();
void IO_SetKey(int32_t key);
int32_t IO_GetLastKey();
void IO_SetLastKey(int32_t key);
uint16_t IO_GetLastChar();
void IO_SetLastChar(uint16_t unit);
// The current keyboard string as UTF-8 in a buffer the next call reuses.
const char* IO_GetKeyboardString();
void IO_SetKeyboardString(const char* utf8);
int32_t IO_GetKeyMap(int32_t key);
void IO_SetKeyMap(int32_t key, int32_t value);
void IO_ResetKeyMap();
int32_t IO_GetMouseButton(int32_t device);
int32_t IO_GetLastMouseButton(int32_t device);
void IO_SetMouseButton(int32_t button, int32_t device);
void IO_SetLastMouseButton(int32_t button, int32_t device);
bool IO_MouseButtonDown(int32_t button, int32_t device);
bool IO_MouseButtonPressed(int32_t button, int32_t device);
bool IO_MouseButtonReleased(int32_t button, int32_t device);
void IO_ClearMouseButton(int32_t button, int32_t device);
bool IO_MouseWheelUp(int32_t device);
bool IO_MouseWheelDown(int32_t device);
// Device's client position.
int32_t IO_MouseX(int32_t device);
int32_t IO_MouseY(int32_t device);
