// Particle systems: the system table, making particles, the update and the emitters.
#include <algorithm>
#include <cmath>
#include <climits>
#include <memory>
#include <vector>

#include "core/console.h"
#include "core/run_error.h"
#include "graphics/colour.h"
#include "particle/particle.h"
#include "particle/particle_motion.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif
#include "value/random.h"

void ParticleTypes_FreeAll();

namespace {

constexpr double kRadians = 0.017453292519943295;

std::vector<std::unique_ptr<CParticleSystem>> g_Systems;
uint64_t g_NextSerial = 1;

CParticleSystem* SystemOrNull(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= g_Systems.size()) return nullptr;
  return g_Systems[static_cast<size_t>(index)].get();
}

CParticleEmitter* EmitterOrNull(CParticleSystem* ps, int32_t emitter) {
  if (!ps || emitter < 0 || static_cast<size_t>(emitter) >= ps->emitters.size()) return nullptr;
  CParticleEmitter* e = &ps->emitters[static_cast<size_t>(emitter)];
  return e->exists ? e : nullptr;
}

float Uniform(float min, float max) { return static_cast<float>(Particle_RandomInRange(min, max, PS_DISTR_LINEAR)); }

uint32_t ChannelInRange(uint32_t min, uint32_t max) {
  return static_cast<uint32_t>(
      Particle_RandomInRange(static_cast<int32_t>(min), static_cast<int32_t>(max), PS_DISTR_LINEAR));
}

void InitParticle(CParticle* p, const CParticleType& t, int32_t type, float x, float y) {
  p->alive = true;
  p->type = type;
  p->x = p->xprevious = x;
  p->y = p->yprevious = y;
  p->speed = Uniform(t.speedMin, t.speedMax);
  p->direction = Uniform(t.directionMin, t.directionMax);
  p->orientation = Uniform(t.orientationMin, t.orientationMax);
  p->life = static_cast<int32_t>(Particle_RandomInRange(t.lifeMin, t.lifeMax, PS_DISTR_LINEAR));
  p->age = 0;
  // Angle 0: cosine 1 and sine 0 exactly, as the motion would evaluate them.
  p->trigAngleBits = 0;
  p->trigCos = 1;
  p->trigSin = 0;
  p->trigDrift = 0;
  switch (t.colourMode) {
    case 3: {
      const uint32_t r = ChannelInRange(t.colours[0], t.colours[1]);
      const uint32_t g = ChannelInRange(t.colours[2], t.colours[3]);
      const uint32_t b = ChannelInRange(t.colours[4], t.colours[5]);
      p->colour = (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16;
      break;
    }
    case 4: {
      const uint32_t h = ChannelInRange(t.colours[0], t.colours[1]);
      const uint32_t s = ChannelInRange(t.colours[2], t.colours[3]);
      const uint32_t v = ChannelInRange(t.colours[4], t.colours[5]);
      p->colour = Colour_FromHSV(static_cast<int>(h), static_cast<int>(s), static_cast<int>(v));
      break;
    }
    case 5:
      p->colour = Colour_Merge(t.colours[0], t.colours[1], Random_Real(1));
      break;
    default:
      p->colour = t.colours[0];
  }
  p->alpha = t.alpha[0];
  p->size = Uniform(t.sizeMin, t.sizeMax);
  p->frameOffset = t.randomFrame ? static_cast<int32_t>(Random_Int(10000)) : 0;
  p->phase = static_cast<int32_t>(Random_Int(100000));
}

// How many particles a step or death number asks for now: n when positive, one with chance 1 / |n|
// when negative.
int32_t SpawnCount(int32_t n) {
  if (n > 0) return n;
  if (n < 0) return Random_Int(n == INT32_MIN ? INT32_MAX : -n) == 0 ? 1 : 0;
  return 0;
}

// What one update needs of a type: its motion (whose type is null when the type no longer
// exists) and the channels of its colours as doubles, for the colour mixes.
struct UpdateType {
  CParticleMotion motion;
  double channels[3][3];
};

// The types' update needs, looked up once per update rather than once per particle. The
// motion's tables are kept from update to update and worked out again only when the type's
// values they come from change.
class UpdateTypes {
 public:
  void Begin() {
    const size_t n = static_cast<size_t>(std::max(ParticleType_Count(), 0));
    if (entries_.size() < n) entries_.resize(n);
    count_ = n;
    ++stamp_;
  }
  const UpdateType& Get(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= count_) return missing_;
    Entry& e = entries_[static_cast<size_t>(index)];
    if (e.stamp != stamp_) {
      e.stamp = stamp_;
      const CParticleType* t = ParticleType_Get(index);
      if (!t) {
        e.type.motion.type = nullptr;
      } else {
        if (!ParticleMotion_Matches(e.type.motion, *t)) ParticleMotion_Prepare(&e.type.motion, *t);
        for (int c = 0; c < 3; ++c)
          for (int k = 0; k < 3; ++k) e.type.channels[c][k] = (t->colours[c] >> (8 * k)) & 0xFF;
      }
    }
    return e.type;
  }

 private:
  struct Entry {
    uint64_t stamp = 0;
    UpdateType type;
  };
  std::vector<Entry> entries_;
  size_t count_ = 0;
  uint64_t stamp_ = 0;
  UpdateType missing_;
};

