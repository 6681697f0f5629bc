// Script builtins of the gamepad table.
#pragma once

// Registers the gamepad builtins in their fixed order.
void InitGamepadFunctions();
