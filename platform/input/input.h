// Keyboard, mouse and text input of the window, in the runner's terms: Windows virtual-key
// codes, buttons 1 left, 2 right, 3 middle, client-area pixel positions and UTF-16 units.
// A back end translates the window's native events into calls on the installed sink.
// The SDL back end gives Windows virtual keys on every keyboard layout.
// Its functions are WindowInput_; Input_ names the runner's input state (runner/input/).
#pragma once
#include <cstdint>

struct InputSink {
  void (*keyDown)(int32_t virtualKey, bool repeat);
  void (*keyUp)(int32_t virtualKey);
  void (*character)(uint16_t unit);
  void (*mouseDown)(int32_t button, int32_t x, int32_t y);
  void (*mouseUp)(int32_t button, int32_t x, int32_t y);
  void (*mouseMove)(int32_t x, int32_t y);
  void (*wheel)(bool up);
};

// Installs the runner's sink (null: input is dropped).
void WindowInput_SetSink(const InputSink* sink);
// The installed sink, or null (back ends).
const InputSink* WindowInput_Sink();

// Function table of an input back end, as a windowing back end has one: it is handed each native
// event of the window first, and answers where the cursor is on the screen and what the system
// knows of the keyboard at this moment (a key held now, by virtual-key code; the NumLock toggle,
// and setting it).
struct InputBackend {
  const char* name;
  void (*nativeEvent)(const void* nativeEvent, void* user);
  void (*cursorScreenPosition)(int32_t* x, int32_t* y);
  bool (*keyDownNow)(int32_t virtualKey);
  bool (*numLockOn)();
  void (*setNumLock)(bool on);
};
// Installs the back end (null: none), its event handler on the window's native event hook. The
// back end a program links installs itself, at the end of its one file.
void WindowInput_InstallBackend(const InputBackend* backend);
const InputBackend* WindowInput_Backend();

// Without a back end the cursor is at (0, 0), nothing is held and NumLock is off.
void WindowInput_CursorScreenPosition(int32_t* x, int32_t* y);
bool WindowInput_KeyDownNow(int32_t virtualKey);
bool WindowInput_NumLockOn();
void WindowInput_SetNumLock(bool on);

// Virtual-key codes the back ends produce (the runner's key constants).
enum : int32_t {
  VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,
  VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22,
  VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
  VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B,
  VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
  VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3, VK_LMENU = 0xA4,
  VK_RMENU = 0xA5,
};
