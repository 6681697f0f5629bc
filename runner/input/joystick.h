// The two joysticks of the old multimedia joystick interface: which of them answer (looked up
// only when some object handles joystick events) and their state.
#pragma once
#include <cstdint>

struct LegacyJoystickState;
struct LegacyJoystickCaps;

enum : uint32_t { JOYSTICK_1_PRESENT = 0x1, JOYSTICK_2_PRESENT = 0x2, JOYSTICK_DETECTION_DUE = 0x10000 };

// Whether any object handles joystick events; until it is known, detection does nothing.
void Joystick_SetEventsWanted(bool wanted);
bool Joystick_EventsWanted();
// The present bits (bit 16: a detection is due).
uint32_t Joystick_PresentBits();
void Joystick_SetPresentBits(uint32_t bits);
// Updates bits 0 and 1 from the joysticks that answer (only when joystick events are wanted).
void Joystick_Detect();
// Joystick number 2 is the second system joystick, every other number the first.
bool Joystick_GetState(int32_t id, LegacyJoystickState* state);
bool Joystick_GetCaps(int32_t id, LegacyJoystickCaps* caps);
// The numeric-keypad key of a stick position (0..65535 each): 103 up-left, 101 centre, 99
// down-right.
int32_t Joystick_Direction(uint32_t x, uint32_t y);
