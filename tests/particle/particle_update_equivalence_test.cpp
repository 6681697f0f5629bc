// The update looks types up once per update, carries each particle's cosine and sine from step
// to step (checking every rounding they feed), moves particles that gravity pulls a block at a
// time, rounds colour mixes inline and ages, spawns, removes and moves in one pass. A plain model
// of the update (every value evaluated afresh, per-particle lookups, separate passes) runs beside
// it over random types and particles, and every field of every particle must match bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "graphics/colour.h"
#include "particle/particle.h"
#include "particle/particle_motion.h"
#include "particle_fields.h"
#include "support/run_error_capture.h"
#include "value/random.h"

namespace {

// Pi / 180 as a double, so a float direction is widened before its cosine and sine are taken. A
// float constant would change the low bits and break the bit-for-bit match.
constexpr double kPueRadians = 0.017453292519943295;

// A positive number is the count itself. A negative one is a chance: one draw bounded by its size,
// and a single particle when the draw is 0. Zero makes no draw at all, which matters because the
// model must use up random numbers exactly as the real update does.
int32_t PueSpawnCount(int32_t n) {
  if (n > 0) return n;
  // INT32_MIN has no positive counterpart in 32 bits, so negating it would overflow; the largest
  // int stands in as the bound.
  if (n < 0) return Random_Int(n == INT32_MIN ? INT32_MAX : -n) == 0 ? 1 : 0;
  return 0;
}

// One step of motion: increments, then gravity, then wiggle, then the move. The order shows in the
// result, since gravity acts on the already turned direction and the wiggles ride on top of what
// gravity left.
void PueMotion(CParticle* p, const CParticleType& t) {
  p->xprevious = p->x;
  p->yprevious = p->y;
  // Clamped before gravity is added: a speed of 0.1 with an increment of -0.2 becomes 0, not a
  // slow move backwards.
  p->speed = std::max(0.0f, p->speed + t.speedIncrement);
  p->direction += t.directionIncrement;
  p->orientation += t.orientationIncrement;
  if (t.gravityAmount != 0) {
    // The y axis points down while angles turn upwards, so both vertical parts are negated.
    // Gravity of 0.5 at 270 degrees on a resting particle gives vy = -0.5 * sin(270) = +0.5, a
    // fall.
    const double d = p->direction * kPueRadians, gd = t.gravityDirection * kPueRadians;
    const double vx = p->speed * std::cos(d) + t.gravityAmount * std::cos(gd);
    const double vy = -p->speed * std::sin(d) - t.gravityAmount * std::sin(gd);
    // An exactly cancelled vector has no angle, so the particle keeps its direction and loses only
    // its speed. A vector that merely comes close takes the other branch and gets a tiny speed
    // with a new direction.
    if (vx == 0 && vy == 0) {
      p->speed = 0;
    } else {
      p->speed = static_cast<float>(std::sqrt(vx * vx + vy * vy));
      p->direction = Particle_VectorToDirection(vx, vy);
    }
  }
  // The wiggles go into these copies only. Written back to the particle, they would pile up from
  // step to step.
  float d = p->direction, s = p->speed;
  // The phase shifts the wave so that particles of one age do not swing together. The direction
  // wave repeats every 24 steps and the speed wave every 20: age 10 and phase 5 give 25 % 24 = 1,
  // so the direction wave is read at 1/6.
  if (t.directionWiggle != 0)
    d += t.directionWiggle * Particle_Wave(static_cast<float>((p->age + 3 * p->phase) % 24) / 6.0f);
  if (t.speedWiggle != 0) s += t.speedWiggle * Particle_Wave(static_cast<float>((p->age + 4 * p->phase) % 20) / 5.0f);
  // Tested after the wiggle, which can set a resting particle moving or stop a moving one.
  // Returning here leaves x and y equal to the previous position.
  if (s == 0) return;
  const double r = d * kPueRadians;
  // The product is formed in double and rounded to float once, before the float addition. Rounding
  // the cosine first, or adding in double, could change the last bit of the position.
  p->x += static_cast<float>(std::cos(r) * s);
  p->y -= static_cast<float>(std::sin(r) * s);
}

// Expects the age already advanced for this update. Colour modes other than 1 and 2 leave the
// particle's colour as it was.
void PueAppearance(CParticle* p, const CParticleType& t) {
  p->size = std::max(0.0f, p->size + t.sizeIncrement);
  const double life = p->life;
  // Two colours span the whole life: age 15 of 30 mixes them at 0.5.
  if (t.colourMode == 1) {
    p->colour = Colour_Merge(t.colours[0], t.colours[1], std::min(p->age / life, 1.0));
  } else if (t.colourMode == 2) {
    // Three colours take half the life for each pair. Age 10 of 40 gives 0.5, midway from the
    // first to the second; age 30 gives 1.5, midway from the second to the third.
    const double c = 2.0 * p->age / life;
    if (c > 2)
      p->colour = t.colours[2];
    else if (c >= 1)
      p->colour = Colour_Merge(t.colours[1], t.colours[2], c - 1);
    else
      p->colour = Colour_Merge(t.colours[0], t.colours[1], c);
  }
  // Worked in float, unlike the colour's double, because the alpha is compared by its bits. A life
  // below 1 avoids the division and takes 1, which yields exactly the middle alpha.
  const float c = p->life < 1 ? 1.0f : 2.0f * static_cast<float>(p->age) / static_cast<float>(p->life);
  p->alpha = c < 1 ? (1 - c) * t.alpha[0] + c * t.alpha[1] : (2 - c) * t.alpha[1] + (c - 1) * t.alpha[2];
}

// The update as stated, step by step.
void PueModelUpdate(int32_t index) {
  CParticleSystem* ps = ParticleSystem_Get(index);
  // Particles spawned during the first pass lie beyond this count, so they do not age or spawn in
  // this update. The later passes run over the whole vector and do move and colour them.
  const size_t born = ps->particles.size();
  // Shared by the death and step spawns of the whole pass; the emitter bursts at the end do not
  // draw on it.
  int32_t budget = kParticleSpawnsPerUpdate;
  auto spawn = [&](float x, float y, int32_t number, int32_t type) {
    // The count is settled before the budget is looked at, so a chance still uses its random draw
    // once the budget is spent. With 2 left, a request for 3 creates 2 and later ones create none.
    int32_t n = PueSpawnCount(number);
    if (n <= 0 || budget <= 0) return;
    n = std::min(n, budget);
    budget -= n;
    ParticleSystem_CreateParticles(index, x, y, type, n);
  };
  for (size_t i = 0; i < born; ++i) {
    CParticle& p = ps->particles[i];
    ++p.age;
    const CParticleType* t = ParticleType_Get(p.type);
    // Copied out because a spawn can grow the vector and leave p dangling; p is not touched after
    // a spawn.
    const float x = p.x, y = p.y;
    const int32_t type = p.type;
    // Death is only marked here, as erasing would shift the indices still to be visited. A dying
    // particle makes its death spawn and skips its step spawn.
    if (p.age >= p.life) {
      p.alive = false;
      if (t) spawn(x, y, t->deathNumber, t->deathType);
      continue;
    }
    if (!t || t->stepNumber == 0) continue;
    // The error is reported once for each such particle, and no random number is drawn since the
    // spawn is not reached.
    if (t->stepType == type) {
      RunError_Report("Error: a particle cannot spawn another of the same type", false);
      continue;
    }
    spawn(x, y, t->stepNumber, t->stepType);
  }
  std::vector<CParticle>& v = ps->particles;
  // remove_if keeps the survivors in order, which the comparison needs because it pairs particles
  // by index.
  v.erase(std::remove_if(v.begin(), v.end(), [](const CParticle& p) { return !p.alive; }), v.end());
  for (CParticle& p : v) {
    const CParticleType* t = ParticleType_Get(p.type);
    if (!t) continue;
    PueMotion(&p, *t);
    PueAppearance(&p, *t);
  }
  // Emitters come last, so what they burst is neither aged nor moved until the next update.
  for (size_t e = 0; e < ps->emitters.size(); ++e) {
    const CParticleEmitter& em = ps->emitters[e];
    if (em.exists && em.streamNumber != 0)
      ParticleEmitter_Burst(index, static_cast<int32_t>(e), em.streamType, em.streamNumber);
  }
}

// The first field in which two particles differ, or null.
const char* PueDifference(const CParticle& a, const CParticle& b) {
  if (a.alive != b.alive) return "alive";
  if (a.type != b.type) return "type";
  if (a.age != b.age) return "age";
  if (a.life != b.life) return "life";
  if (const char* motion = ParticleMotionDifference(a, b)) return motion;
  // Comparing bits tells 0 from -0, which an ordinary float comparison would let pass.
  if (ParticleFloatBits(a.alpha) != ParticleFloatBits(b.alpha)) return "alpha";
  if (ParticleFloatBits(a.size) != ParticleFloatBits(b.size)) return "size";
  if (a.colour != b.colour) return "colour";
  if (a.frameOffset != b.frameOffset) return "frameOffset";
  if (a.phase != b.phase) return "phase";
  return nullptr;
}

// Has a generator of its own, so setting up a case does not disturb the Random_ stream that the
// two updates draw from.
class PueRandom {
 public:
  explicit PueRandom(uint32_t seed) : gen_(seed) {}
  float Real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen_); }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }
  bool Chance(int percent) { return Int(0, 99) < percent; }
  // Zero half the time: types leave most per-step properties alone.
  float RealOrZero(float lo, float hi) { return Chance(50) ? 0.0f : Real(lo, hi); }

 private:
  std::mt19937 gen_;
};

