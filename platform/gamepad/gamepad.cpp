/*
 * Holds the single back-end pointer the program shares, null until one installs.
 */
#include "platform/gamepad/gamepad.h"

namespace {
const GamepadBackend* g_backend = nullptr;
}  // namespace

void Gamepad_SetBackend(const GamepadBackend* backend) { g_backend = backend; }
const GamepadBackend* Gamepad_Backend() { return g_backend; }
