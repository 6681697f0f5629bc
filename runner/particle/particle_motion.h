// Moving a particle one step. Each particle keeps the cosine and sine of its direction between
// steps, so that turning by a constant increment, gravity and the direction wiggle are rotations
// and vector sums instead of fresh trigonometry. Every stored value still comes out exactly as
// evaluating each angle afresh gives it: each value the quick way rounds to a float is checked
// against the largest error the quick way can have, and a particle where that error could change
// the rounding takes the plain path instead (rarely: a few steps in ten thousand, more for a
// particle that gravity pulls exactly level or that stops dead).
// A block of particles that gravity pulls is measured two or four at a time (SSE2, AVX where the
// processor has it).
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "particle/particle.h"

constexpr int kParticleDirectionWiggles = 24, kParticleSpeedWiggles = 20;
// How many particles ParticleMotion_MoveBlock moves at once at most.
constexpr int kParticleMotionBlock = 64;

// What moving a type's particles needs, worked out from the type once.
struct CParticleMotion {
  const CParticleType* type = nullptr;
  // The type's values the rest was worked out from.
  float gravityAmount = 0, gravityDirection = 0, directionIncrement = 0, directionWiggleAmount = 0,
        speedWiggleAmount = 0;
  bool gravity = false;
  // The gravity's share of the motion vector: amount × cos and amount × sin of its direction.
  double gravityX = 0, gravityY = 0;
  double gravityRounding = 0;  // the most the sums with them round by
  // The direction increment as a rotation: cos and sin of increment × radians per degree.
  bool turns = false, turnsQuickly = false;
  // Neither gravity, a direction increment nor a wiggle.
  bool straight = false;
  double turnCos = 1, turnSin = 0;
  // The wiggles at each point of their waves, as the plain update computes them, and the
  // direction wiggle's rotations.
  bool directionWiggle = false, wigglesQuickly = false, speedWiggle = false;
  float directionWiggleAt[kParticleDirectionWiggles] = {};
  double wiggleCos[kParticleDirectionWiggles] = {}, wiggleSin[kParticleDirectionWiggles] = {};
  float speedWiggleAt[kParticleSpeedWiggles] = {};
};

// Works out m for type t (which must stay in place while m is used).
void ParticleMotion_Prepare(CParticleMotion* m, const CParticleType& t);
// Whether m was worked out from t as it is now.
bool ParticleMotion_Matches(const CParticleMotion& m, const CParticleType& t);

// One step of motion: speed, direction and orientation change, gravity pulls, and the particle
// moves by its wiggled speed along its wiggled direction.
void ParticleMotion_Move(CParticle* p, const CParticleMotion& m);
// The same for up to kParticleMotionBlock particles (distinct), each with its type's motion:
// their steps overlap, which is how an update moves the particles that gravity pulls.
void ParticleMotion_MoveBlock(CParticle* const* particles, const CParticleMotion* const* motions, size_t n);
// The step of a particle of a straight type whose carried pair is fresh for its direction (as
// it is from its second step on), in line: false, with nothing done, for any other.
inline bool ParticleMotion_MoveStraight(CParticle* p, const CParticleMotion& m) {
  if (!m.straight || p->trigDrift != 0) return false;
  const CParticleType& t = *m.type;
  const float dir = p->direction + t.directionIncrement;
  uint32_t bits, turnedBits;
  std::memcpy(&bits, &p->direction, sizeof bits);
  std::memcpy(&turnedBits, &dir, sizeof turnedBits);
  if (bits != p->trigAngleBits || turnedBits != bits) return false;
  p->xprevious = p->x;
  p->yprevious = p->y;
  p->speed = std::max(0.0f, p->speed + t.speedIncrement);
  p->orientation += t.orientationIncrement;
  const float s = p->speed;
  if (s == 0) return true;
  p->x += static_cast<float>(p->trigCos * s);
  p->y -= static_cast<float>(p->trigSin * s);
  return true;
}

// The same step with every angle's cosine and sine evaluated afresh (the path Move falls back to).
void ParticleMotion_MovePlain(CParticle* p, const CParticleMotion& m);
// How many particles of a block the update takes at once where it can: 4 (with AVX), 2 (with
// SSE2) or 1; by default the most the processor allows. Asking for a number sets it when the
// processor allows it and answers the number in use. (For tests of every way.)
extern int g_ParticleMotionWays;
int ParticleMotion_UseWays(int ways);
// How many steps took the plain path since the last reset (for tests of the checks).
uint64_t ParticleMotion_PlainSteps();
void ParticleMotion_ResetPlainSteps();