// Both systems use the same types, so the match does not depend on which values a seed yields. An
// added or moved draw changes everything drawn after it in the case.
void PueRandomType(PueRandom& r, int32_t t, int32_t typeCount) {
  ParticleType_SetLife(t, r.Int(-2, 30), r.Int(1, 60));
  ParticleType_SetSpeed(t, r.Real(0, 2), r.Real(0, 5), r.RealOrZero(-0.2f, 0.2f), r.RealOrZero(0, 2));
  ParticleType_SetDirection(t, r.Real(0, 180), r.Real(0, 360), r.RealOrZero(-3, 3), r.RealOrZero(0, 30));
  ParticleType_SetOrientation(t, 0, r.Real(0, 360), r.RealOrZero(-2, 2), r.RealOrZero(0, 10), r.Chance(50));
  ParticleType_SetSize(t, r.Real(0, 1), r.Real(0, 2), r.RealOrZero(-0.05f, 0.05f), r.RealOrZero(0, 0.3f));
  // Straight down keeps a falling particle's direction fixed; other angles bend it every step.
  const float gravityDirections[] = {270, 90, 0, 33.5f};
  if (r.Chance(60)) ParticleType_SetGravity(t, r.Real(-0.3f, 0.5f), gravityDirections[r.Int(0, 3)]);
  switch (r.Int(0, 5)) {
    case 0:
      ParticleType_SetColour1(t, static_cast<uint32_t>(r.Int(0, 0xFFFFFF)));
      break;
    case 1:
      ParticleType_SetColour2(t, static_cast<uint32_t>(r.Int(0, 0xFFFFFF)), static_cast<uint32_t>(r.Int(0, 0xFFFFFF)));
      break;
    case 2:
      ParticleType_SetColour3(t, static_cast<uint32_t>(r.Int(0, 0xFFFFFF)), static_cast<uint32_t>(r.Int(0, 0xFFFFFF)),
                              static_cast<uint32_t>(r.Int(0, 0xFFFFFF)));
      break;
    case 3:
      ParticleType_SetColourRGB(t, 0, r.Int(0, 255), 10, r.Int(10, 255), 0, 255);
      break;
    case 4:
      ParticleType_SetColourHSV(t, 0, r.Int(0, 255), 0, 255, r.Int(0, 100), 255);
      break;
    default:
      ParticleType_SetColourMix(t, static_cast<uint32_t>(r.Int(0, 0xFFFFFF)),
                                static_cast<uint32_t>(r.Int(0, 0xFFFFFF)));
  }
  ParticleType_SetAlpha3(t, r.Real(0, 1), r.Real(0, 1), r.Real(0, 1));
  // Spawning types: other types by number or by chance, now and then a type of its own.
  if (r.Chance(30)) ParticleType_SetStep(t, r.Chance(50) ? r.Int(1, 2) : -r.Int(1, 6), r.Int(0, typeCount - 1));
  if (r.Chance(40)) ParticleType_SetDeath(t, r.Chance(50) ? r.Int(1, 3) : -r.Int(1, 4), r.Int(0, typeCount - 1));
}

