// Date and time builtins, registered within the "Misc.." group.
#pragma once

// Registers the 49 date builtins in their fixed order.
void RegisterDateBuiltins();
