// The "Math.." builtin group: kind tests, arrays, random numbers, maths, conversions,
// strings and geometry, registered family by family in their fixed order.
#pragma once

// Registers the 108 builtins of the group.
void InitMathFunctions();

void RegisterKindBuiltins();
void RegisterArrayBuiltins();
void RegisterRandomBuiltins();
void RegisterMathBuiltins();
void RegisterConvertBuiltins();
void RegisterStringBuiltins();
void RegisterGeometryBuiltins();