struct PueCase {
  uint32_t seed;
  int types;
  int updates;
};

const PueCase kPueCases[] = {{1, 1, 80}, {2, 3, 80}, {3, 6, 60}, {4, 12, 60}, {5, 4, 120}, {6, 8, 100}};

// Builds two systems alike, advances one by the real update and the other by the model from equal
// seeds, and compares them after every update.
TEST(ParticleUpdateEquivalence, EveryFieldMatchesThePlainUpdateOverRandomTypes) {
  ExpectRunErrors expected;  // raised on purpose
  // Blocks taken one, two and four at a time, as far as the processor allows.
  const int most = ParticleMotion_UseWays(4);
  for (const int ways : {1, 2, 4}) {
    if (ParticleMotion_UseWays(ways) != ways) continue;
    SCOPED_TRACE(ways);
    for (const PueCase& c : kPueCases) {
      SCOPED_TRACE(c.seed);
      Particles_Init();
      RunErrorCapture errors;
      PueRandom r(c.seed);
      std::vector<int32_t> types;
      for (int i = 0; i < c.types; ++i) types.push_back(ParticleType_Create());
      // Filled only once all are created, since a type may name any other as its step or death
      // type.
      for (int32_t t : types) PueRandomType(r, t, c.types);
      const int32_t fast = ParticleSystem_Create(), model = ParticleSystem_Create();
      const int32_t fastEmitter = ParticleEmitter_Create(fast), modelEmitter = ParticleEmitter_Create(model);
      const float ex = r.Real(0, 100), ey = r.Real(0, 100);
      const int shape = r.Int(0, 3), distribution = r.Int(0, 2);
      ParticleEmitter_SetRegion(fast, fastEmitter, ex, ex + 50, ey, ey + 30, shape, distribution);
      ParticleEmitter_SetRegion(model, modelEmitter, ex, ex + 50, ey, ey + 30, shape, distribution);
      const int32_t streamType = types[static_cast<size_t>(r.Int(0, c.types - 1))];
      const int32_t streamNumber = r.Chance(50) ? r.Int(1, 3) : -r.Int(1, 5);
      ParticleEmitter_SetStream(fast, fastEmitter, streamType, streamNumber);
      ParticleEmitter_SetStream(model, modelEmitter, streamType, streamNumber);
      for (int32_t sys : {fast, model}) {
        // Seeded again for each system, so both start with identical particles.
        Random_SetSeed(static_cast<int32_t>(c.seed));
        for (int32_t t : types) ParticleSystem_CreateParticles(sys, 50, 60, t, 10);
      }
      // -1 matches no update, so in about half the cases no type is destroyed.
      const int destroyAt = r.Chance(50) ? r.Int(1, c.updates - 1) : -1;
      size_t most = 0;
      for (int u = 0; u < c.updates; ++u) {
        SCOPED_TRACE(u);
        // A type destroyed part-way: its particles age and die but no longer move or change.
        if (u == destroyAt) ParticleType_Destroy(types.back());
        // Case 3 at update 5 gets seed 3005; with fewer than 1000 updates a case, no two cases
        // share a seed. Seeding before each side makes them draw the same numbers, provided they
        // draw in the same order.
        const int32_t seed = static_cast<int32_t>(c.seed * 1000 + static_cast<uint32_t>(u));
        Random_SetSeed(seed);
        ParticleSystem_Update(fast);
        Random_SetSeed(seed);
        PueModelUpdate(model);
        const std::vector<CParticle>& a = ParticleSystem_Get(fast)->particles;
        const std::vector<CParticle>& b = ParticleSystem_Get(model)->particles;
        // Must stop the test on a mismatch, as the loop below indexes both vectors by one size.
        ASSERT_EQ(b.size(), a.size());
        most = std::max(most, a.size());
        for (size_t i = 0; i < a.size(); ++i) {
          const char* field = PueDifference(a[i], b[i]);
          ASSERT_EQ(nullptr, field) << "particle " << i << " differs in " << field;
        }
        // Types that die into each other multiply; start both over before the run gets slow.
        if (a.size() > 4000) {
          ParticleSystem_ClearParticles(fast);
          ParticleSystem_ClearParticles(model);
        }
      }
      // The runs are only telling when particles lived through them.
      EXPECT_GT(most, static_cast<size_t>(c.types));
    }
  }
  // This is the number of ways saved at the top, not the particle peak of the same name inside the
  // loops.
  ParticleMotion_UseWays(most);
  Particles_Init();
}

