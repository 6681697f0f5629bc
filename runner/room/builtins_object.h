// Script builtins of the object resources.
#pragma once

// Registers the object builtins in their fixed order (the depth pair only in older-format data).
void RegisterObjectBuiltins();