// Colour_Merge, with the rounding done inline: for amounts in [0, 1] every channel mix lies in
// [0, 255], where adding and taking away 2^52 rounds to the nearest integer (ties to even) as
// nearbyint does. Other amounts (a particle of no life) take the general path.
[[gnu::always_inline]] inline uint32_t MergeColour(const UpdateType& u, int from, int to, double amount) {
  if (!(amount >= 0 && amount <= 1))
    return Colour_Merge(u.motion.type->colours[from], u.motion.type->colours[to], amount);
  constexpr double kRound = 4503599627370496.0;  // 2^52
  const double rest = 1 - amount;
  const double* a = u.channels[from];
  const double* b = u.channels[to];
#if defined(__SSE2__)
  if (g_ParticleMotionWays > 1) {
    // Red and green side by side, then blue.
    const __m128d round = _mm_set1_pd(kRound);
    const __m128d rg = _mm_sub_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_loadu_pd(a), _mm_set1_pd(rest)),
                                                        _mm_mul_pd(_mm_loadu_pd(b), _mm_set1_pd(amount))),
                                             round),
                                  round);
    const __m128i ints = _mm_cvttpd_epi32(rg);
    const double blue = (a[2] * rest + b[2] * amount + kRound) - kRound;
    return (static_cast<uint32_t>(_mm_cvtsi128_si32(ints)) & 0xFF) |
           (static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(ints, 4))) & 0xFF) << 8 |
           (static_cast<uint32_t>(static_cast<int32_t>(blue)) & 0xFF) << 16;
  }
#endif
  auto channel = [&](int k) {
    const double v = (a[k] * rest + b[k] * amount + kRound) - kRound;
    return (static_cast<uint32_t>(static_cast<int64_t>(v)) & 0xFF) << (8 * k);
  };
  return channel(0) | channel(1) | channel(2);
}

[[gnu::always_inline]] inline void Appearance(CParticle* p, const UpdateType& u) {
  const CParticleType& t = *u.motion.type;
  p->size = std::max(0.0f, p->size + t.sizeIncrement);
  const double life = p->life;
  if (t.colourMode == 1) {
    p->colour = MergeColour(u, 0, 1, std::min(p->age / life, 1.0));
  } else if (t.colourMode == 2) {
    const double c = 2.0 * p->age / life;
    if (c > 2)
      p->colour = t.colours[2];
    else if (c >= 1)
      p->colour = MergeColour(u, 1, 2, c - 1);
    else
      p->colour = MergeColour(u, 0, 1, c);
  }
  const float c = p->life < 1 ? 1.0f : 2.0f * static_cast<float>(p->age) / static_cast<float>(p->life);
  p->alpha = c < 1 ? (1 - c) * t.alpha[0] + c * t.alpha[1] : (2 - c) * t.alpha[1] + (c - 1) * t.alpha[2];
}