TEST(ParticleUpdateEquivalence, FourFallingParticlesOfOneTypeMixTheirColoursAndAlphasAsOne) {
  // Particles that gravity pulls change a block at a time, four of one type at once where the
  // processor can; each (of lives 1 apart) must have the two- or three-colour mix, the alpha
  // and the size of its age.
  const uint32_t pairs[][2] = {{0x000000, 0xFFFFFF}, {0x01FE00, 0x00FF01}, {0x030507, 0x0B0D0F}};
  const int most = ParticleMotion_UseWays(4);
  for (const int ways : {1, 2, 4}) {
    if (ParticleMotion_UseWays(ways) != ways) continue;
    for (const auto& pair : pairs) {
      for (const bool three : {false, true}) {
        Particles_Init();
        const int32_t t = ParticleType_Create();
        const uint32_t third = pair[0] ^ 0x808080;
        if (three)
          ParticleType_SetColour3(t, pair[0], pair[1], third);
        else
          ParticleType_SetColour2(t, pair[0], pair[1]);
        ParticleType_SetAlpha3(t, 0.9f, 0.25f, 0.6f);
        ParticleType_SetSize(t, 0.5f, 0.5f, -0.02f, 0);
        ParticleType_SetGravity(t, 0.2f, 270);
        const int32_t ps = ParticleSystem_Create();
        // The life is set on the type just before each creation, so particle k lives 30 + k steps.
        // Eight particles fill two groups of four.
        for (int32_t k = 0; k < 8; ++k) {
          ParticleType_SetLife(t, 30 + k, 30 + k);
          ParticleSystem_CreateParticles(ps, 0, 0, t, 1);
        }
        // Stops short of the shortest life, 30, so no particle dies and index k keeps meaning the
        // k-th created.
        for (int32_t age = 1; age < 30; ++age) {
          ParticleSystem_Update(ps);
          const std::vector<CParticle>& v = ParticleSystem_Get(ps)->particles;
          ASSERT_EQ(8u, v.size());
          for (int32_t k = 0; k < 8; ++k) {
            const int32_t life = 30 + k;
            SCOPED_TRACE(testing::Message() << ways << " " << three << " " << life << " " << age);
            // Age 20 of life 30 gives 0.667 with two colours. With three it gives 1.333, a third
            // of the way from the second to the third.
            const double mix = (three ? 2.0 : 1.0) * age / life;
            const uint32_t colour = !three     ? Colour_Merge(pair[0], pair[1], mix)
                                    : mix >= 1 ? Colour_Merge(pair[1], third, mix - 1)
                                               : Colour_Merge(pair[0], pair[1], mix);
            EXPECT_EQ(colour, v[k].colour);
            const float c = 2.0f * static_cast<float>(age) / static_cast<float>(life);
            // Written in the same float steps as the model's alpha, because the comparison is
            // exact. Age 15 of life 30 gives c = 1 and so 0.25.
            const float alpha = c < 1 ? (1 - c) * 0.9f + c * 0.25f : (2 - c) * 0.25f + (c - 1) * 0.6f;
            EXPECT_EQ(alpha, v[k].alpha);
            float size = 0.5f;
            // Subtracted step by step, since 0.5 - 0.02 * age would round differently. The size
            // runs out around age 25, so the last ages also check the clamp at 0.
            for (int32_t a = 0; a < age; ++a) size = std::max(0.0f, size - 0.02f);
            EXPECT_EQ(size, v[k].size);
          }
        }
      }
    }
  }
  ParticleMotion_UseWays(most);
  Particles_Init();
}

