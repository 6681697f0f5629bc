// The gamepad table: slots 0 to 3 are the standard (XInput-convention) pads, slots 4 to 11 the
// other controllers (DirectInput-style pads with 128 buttons and 40 axes). Each slot holds a
// device with the values of this poll and the last; connecting and losing a controller posts
// an asynchronous system event.
// The other controllers come from a pool of eight.
#pragma once
#include <cstdint>
#include <vector>

constexpr int GAMEPAD_STANDARD_SLOTS = 4;
constexpr int GAMEPAD_OTHER_PADS = 8;
constexpr int GAMEPAD_STANDARD_BUTTONS = 16, GAMEPAD_STANDARD_AXES = 4;
constexpr int GAMEPAD_OTHER_BUTTONS = 128, GAMEPAD_OTHER_AXES = 40;
constexpr int ASYNC_SUBTYPE_SYSTEM = 75;
constexpr int GAMEPAD_DESCRIPTION_SIZE = 512;

class CGamepadDevice {
 public:
  CGamepadDevice(int buttonCount, int axisCount);
  ~CGamepadDevice();
  CGamepadDevice(const CGamepadDevice&) = delete;
  CGamepadDevice& operator=(const CGamepadDevice&) = delete;

  // A change posts "gamepad discovered" or "gamepad lost" with the device's slot.
  void SetConnected(bool connected);
  // Copied only when it differs, cut to the description's size.
  void SetDescription(const char* text);
  // The previous arrays take the current values, the current arrays the new ones.
  void StorePoll(const float* buttons, const float* axes);
  // Clears the four value arrays.
  void ClearValues();
  bool ButtonDown(int button) const;
  bool ButtonPressed(int button) const;
  bool ButtonReleased(int button) const;
  float ButtonValue(int button) const;
  // The axis through the dead zone; false/0 outside the axes.
  float AxisValue(int axis) const;
  // An axis read as a button in one direction, current or previous poll.
  float AxisAsButton(int axis, bool negative, bool previous) const;
  void SetVibration(float left, float right);

  bool connected = false;
  int buttonCount, axisCount;
  float* previousButtons;
  float* currentButtons;
  float* currentAxes;
  float* previousAxes;
  float buttonThreshold = 0.5f;
  float axisDeadZone = 0.0f;
  float leftMotor = 0.0f, rightMotor = 0.0f;
  char description[GAMEPAD_DESCRIPTION_SIZE] = {};
};

// The dead-zone formula: |v| below d gives 0, otherwise (|v| - d) / (1 - d) with v's sign.
float Gamepad_ApplyDeadZone(float value, float deadZone);

// The table (slot = index); null entries are empty slots.
extern std::vector<CGamepadDevice*> g_Gamepads;
// Slot of a device, -1 when it is in no slot.
int Gamepad_SlotOf(const CGamepadDevice* device);
CGamepadDevice* Gamepad_Get(int slot);

// Start-up (window creation): the table and its pads, then the first connection check. With
// noDirectInput only the four standard slots exist.
void Gamepad_StartDirectInput(bool noDirectInput);
// Whether the standard pads can be read (the library is present and the game uses gamepads).
bool Gamepad_Supported();
// The device-change handling: new and lost controllers of every kind.
void Gamepad_HandleDeviceChange();
void Gamepad_CheckXInputConnections();
void Gamepad_RescanDirectInput();
// Every step unless input is played back: the other pads, then the standard ones.
void Gamepad_Poll();
// After a game restart: "gamepad discovered" for every connected slot.
void Gamepad_AnnounceConnected();
// Shutdown: frees every device and empties the table.
void Gamepad_FreeDevices();
// Reads the devices' latest state; true when a controller came or went since the last call.
bool Gamepad_UpdateDevices();
