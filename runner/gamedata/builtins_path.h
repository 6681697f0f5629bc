// Script builtins of the path resources.
#pragma once

// Registers the path builtins in their fixed order.
void RegisterPathBuiltins();
