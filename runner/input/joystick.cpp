/*
 * Queries two joysticks through the gamepad backend's legacy functions; without a backend or the
 * function needed, a query returns false. Joystick_Detect keeps which of them answered as bits 0
 * and 1 of the shared state.
 */
#include "input/joystick.h"

#include "platform/gamepad/gamepad.h"

namespace {

struct JoystickState {
  bool eventsWanted = false;
  uint32_t bits = JOYSTICK_DETECTION_DUE;
};
JoystickState g_Joysticks;

int SystemIndex(int32_t id) { return id == 2 ? 1 : 0; }

}  // namespace

void Joystick_SetEventsWanted(bool wanted) { g_Joysticks.eventsWanted = wanted; }
bool Joystick_EventsWanted() { return g_Joysticks.eventsWanted; }
uint32_t Joystick_PresentBits() { return g_Joysticks.bits; }
void Joystick_SetPresentBits(uint32_t bits) { g_Joysticks.bits = bits; }

void Joystick_Detect() {
  if (!g_Joysticks.eventsWanted) return;
  LegacyJoystickState s;
  for (int i = 0; i < 2; ++i) {
    const uint32_t bit = 1u << i;
    // Bit 16 is not touched: if only the first joystick answers, 0x10000 becomes 0x10001.
    if (Joystick_GetState(i + 1, &s))
      g_Joysticks.bits |= bit;
    else
      g_Joysticks.bits &= ~bit;
  }
}

bool Joystick_GetState(int32_t id, LegacyJoystickState* state) {
  const GamepadBackend* b = Gamepad_Backend();
  return b && b->legacyState && b->legacyState(SystemIndex(id), state);
}

bool Joystick_GetCaps(int32_t id, LegacyJoystickCaps* caps) {
  const GamepadBackend* b = Gamepad_Backend();
  return b && b->legacyCaps && b->legacyCaps(SystemIndex(id), caps);
}

int32_t Joystick_Direction(uint32_t x, uint32_t y) {
  // Both 20000 and 44000 still count as the middle. For x 60000 and y 30000 the result is 99 + 3 =
  // 102.
  const int32_t row = y < 20000 ? 6 : (y <= 44000 ? 3 : 0);
  const int32_t column = x < 20000 ? 97 : (x <= 44000 ? 98 : 99);
  return column + row;
}
