// Game controllers in the runner's terms. Standard pads are read in the XInput convention (a
// button word, two trigger bytes, four signed 16-bit stick values with y up, motor speeds
// 0..65535) in four fixed slots; other joysticks are read raw (128 buttons, eight axes from -1
// to 1, four hats) by a stable device id; and the first two joysticks of any kind answer the
// old multimedia joystick queries (positions 0..65535). A back end installs itself; with none
// installed no controller is ever connected.
// The SDL back end reads them through SDL2's game-controller layer and its mapping database (object
// library platform_gamepad_sdl, linked by the programs and by test_input, whose tests attach SDL
// virtual joysticks).
#pragma once
#include <cstdint>

// Bits of the XInput button word.
enum : uint16_t {
  PAD_DPAD_UP = 0x0001,
  PAD_DPAD_DOWN = 0x0002,
  PAD_DPAD_LEFT = 0x0004,
  PAD_DPAD_RIGHT = 0x0008,
  PAD_START = 0x0010,
  PAD_BACK = 0x0020,
  PAD_LEFT_THUMB = 0x0040,
  PAD_RIGHT_THUMB = 0x0080,
  PAD_LEFT_SHOULDER = 0x0100,
  PAD_RIGHT_SHOULDER = 0x0200,
  PAD_A = 0x1000,
  PAD_B = 0x2000,
  PAD_X = 0x4000,
  PAD_Y = 0x8000,
};

struct PadState {
  uint16_t buttons;
  uint8_t leftTrigger, rightTrigger;
  int16_t thumbLX, thumbLY, thumbRX, thumbRY;
};

constexpr int PAD_STANDARD_SLOTS = 4;
constexpr int PAD_RAW_BUTTONS = 128;
constexpr int PAD_RAW_AXES = 8;
constexpr int PAD_RAW_HATS = 4;

struct RawPadInfo {
  int32_t id;      // stable while the device stays attached
  char name[128];  // product name
};

struct RawPadState {
  uint8_t buttons[PAD_RAW_BUTTONS];
  float axes[PAD_RAW_AXES];    // -1..1: x, y, z, x rotation, y rotation, z rotation, two sliders
  int32_t hats[PAD_RAW_HATS];  // hundredths of a degree clockwise from up, -1 centred
};

struct LegacyJoystickState {
  uint32_t x, y, z, r, u, v;  // 0..65535, centre 32767
  uint32_t buttons;           // bit n - 1 for button n
  int32_t pov;                // hundredths of a degree, above 36000 when centred
};

struct LegacyJoystickCaps {
  char name[128];
  int32_t axes, buttons;
  bool hasPov;
};

struct GamepadBackend {
  // Whether controllers can be read at all (the XInput library's presence).
  bool (*available)();
  // Reads the devices' latest state; true when a controller was attached or detached since the
  // last call (the device-change message of the window).
  bool (*update)();
  // Standard pads, slots 0 to 3: false when the slot holds no pad.
  bool (*getState)(int slot, PadState* state);
  // The capabilities' subtype (1 gamepad, 2 wheel, ... 8 drum kit), or -1.
  int (*getSubtype)(int slot);
  void (*setVibration)(int slot, uint16_t left, uint16_t right);
  // Attached joysticks that are not standard pads; returns how many were written (at most max).
  int (*listRaw)(RawPadInfo* out, int max);
  bool (*readRaw)(int32_t id, RawPadState* state);
  // The old joystick interface: joystick 0 or 1 of every attached joystick.
  bool (*legacyState)(int joystick, LegacyJoystickState* state);
  bool (*legacyCaps)(int joystick, LegacyJoystickCaps* caps);
};

// Installs a back end (null: none).
void Gamepad_SetBackend(const GamepadBackend* backend);
// The installed back end, or null.
const GamepadBackend* Gamepad_Backend();
