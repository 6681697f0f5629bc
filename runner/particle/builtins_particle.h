// Script builtins of particle types, systems, particles, emitters and the built-in effects.
#pragma once

// Registers the "part_" and "effect_" builtins in their fixed order.
void InitParticleFunctions();
