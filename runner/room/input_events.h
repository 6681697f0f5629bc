// The keyboard, key-press, key-release and mouse events of a step, raised from the current
// input state on the objects that handle them.
#pragma once
#include <cstdint>

class CInstance;

// Mouse event subtypes.
enum : int {
  EV_LEFT_BUTTON = 0, EV_RIGHT_BUTTON = 1, EV_MIDDLE_BUTTON = 2, EV_NO_BUTTON = 3, EV_LEFT_PRESS = 4,
  EV_LEFT_RELEASE = 7, EV_MOUSE_ENTER = 10, EV_MOUSE_LEAVE = 11, EV_GLOBAL_PRESS = 12, EV_GLOBAL_RELEASE = 13,
  EV_GLOBAL_LEFT_BUTTON = 50, EV_GLOBAL_LEFT_PRESS = 53, EV_GLOBAL_LEFT_RELEASE = 56, EV_MOUSE_WHEEL_UP = 60,
  EV_MOUSE_WHEEL_DOWN = 61,
};

// Where the mouse is in the room and whether it is over an instance. The view layer installs
// better answers; without them the client position is the room position and an instance is
// under the mouse where its precise point test holds.
struct InputPointerServices {
  float (*roomX)();
  float (*roomY)();
  bool (*pointInInstance)(CInstance* instance, float x, float y);
};
void Input_SetPointerServices(const InputPointerServices* services);
float Input_MouseRoomX();
float Input_MouseRoomY();

// Keyboard (5), key-press (9) and key-release (10) events for keys 8 to 255, then vk_anykey or
// vk_nokey.
void Event_DispatchKeyboard();
// Joystick events (mouse subtypes 16 to 43) of the two old-interface joysticks, raised on every
// instance with a handler; nothing at all when no object handles them or with -nodirectinput.
void Event_DispatchJoystick(bool noDirectInput);
// Mouse events: buttons at the pointer and globally, presses, releases, enter and leave, wheel.
// Runs only while the window is visible.
void HandleMouse();
// Whether the mouse passes run (the window's visible flag).
void Input_SetWindowVisible(bool visible);