TEST(ParticleUpdateEquivalence, ColourMixesRoundAsTheGeneralMergeAtEveryAmount) {
  // Colour 2 and 3 modes over lives of 1 to 255 steps take the mix at every age; channels
  // 0, 1, 254, 255 and odd pairs give halves that round to even.
  const uint32_t pairs[][2] = {{0x000000, 0xFFFFFF}, {0x01FE00, 0x00FF01}, {0x030507, 0x0B0D0F}, {0xFF00FF, 0x00FF00}};
  for (const auto& pair : pairs) {
    for (int32_t life : {1, 2, 3, 7, 10, 255}) {
      Particles_Init();
      const int32_t two = ParticleType_Create(), three = ParticleType_Create();
      ParticleType_SetLife(two, life, life);
      ParticleType_SetColour2(two, pair[0], pair[1]);
      ParticleType_SetLife(three, life, life);
      ParticleType_SetColour3(three, pair[0], pair[1], pair[0] ^ 0x808080);
      const int32_t ps = ParticleSystem_Create();
      ParticleSystem_CreateParticles(ps, 0, 0, two, 1);
      ParticleSystem_CreateParticles(ps, 0, 0, three, 1);
      // Ends one step before death, so both particles are still there, in creation order: two
      // colours first, three second.
      for (int32_t age = 1; age < life; ++age) {
        ParticleSystem_Update(ps);
        const std::vector<CParticle>& v = ParticleSystem_Get(ps)->particles;
        ASSERT_EQ(2u, v.size());
        // Life 10 at age 7 gives 1.4, so 0.4 from the second colour to the third. At age 5 the
        // two-colour mix of 0 and 255 is 127.5, a half that goes to 128.
        const double c = 2.0 * age / life;
        const uint32_t wantThree = c > 2    ? pair[0] ^ 0x808080
                                   : c >= 1 ? Colour_Merge(pair[1], pair[0] ^ 0x808080, c - 1)
                                            : Colour_Merge(pair[0], pair[1], c);
        EXPECT_EQ(Colour_Merge(pair[0], pair[1], std::min(static_cast<double>(age) / life, 1.0)), v[0].colour)
            << life << " " << age;
        EXPECT_EQ(wantThree, v[1].colour) << life << " " << age;
      }
    }
  }
  Particles_Init();
}

}  // namespace
