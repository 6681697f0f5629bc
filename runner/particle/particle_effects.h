// The twelve ready-made effects: two particle systems (below and above the instances) and
// 35 particle types of their own, tuned on every call to the game speed so that an effect
// lasts the same wall-clock time at any room speed.
#pragma once
#include <cstdint>

enum : int32_t {
  EF_EXPLOSION = 0, EF_RING, EF_ELLIPSE, EF_FIREWORK, EF_SMOKE, EF_SMOKEUP,
  EF_STAR, EF_SPARK, EF_FLARE, EF_CLOUD, EF_RAIN, EF_SNOW
};

// Makes sure the systems and types exist, then creates the effect in the below or above system.
void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, uint32_t colour);
// Removes every particle of both effect systems.
void Effect_Clear();
// The factor speeds are multiplied and lives divided by: 30 / the speed the game runs at.
double Effect_SpeedFactor();
// The system ids of the effects (-1 before the first effect).
int32_t Effect_BelowSystem();
int32_t Effect_AboveSystem();
