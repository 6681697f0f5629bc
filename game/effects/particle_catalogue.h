// The effects of the particle bursts, by effect type (1 to 23).
#pragma once
#include "game/script/value.h"

namespace game {

inline constexpr int kLastEffectType = 23;

// Builds the effect of the type inside the burst that is self, turned by the burst direction `d`
// (degrees in the world). False, with nothing made, for a type that names no effect.
bool BuildParticleEffect(const Value& effectType, double d);

}  // namespace game