#if defined(__x86_64__) && defined(__GNUC__)
#define PARTICLE_APPEARANCE_WIDE 1
// Appearance for four particles of one type at once, on processors with AVX: every value is
// computed by the same operations as above, lane by lane. False (with nothing changed) when a
// colour mix needs the general path.
__attribute__((target("avx"))) bool AppearanceFour(CParticle* const* p, const UpdateType& u) {
  const CParticleType& t = *u.motion.type;
  const __m128i age = _mm_setr_epi32(p[0]->age, p[1]->age, p[2]->age, p[3]->age);
  const __m128i life = _mm_setr_epi32(p[0]->life, p[1]->life, p[2]->life, p[3]->life);
  alignas(16) uint32_t colours[4];
  const bool mixes = t.colourMode == 1 || t.colourMode == 2;
  if (mixes) {
    const __m256d one = _mm256_set1_pd(1), ages = _mm256_cvtepi32_pd(age), lives = _mm256_cvtepi32_pd(life);
    // Per lane: the amount, the two colours it mixes (as indexes into the channels), and the
    // lanes past the end of a three-colour life, which take colour 3 as it is.
    __m256d amount, second = _mm256_setzero_pd();
    int last = 0;
    if (t.colourMode == 1) {
      // min (age / life, 1), as std::min leaves it (a NaN stays).
      amount = _mm256_min_pd(one, _mm256_div_pd(ages, lives));
    } else {
      const __m256d c = _mm256_div_pd(_mm256_mul_pd(_mm256_set1_pd(2), ages), lives);
      const __m256d over = _mm256_cmp_pd(c, _mm256_set1_pd(2), _CMP_GT_OQ);
      second = _mm256_andnot_pd(over, _mm256_cmp_pd(c, one, _CMP_GE_OQ));
      amount = _mm256_blendv_pd(c, _mm256_sub_pd(c, one), second);
      last = _mm256_movemask_pd(over);
    }
    const __m256d inside =
        _mm256_and_pd(_mm256_cmp_pd(amount, _mm256_setzero_pd(), _CMP_GE_OQ), _mm256_cmp_pd(amount, one, _CMP_LE_OQ));
    if ((_mm256_movemask_pd(inside) | last) != 15) return false;
    const __m256d rest = _mm256_sub_pd(one, amount), round = _mm256_set1_pd(4503599627370496.0);
    __m128i colour = _mm_setzero_si128();
    for (int k = 0; k < 3; ++k) {
      __m256d from = _mm256_set1_pd(u.channels[0][k]), to = _mm256_set1_pd(u.channels[1][k]);
      if (t.colourMode == 2) {
        from = _mm256_blendv_pd(from, to, second);
        to = _mm256_blendv_pd(to, _mm256_set1_pd(u.channels[2][k]), second);
      }
      const __m256d mix = _mm256_add_pd(_mm256_mul_pd(from, rest), _mm256_mul_pd(to, amount));
      const __m128i channel = _mm256_cvttpd_epi32(_mm256_sub_pd(_mm256_add_pd(mix, round), round));
      colour =
          _mm_or_si128(colour, _mm_sll_epi32(_mm_and_si128(channel, _mm_set1_epi32(0xFF)), _mm_cvtsi32_si128(8 * k)));
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(colours), colour);
    if (last)
      for (int k = 0; k < 4; ++k)
        if (last >> k & 1) colours[k] = t.colours[2];
  }
  alignas(16) float alphas[4], sizes[4];
  const __m128 one = _mm_set1_ps(1);
  __m128 c = _mm_div_ps(_mm_mul_ps(_mm_set1_ps(2), _mm_cvtepi32_ps(age)), _mm_cvtepi32_ps(life));
  const __m128 short_ = _mm_castsi128_ps(_mm_cmplt_epi32(life, _mm_set1_epi32(1)));
  c = _mm_or_ps(_mm_and_ps(short_, one), _mm_andnot_ps(short_, c));
  const __m128 a0 = _mm_set1_ps(t.alpha[0]), a1 = _mm_set1_ps(t.alpha[1]), a2 = _mm_set1_ps(t.alpha[2]);
  const __m128 rising = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, c), a0), _mm_mul_ps(c, a1));
  const __m128 falling = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_set1_ps(2), c), a1), _mm_mul_ps(_mm_sub_ps(c, one), a2));
  const __m128 early = _mm_cmplt_ps(c, one);
  _mm_store_ps(alphas, _mm_or_ps(_mm_and_ps(early, rising), _mm_andnot_ps(early, falling)));
  // max (0, size + increment): the sum when it is above 0, else 0 (as std::max takes it).
  const __m128 size =
      _mm_add_ps(_mm_setr_ps(p[0]->size, p[1]->size, p[2]->size, p[3]->size), _mm_set1_ps(t.sizeIncrement));
  _mm_store_ps(sizes, _mm_max_ps(size, _mm_setzero_ps()));
  for (int k = 0; k < 4; ++k) {
    p[k]->size = sizes[k];
    p[k]->alpha = alphas[k];
    if (mixes) p[k]->colour = colours[k];
  }
  return true;
}
#endif

