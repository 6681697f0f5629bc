// The order of the built-in variables, which fixes their ids.
#pragma once

// Zeroes every entry (count untouched), then registers the instance and the global variables.
void Variable_BuiltIn_Init();
// Registers ids 0 to 83, in order.
void Variable_BuiltIn_RegisterInstance();
// Registers ids 84 to 201 in order, then the platform variables.
void Variable_BuiltIn_RegisterGlobal();
