// The SDL2 input back end: keyboard, mouse and text events of the SDL window.
#pragma once
#include "platform/input/input.h"

const InputBackend* SdlInput_Backend();