// Particles waiting to move and change, a block at a time so that their steps overlap. They are
// held by index: spawns may move the array before the block is full.
class MotionQueue {
 public:
  void Add(CParticleSystem* ps, size_t index, const UpdateType* type) {
    index_[n_] = index;
    type_[n_] = type;
    if (++n_ == kParticleMotionBlock) Flush(ps);
  }
  void Flush(CParticleSystem* ps) {
    const size_t n = std::min<size_t>(n_, kParticleMotionBlock);
    n_ = 0;
    CParticle* v = ps->particles.data();
    for (size_t i = 0; i < n; ++i) {
      particles_[i] = &v[index_[i]];
      motions_[i] = &type_[i]->motion;
    }
    ParticleMotion_MoveBlock(particles_, motions_, n);
    size_t i = 0;
#if defined(PARTICLE_APPEARANCE_WIDE)
    if (g_ParticleMotionWays == 4) {
      for (; i + 4 <= n; i += 4) {
        const UpdateType* u = type_[i];
        if (type_[i + 1] == u && type_[i + 2] == u && type_[i + 3] == u && AppearanceFour(&particles_[i], *u)) continue;
        for (size_t k = i; k < i + 4; ++k) Appearance(particles_[k], *type_[k]);
      }
    }
#endif
    for (; i < n; ++i) Appearance(particles_[i], *type_[i]);
  }

 private:
  size_t index_[kParticleMotionBlock];
  const UpdateType* type_[kParticleMotionBlock];
  CParticle* particles_[kParticleMotionBlock];
  const CParticleMotion* motions_[kParticleMotionBlock];
  size_t n_ = 0;
};

// Moves and changes particle index: at once, or with the next block when gravity pulls it.
inline void MoveParticle(CParticleSystem* ps, size_t index, const UpdateType& u, MotionQueue* queue) {
  if (u.motion.gravity) {
    queue->Add(ps, index, &u);
    return;
  }
  CParticle* p = &ps->particles[index];
  if (!ParticleMotion_MoveStraight(p, u.motion)) ParticleMotion_Move(p, u.motion);
  Appearance(p, u);
}

void ResetSystem(CParticleSystem* ps) {
  const uint64_t serial = ps->serial;
  *ps = CParticleSystem{};
  ps->serial = serial;
}

}  // namespace

double Particle_RandomInRange(double min, double max, int32_t distribution) {
  if (max <= min) return min;
  if (distribution == PS_DISTR_GAUSSIAN || distribution == PS_DISTR_INVGAUSSIAN) {
    double x;
    do {
      x = (Random_Real(1) - 0.5) * 6;
    } while (Random_Real(1) >= std::exp(-x * x / 2));
    if (distribution == PS_DISTR_GAUSSIAN) return min + (x + 3) / 6 * (max - min);
    if (x < 0) x += 6;
    return min + x / 6 * (max - min);
  }
  return min + Random_Real(1) * (max - min);
}

