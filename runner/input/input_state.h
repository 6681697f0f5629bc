// The keyboard and mouse state: a pending copy that the window's events write, and the current
// copy that events, builtins and scripts read during a step. The hand-over at the start of every
// step makes pressed and released last exactly one step.
#pragma once
#include <cstdint>

constexpr int INPUT_KEY_COUNT = 256;
constexpr int INPUT_MOUSE_DEVICES = 10;
constexpr int INPUT_KEYBOARD_STRING_UNITS = 1025;  // 1,024 characters and the terminator
constexpr int INPUT_POINTER_RECORDS = 128;

struct InputKeyboardState {
  uint8_t down[INPUT_KEY_COUNT];
  uint8_t pressed[INPUT_KEY_COUNT];
  uint8_t released[INPUT_KEY_COUNT];
  int32_t key;            // keyboard_key
  int32_t lastKey;        // keyboard_lastkey
  uint16_t lastChar;      // keyboard_lastchar
  uint16_t text[INPUT_KEYBOARD_STRING_UNITS];  // keyboard_string
};

struct InputMouseState {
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

struct InputState {
  InputKeyboardState keyboard;         // current
  InputKeyboardState pendingKeyboard;  // written by window events
  int32_t previousKey;              // pending: the key before the latest key-down
  int32_t textLength;               // units before the pending string's terminator
  InputMouseState mouse[INPUT_MOUSE_DEVICES];  // current, per device
  InputMouseState pendingMouse;        // device 0
  int32_t recordMouseX, recordMouseY;
  int32_t cursorScreenX, cursorScreenY;  // kept for the recording
  PointerRecord pointers[INPUT_POINTER_RECORDS];
  PointerRecord pendingPointers[INPUT_POINTER_RECORDS];
  int32_t keyMap[INPUT_KEY_COUNT];
  int32_t stepCounter;
  bool firstHandOver;
  uint8_t previousDown[INPUT_KEY_COUNT];  // the keys held in the frame before (copied each frame)
};
extern InputState g_Input;

// Start-up: clears everything, identity key map, first hand-over pending; opens the record or
// playback file and creates the virtual buttons.
void Input_Init();
// Shutdown: the controllers, the record or playback file and the virtual buttons.
void Input_Shutdown();
// Start of a step: clears the step's pressed and released flags, handles attached and detached
// controllers, then either reads the played-back record or takes the pending input, polls the
// gamepads and tests the virtual buttons; appends the step to the recording.
void Input_StartStep();
// Pending to current (the first call starts from the current state).
void Input_TakePendingInput();
// Empties the keyboard string, every key flag and device 0's buttons, in both copies.
void Input_Clear();
// Copies the held keys to the previous-frame state (once per frame, before the step).
void Input_CopyToPrevious();
// Copies the pending pointer records over the current ones (once per frame).
void Input_CopyPointerRecords();

// What the window's events do (pending copy only). Key codes are Windows virtual-key codes.
void Input_OnKeyDown(int32_t keyCode, bool repeat);
void Input_OnKeyUp(int32_t keyCode);
void Input_OnChar(uint16_t unit);
void Input_OnMouseDown(int32_t button, int32_t x, int32_t y);
void Input_OnMouseUp(int32_t button, int32_t x, int32_t y);
void Input_OnMouseMove(int32_t x, int32_t y);
void Input_OnWheelUp();
void Input_OnWheelDown();

// Current-state accessors; keys outside 0..255, buttons outside 1..3 and devices outside 0..9
// read false or 0 and are never stored.
bool Input_KeyDown(int32_t key);
bool Input_KeyPressed(int32_t key);
bool Input_KeyReleased(int32_t key);
void Input_ClearKey(int32_t key);
void Input_ClearKeys();
int32_t Input_GetKey();
void Input_SetKey(int32_t key);
int32_t Input_GetLastKey();
void Input_SetLastKey(int32_t key);
uint16_t Input_GetLastChar();
void Input_SetLastChar(uint16_t unit);
// The current keyboard string as UTF-8 in a buffer the next call reuses.
const char* Input_GetKeyboardString();
void Input_SetKeyboardString(const char* utf8);
int32_t Input_GetKeyMap(int32_t key);
void Input_SetKeyMap(int32_t key, int32_t value);
void Input_ResetKeyMap();
int32_t Input_GetMouseButton(int32_t device);
int32_t Input_GetLastMouseButton(int32_t device);
void Input_SetMouseButton(int32_t button, int32_t device);
void Input_SetLastMouseButton(int32_t button, int32_t device);
bool Input_MouseButtonDown(int32_t button, int32_t device);
bool Input_MouseButtonPressed(int32_t button, int32_t device);
bool Input_MouseButtonReleased(int32_t button, int32_t device);
void Input_ClearMouseButton(int32_t button, int32_t device);
bool Input_MouseWheelUp(int32_t device);
bool Input_MouseWheelDown(int32_t device);
// Device's client position.
int32_t Input_MouseX(int32_t device);
int32_t Input_MouseY(int32_t device);

// Window messages pumped on behalf of the builtins that wait for or clear input (the frame
// loop's pump, installed by the runner).
void Input_SetMessagePump(void (*pump)());
void Input_PumpMessages();
