// Script builtins of the background resources.
#pragma once

// Registers the background builtins in their fixed order (the counts follow the data's format).
void RegisterBackgroundBuiltins();