float Particle_VectorToDirection(double dx, double dy) {
  double a = std::atan2(-dy, dx) / kRadians;
  if (a < 0) a += 360;
  if (a >= 360) a -= 360;
  return static_cast<float>(a);
}

void Particles_Init() {
  g_Systems.clear();
  ParticleTypes_FreeAll();
}

void Particles_Shutdown() {
  g_Systems.clear();
  ParticleTypes_FreeAll();
  ParticleShapes_FreeTextures();
}

int32_t ParticleSystem_Create() {
  for (size_t i = 0; i < g_Systems.size(); ++i)
    if (!g_Systems[i]) {
      g_Systems[i] = std::make_unique<CParticleSystem>();
      g_Systems[i]->serial = g_NextSerial++;
      return static_cast<int32_t>(i);
    }
  g_Systems.push_back(std::make_unique<CParticleSystem>());
  g_Systems.back()->serial = g_NextSerial++;
  return static_cast<int32_t>(g_Systems.size() - 1);
}

void ParticleSystem_Destroy(int32_t index) {
  if (SystemOrNull(index)) g_Systems[static_cast<size_t>(index)].reset();
}

bool ParticleSystem_Exists(int32_t index) { return SystemOrNull(index) != nullptr; }
CParticleSystem* ParticleSystem_Get(int32_t index) { return SystemOrNull(index); }
int32_t ParticleSystem_Count() { return static_cast<int32_t>(g_Systems.size()); }

void ParticleSystem_Clear(int32_t index) {
  if (CParticleSystem* ps = SystemOrNull(index)) ResetSystem(ps);
}

void ParticleSystem_SetDrawOrder(int32_t index, bool oldToNew) {
  if (CParticleSystem* ps = SystemOrNull(index)) ps->oldToNew = oldToNew;
}
void ParticleSystem_SetDepth(int32_t index, float depth) {
  if (CParticleSystem* ps = SystemOrNull(index)) ps->depth = depth;
}
void ParticleSystem_SetPosition(int32_t index, float x, float y) {
  if (CParticleSystem* ps = SystemOrNull(index)) {
    ps->x = x;
    ps->y = y;
  }
}
void ParticleSystem_SetAutoUpdate(int32_t index, bool on) {
  if (CParticleSystem* ps = SystemOrNull(index)) ps->autoUpdate = on;
}
void ParticleSystem_SetAutoDraw(int32_t index, bool on) {
  if (CParticleSystem* ps = SystemOrNull(index)) ps->autoDraw = on;
}

void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t number) {
  CParticleSystem* ps = SystemOrNull(system);
  if (!ps) {
    g_MainConsole->Output("part_particles_create :: particle system does not exist!\n");
    return;
  }
  const CParticleType* t = ParticleType_Get(type);
  if (!t) {
    g_MainConsole->Output("part_particles_create :: particle type does not exist!\n");
    return;
  }
  if (number <= 0) return;
  std::vector<CParticle>& v = ps->particles;
  // Grow by at least a hundred records, and by half the capacity once that is more: steps of a
  // fixed size would copy a large system over and over while its spawns fill it a few at a time.
  if (v.size() + static_cast<size_t>(number) > v.capacity())
    v.reserve(std::max(v.size() + static_cast<size_t>(number), v.capacity() + std::max<size_t>(100, v.capacity() / 2)));
  for (int32_t i = 0; i < number; ++i) {
    // Zeroed first, so that a field the maker leaves is 0 and never what the stack held.
    CParticle p{};
    InitParticle(&p, *t, type, x, y);
    v.push_back(p);
  }
}

void ParticleSystem_CreateParticlesColour(int32_t system, float x, float y, int32_t type, uint32_t colour,
                                          int32_t number) {
  CParticleSystem* ps = SystemOrNull(system);
  const size_t before = ps ? ps->particles.size() : 0;
  ParticleSystem_CreateParticles(system, x, y, type, number);
  if (!ps) return;
  for (size_t i = before; i < ps->particles.size(); ++i) ps->particles[i].colour = colour;
}

