// What the physics builtin families share: the complaint and the check that keeps numbers that
// are not finite away from the solvers.
#pragma once
#include <string>

#include "value/script_value.h"

// A non-fatal run-time error with the text.
void PhysicsArgs_Complain(const std::string& text);
// The arguments from .. from + count - 1 as singles; false (and one complaint naming the builtin
// and the argument) when one is not a finite number or overflows a single.
bool PhysicsArgs_Finite(const char* builtin, ScriptValue* args, int from, int count, float* out);
// Registers the particle builtins (after the joint builtins).
void Physics_RegisterParticleBuiltins();
