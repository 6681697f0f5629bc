// Particles compared as they are stored: the quick paths of the particle update must leave every
// float exactly as the plain step leaves it, so floats are compared bit for bit (a -0 is not a 0).
#pragma once
#include <cstdint>
#include <cstring>

#include "particle/particle.h"

inline uint32_t ParticleFloatBits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// The first of the floats the motion stores in which two particles differ, or null.
inline const char* ParticleMotionDifference(const CParticle& a, const CParticle& b) {
  const struct {
    const char* name;
    float a, b;
  } floats[] = {{"x", a.x, b.x},
                {"y", a.y, b.y},
                {"xprevious", a.xprevious, b.xprevious},
                {"yprevious", a.yprevious, b.yprevious},
                {"speed", a.speed, b.speed},
                {"direction", a.direction, b.direction},
                {"orientation", a.orientation, b.orientation}};
  for (const auto& f : floats)
    if (ParticleFloatBits(f.a) != ParticleFloatBits(f.b)) return f.name;
  return nullptr;
}