void ParticleSystem_ClearParticles(int32_t system) {
  if (CParticleSystem* ps = SystemOrNull(system)) ps->particles.clear();
}

int32_t ParticleSystem_ParticleCount(int32_t system) {
  CParticleSystem* ps = SystemOrNull(system);
  return ps ? static_cast<int32_t>(ps->particles.size()) : 0;
}

void ParticleSystem_Update(int32_t index) {
  CParticleSystem* ps = SystemOrNull(index);
  if (!ps) return;
  // Types are looked up once per update; no script runs during it, so the table holds still.
  static UpdateTypes types;
  types.Begin();
  // Only the particles alive when the update began age in it: those their step and death
  // spawns add wait for the next update, so a type that spawns itself (or a cycle of types)
  // with a short life cannot loop within one update. The spawns are capped as well.
  const size_t born = ps->particles.size();
  int32_t budget = kParticleSpawnsPerUpdate;
  auto spawn = [&](float x, float y, int32_t number, int32_t type) {
    int32_t n = SpawnCount(number);
    if (n <= 0 || budget <= 0) return;
    n = std::min(n, budget);
    budget -= n;
    ParticleSystem_CreateParticles(index, x, y, type, n);
  };
  // One pass: a particle ages, dies or spawns, and the living move down over the dead (keeping
  // their order) and join the queue of those that move and change, a block at a time. Moving
  // draws no random numbers, so doing it here rather than after all the spawns changes nothing.
  MotionQueue queue;
  size_t kept = 0;
  int32_t lastType = -1;
  const UpdateType* last = nullptr;
  for (size_t i = 0; i < born; ++i) {
    CParticle* p = &ps->particles[i];
    ++p->age;
    // Neighbours are mostly of one type.
    if (p->type != lastType || !last) {
      lastType = p->type;
      last = &types.Get(lastType);
    }
    const UpdateType& u = *last;
    const CParticleType* t = u.motion.type;
    if (p->age >= p->life) {
      if (t && t->deathNumber != 0) spawn(p->x, p->y, t->deathNumber, t->deathType);
      continue;
    }
    if (t && t->stepNumber != 0) {
      if (t->stepType == p->type)
        RunError_Report("Error: a particle cannot spawn another of the same type", false);
      else
        spawn(p->x, p->y, t->stepNumber, t->stepType);
    }
    CParticle* v = ps->particles.data();  // spawns may have moved the array
    if (kept != i) v[kept] = v[i];
    if (t) MoveParticle(ps, kept, u, &queue);
    ++kept;
  }
  // Those born in this update's spawns move and change too (they age from the next one).
  const size_t n = ps->particles.size();
  for (size_t i = born; i < n; ++i) {
    CParticle* v = ps->particles.data();
    if (kept != i) v[kept] = v[i];
    const UpdateType& u = types.Get(v[kept].type);
    if (u.motion.type) MoveParticle(ps, kept, u, &queue);
    ++kept;
  }
  queue.Flush(ps);
  ps->particles.resize(kept);
  for (size_t e = 0; e < ps->emitters.size(); ++e) {
    const CParticleEmitter& em = ps->emitters[e];
    if (em.exists && em.streamNumber != 0)
      ParticleEmitter_Burst(index, static_cast<int32_t>(e), em.streamType, em.streamNumber);
  }
}

void ParticleSystem_UpdateAll() {
  for (size_t i = 0; i < g_Systems.size(); ++i)
    if (g_Systems[i] && g_Systems[i]->autoUpdate) ParticleSystem_Update(static_cast<int32_t>(i));
}

float ParticleSystem_GetMaxDepth() {
  float best = -1e9f;
  for (const auto& ps : g_Systems)
    if (ps && ps->autoDraw && ps->depth > best) best = ps->depth;
  return best;
}

float ParticleSystem_GetNextDepth(float depth) {
  float best = -1e9f;
  for (const auto& ps : g_Systems)
    if (ps && ps->autoDraw && ps->depth < depth && ps->depth > best) best = ps->depth;
  return best;
}

void ParticleSystem_DrawDepth(float depth) {
  for (size_t i = 0; i < g_Systems.size(); ++i) {
    const CParticleSystem* ps = g_Systems[i].get();
    if (ps && ps->autoDraw && std::fabs(ps->depth - depth) < 0.01f) ParticleSystem_Draw(static_cast<int32_t>(i));
  }
}

int32_t ParticleEmitter_Create(int32_t system) {
  CParticleSystem* ps = SystemOrNull(system);
  if (!ps) return -1;
  for (size_t i = 0; i < ps->emitters.size(); ++i)
    if (!ps->emitters[i].exists) {
      ps->emitters[i] = CParticleEmitter{};
      return static_cast<int32_t>(i);
    }
  ps->emitters.emplace_back();
  return static_cast<int32_t>(ps->emitters.size() - 1);
}

void ParticleEmitter_Destroy(int32_t system, int32_t emitter) {
  if (CParticleEmitter* e = EmitterOrNull(SystemOrNull(system), emitter)) e->exists = false;
}

void ParticleEmitters_DestroyAll(int32_t system) {
  if (CParticleSystem* ps = SystemOrNull(system)) ps->emitters.clear();
}

bool ParticleEmitter_Exists(int32_t system, int32_t emitter) {
  return EmitterOrNull(SystemOrNull(system), emitter) != nullptr;
}

void ParticleEmitter_Clear(int32_t system, int32_t emitter) {
  if (CParticleEmitter* e = EmitterOrNull(SystemOrNull(system), emitter)) *e = CParticleEmitter{};
}

void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, float xmin, float xmax, float ymin, float ymax,
                               int32_t shape, int32_t distribution) {
  CParticleEmitter* e = EmitterOrNull(SystemOrNull(system), emitter);
  if (!e) return;
  e->xmin = xmin;
  e->xmax = xmax;
  e->ymin = ymin;
  e->ymax = ymax;
  e->shape = shape;
  e->distribution = distribution;
}

void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number) {
  const CParticleEmitter* found = EmitterOrNull(SystemOrNull(system), emitter);
  if (!found) return;
  // Bursts make particles, which may move the emitter array: work on a copy.
  const CParticleEmitter e = *found;
  if (number < 0) {
    if (SpawnCount(number) == 0) return;
    number = 1;
  }
  for (int32_t i = 0; i < number; ++i) {
    double u, v;
    for (;;) {
      u = Particle_RandomInRange(0, 1, e.distribution);
      v = Particle_RandomInRange(0, 1, e.distribution);
      if (e.distribution == PS_DISTR_INVGAUSSIAN && e.shape != PS_SHAPE_LINE) {
        if (Random_Real(1) < 0.5)
          u = Random_Real(1);
        else
          v = Random_Real(1);
      }
      if (e.shape == PS_SHAPE_ELLIPSE && (u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5) > 0.25) continue;
      if (e.shape == PS_SHAPE_DIAMOND && std::fabs(u - 0.5) + std::fabs(v - 0.5) > 0.5) continue;
      if (e.shape == PS_SHAPE_LINE) v = u;
      break;
    }
    ParticleSystem_CreateParticles(system, static_cast<float>(e.xmin + u * (e.xmax - e.xmin)),
                                   static_cast<float>(e.ymin + v * (e.ymax - e.ymin)), type, 1);
  }
}

void ParticleEmitter_SetStream(int32_t system, int32_t emitter, int32_t type, int32_t number) {
  CParticleSystem* ps = SystemOrNull(system);
  if (!ps) {
    g_MainConsole->Output("part_emitter_stream :: particle system does not exist!\n");
    return;
  }
  CParticleEmitter* e = EmitterOrNull(ps, emitter);
  if (!e) {
    g_MainConsole->Output("part_emitter_stream :: specified emitter does not exist\n");
    return;
  }
  e->streamType = type;
  e->streamNumber = number;
}
