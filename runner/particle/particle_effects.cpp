/*
 * Builds twelve ready-made effects from ordinary particle systems and types, which live in the
 * same tables that scripts use. A call to Effect_Create first makes sure both systems and all
 * types exist, then sets up the type of the wanted kind and size, and last creates the particles.
 * Ids are kept together with serials, because a slot can be destroyed and reused between calls.
 * The types are shared by every effect of the same kind and size, so setting them again also
 * reaches particles that are still alive.
 */
#include "particle/particle_effects.h"

#include <cmath>

#include "particle/particle.h"
#include "room/game_room.h"
#include "room/run_state.h"
#include "value/random.h"

namespace {

// Six for the explosion, three for each of the nine kinds from ring to cloud, and one each for
// rain and snow: 6 + 27 + 2.
constexpr int kEffectTypeCount = 35;
// The first type of each kind in the table; kinds with three sizes have three types
// (explosion six: a pair per size).
constexpr int kFirstType[12] = {0, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 34};

// The id names a slot and the serial tells what was made in it; −1 means nothing has been made
// yet.
struct EffectSystem {
  int32_t id = -1;
  uint64_t serial = 0;
};
EffectSystem g_Below, g_Above;
int32_t g_Types[kEffectTypeCount];
uint64_t g_TypeSerials[kEffectTypeCount] = {};

// Whether the slot still holds the one made here (a script may have destroyed it and made its
// own in the same slot).
bool Holds(const CParticleSystem* ps, uint64_t serial) { return ps && ps->serial == serial; }
bool Holds(const CParticleType* t, uint64_t serial) { return t && t->serial == serial; }

// Does not destroy what the slot held before: it runs when the old type is already gone or its
// slot belongs to another.
void MakeType(int i) {
  g_Types[i] = ParticleType_Create();
  g_TypeSerials[i] = ParticleType_Get(g_Types[i])->serial;
}
uint32_t g_TypesGeneration = 0;
// Needed beside the generation, which could equal the table's own before any type was made.
bool g_TypesMade = false;

// A system made here and not destroyed since (a destroyed system's slot may hold a script's).
void EnsureSystem(EffectSystem* s, float depth) {
  // The depth is set only on creation, so a depth changed later on a living system stays.
  if (s->id >= 0 && Holds(ParticleSystem_Get(s->id), s->serial)) return;
  s->id = ParticleSystem_Create();
  s->serial = ParticleSystem_Get(s->id)->serial;
  ParticleSystem_SetDepth(s->id, depth);
}

void EnsureTypes() {
  if (!g_TypesMade || g_TypesGeneration != g_ParticleTypeTableGeneration) {
    for (int i = 0; i < kEffectTypeCount; ++i) MakeType(i);
    g_TypesMade = true;
    g_TypesGeneration = g_ParticleTypeTableGeneration;
    return;
  }
  // A script may destroy one of them by its id: only that one is made again.
  for (int i = 0; i < kEffectTypeCount; ++i)
    if (!Holds(ParticleType_Get(g_Types[i]), g_TypeSerials[i])) MakeType(i);
}

// In the default rounding mode halves go to the even neighbour: 12.5 gives 12, 7.5 gives 8.
int32_t R(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

float F32(double v) { return static_cast<float>(v); }

void Life(int32_t t, double min, double max) { ParticleType_SetLife(t, R(min), R(max)); }

}  // namespace

double Effect_SpeedFactor() {
  const CGameRoom* room = Run_CurrentRoom();
  const double s = room ? room->speed : 30;
  const double m = g_Run.fps;
  // A room speed below 1.2 times the measured rate counts as reached. Speed 60 at 58 fps gives 30
  // / 60 = 0.5; at 40 fps the ratio is 1.5, so 30 / 40 = 0.75 is used. At 30 or below for either,
  // the factor is 1, which also avoids dividing by a zero rate.
  if (s > 30 && m > 30) return s / m < 1.2 ? 30 / s : 30 / m;
  return 1;
}

namespace {

int32_t Live(const EffectSystem& s) { return s.id >= 0 && Holds(ParticleSystem_Get(s.id), s.serial) ? s.id : -1; }

}  // namespace

int32_t Effect_BelowSystem() { return Live(g_Below); }
int32_t Effect_AboveSystem() { return Live(g_Above); }

void Effect_Clear() {
  // Going through the serial check keeps this from emptying a script's system that took over the
  // slot. The systems themselves stay.
  if (Effect_BelowSystem() >= 0) ParticleSystem_ClearParticles(g_Below.id);
  if (Effect_AboveSystem() >= 0) ParticleSystem_ClearParticles(g_Above.id);
}

void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, uint32_t colour) {
  // Both systems and all types are made even when the kind turns out to be out of range.
  EnsureSystem(&g_Below, 100000);
  EnsureSystem(&g_Above, -100000);
  EnsureTypes();
  if (kind < 0 || kind > 11) return;
  const int32_t ps = below ? g_Below.id : g_Above.id;
  // Any size other than 0 and 2 counts as the middle one.
  const int sz = size == 0 ? 0 : (size == 2 ? 2 : 1);
  const double F = Effect_SpeedFactor();
  const CGameRoom* room = Run_CurrentRoom();
  const double roomW = room ? room->width : 0, roomH = room ? room->height : 0;
  // Smoke (kind 4) at size 2 uses entry 15 + 2 = 17. Rain and snow have one type each, as size
  // only changes their number of particles. The explosion picks its own pair instead.
  const int32_t t = g_Types[kFirstType[kind] + (kind == EF_RAIN || kind == EF_SNOW ? 0 : sz)];
  auto emit = [&](int32_t type, float px, float py, int32_t n) {
    ParticleSystem_CreateParticlesColour(ps, px, py, type, colour, n);
  };
  switch (kind) {
    case EF_EXPLOSION: {
      const int32_t a = g_Types[sz * 2], b = g_Types[sz * 2 + 1];
      static const double kSize[3] = {0.1, 0.3, 0.4}, kInc[3] = {0.05, 0.1, 0.2}, kSpeed[3] = {2, 4, 7},
                          kSpeedInc[3] = {-0.1, -0.18, -0.2}, kLife[3] = {10, 12, 15}, kInc2[3] = {0.1, 0.2, 0.4},
                          kLife2[3] = {15, 17, 20};
      ParticleType_SetShape(a, 10);
      ParticleType_SetOrientation(a, 0, 360, 0, 0, false);
      ParticleType_SetDirection(a, 0, 360, 0, 0);
      ParticleType_SetAlpha2(a, 0.6f, 0);
      ParticleType_SetSize(a, F32(kSize[sz]), F32(kSize[sz]), F32(kInc[sz] * F), 0);
      ParticleType_SetSpeed(a, F32(kSpeed[sz] * F), F32(kSpeed[sz] * F), F32(kSpeedInc[sz] * F), 0);
      // With a factor of 0.5 the small blast lives 20 to 30 steps instead of 10 to 15, at half the
      // speed per step.
      Life(a, kLife[sz] / F, (kLife[sz] + 5) / F);
      emit(a, x, y, 20);
      ParticleType_SetShape(b, 10);
      ParticleType_SetOrientation(b, 0, 360, 0, 0, false);
      ParticleType_SetAlpha2(b, 0.8f, 0);
      ParticleType_SetSize(b, F32(kSize[sz]), F32(kSize[sz]), F32(kInc2[sz] * F), 0);
      Life(b, kLife2[sz] / F, kLife2[sz] / F);
      // The second puff is a single particle that ignores the caller's colour and is black.
      ParticleSystem_CreateParticlesColour(ps, x, y, b, 0, 1);
      break;
    }
    case EF_RING:
    case EF_ELLIPSE: {
      static const double kRing[3] = {0.15, 0.25, 0.4}, kEllipse[3] = {0.2, 0.35, 0.6}, kLife[3] = {10, 13, 18};
      ParticleType_SetShape(t, 6);
      if (kind == EF_ELLIPSE) ParticleType_SetScale(t, 1, 0.5f);
      ParticleType_SetAlpha2(t, 1, 0);
      // Grows from nothing. A small ring reaches 10 × 0.15 = 1.5 in ten steps; at a factor of 0.5
      // it takes twenty steps of 0.075 to the same size.
      ParticleType_SetSize(t, 0, 0, F32((kind == EF_RING ? kRing : kEllipse)[sz] * F), 0);
      Life(t, kLife[sz] / F, (kLife[sz] + 2) / F);
      emit(t, x, y, 1);
      break;
    }
    case EF_FIREWORK: {
      static const int32_t kCount[3] = {75, 150, 250};
      static const double kSpeed[3] = {3, 6, 8}, kGravity[3] = {0.1, 0.15, 0.17}, kLife[3] = {15, 20, 30};
      ParticleType_SetShape(t, 8);
      ParticleType_SetSize(t, 0.1f, 0.2f, 0, 0);
      ParticleType_SetDirection(t, 0, 360, 0, 0);
      ParticleType_SetAlpha2(t, 1, 0.4f);
      ParticleType_SetSpeed(t, F32(0.5 * F), F32(kSpeed[sz] * F), 0, 0);
      ParticleType_SetGravity(t, F32(kGravity[sz] * F), 270);
      Life(t, kLife[sz] / F, (kLife[sz] + 10) / F);
      emit(t, x, y, kCount[sz]);
      break;
    }
    case EF_SMOKE:
    case EF_SMOKEUP: {
      static const int32_t kCount[3] = {6, 11, 16}, kReach[3] = {5, 15, 30};
      static const double kMin[3] = {0.2, 0.4, 0.4}, kMax[3] = {0.4, 0.7, 1}, kLife[3] = {25, 30, 50},
                          kSpeed[3] = {3, 5, 6};
      ParticleType_SetShape(t, 10);
      ParticleType_SetSize(t, F32(kMin[sz]), F32(kMax[sz]), F32(-0.01 * F), 0);
      ParticleType_SetAlpha2(t, 0.4f, 0);
      Life(t, kLife[sz] / F, kLife[sz] / F);
      if (kind == EF_SMOKEUP) {
        ParticleType_SetDirection(t, 90, 90, 0, 0);
        ParticleType_SetSpeed(t, F32(kSpeed[sz] * F), F32((kSpeed[sz] + 1) * F), 0, 0);
      }
      const int32_t a = kReach[sz];
      for (int32_t i = 0; i < kCount[sz]; ++i) {
        // Subtracting the reach centres the spread on the given point. Separate statements fix the
        // order of the two random draws, which call arguments would leave open.
        const float px = x - static_cast<float>(a) + static_cast<float>(Random_Int(2 * a));
        const float py = y - static_cast<float>(a) + static_cast<float>(Random_Int(2 * a));
        emit(t, px, py, 1);
      }
      break;
    }
    case EF_STAR:
    case EF_SPARK:
    case EF_FLARE: {
      // Size and shrinking are matched to the life, so each reaches 0 as it ends: 0.4 − 20 × 0.02,
      // 0.75 − 25 × 0.03, 1.2 − 30 × 0.04. Changing one means changing the others.
      static const double kSize[3] = {0.4, 0.75, 1.2}, kInc[3] = {-0.02, -0.03, -0.04}, kLife[3] = {20, 25, 30};
      ParticleType_SetShape(t, kind == EF_STAR ? 4 : (kind == EF_SPARK ? 9 : 8));
      ParticleType_SetOrientation(t, 0, 360, 0, 0, false);
      ParticleType_SetSize(t, F32(kSize[sz]), F32(kSize[sz]), F32(kInc[sz] * F), 0);
      Life(t, kLife[sz] / F, kLife[sz] / F);
      emit(t, x, y, 1);
      break;
    }
    case EF_CLOUD: {
      static const float kSize[3] = {2, 4, 8};
      ParticleType_SetShape(t, 10);
      ParticleType_SetScale(t, 1, 0.5f);
      ParticleType_SetAlpha3(t, 0, 0.3f, 0);
      ParticleType_SetSize(t, kSize[sz], kSize[sz], 0, 0);
      Life(t, 100 / F, 100 / F);
      emit(t, x, y, 1);
      break;
    }
    case EF_RAIN:
    case EF_SNOW: {
      const bool rain = kind == EF_RAIN;
      static const int32_t kRain[3] = {2, 5, 9}, kSnow[3] = {1, 3, 7};
      if (rain) {
        ParticleType_SetShape(t, 3);
        ParticleType_SetSize(t, 0.2f, 0.3f, 0, 0);
        // Relative to the direction, so the line shape, which lies along x, points the way the
        // drop falls.
        ParticleType_SetOrientation(t, 0, 0, 0, 0, true);
        ParticleType_SetSpeed(t, F32(7 * F), F32(7 * F), 0, 0);
        ParticleType_SetDirection(t, 260, 260, 0, 0);
        ParticleType_SetAlpha1(t, 0.4f);
        // The factor cancels out in the distance: 7 × 0.2 is 1.4 room heights along a path that is
        // nearly straight down, enough to leave through the bottom.
        Life(t, roomH * 0.2 / F, roomH * 0.2 / F);
      } else {
        ParticleType_SetShape(t, 13);
        ParticleType_SetSize(t, 0.1f, 0.25f, 0, 0);
        ParticleType_SetAlpha1(t, 0.6f);
        ParticleType_SetOrientation(t, 0, 360, 0, 0, false);
        ParticleType_SetSpeed(t, F32(2.5 * F), F32(3 * F), 0, 0);
        ParticleType_SetDirection(t, 240, 300, 0, 20);
        Life(t, roomH * 0.5 / F, roomH * 0.5 / F);
      }
      const int32_t n = (rain ? kRain : kSnow)[sz];
      for (int32_t i = 0; i < n; ++i) {
        // The given x and y are not used here: drops start across the room's width and a little
        // beyond, 10 to 30 above its top. Rain slants left, so its extra width lies on the right;
        // snow drifts both ways and starts 60 further left.
        const double px = Random_Real(1) * 1.2 * roomW - (rain ? 0 : 60);
        const double py = Random_Real(20) - 30;
        emit(t, static_cast<float>(px), static_cast<float>(py), 1);
      }
      break;
    }
    default:
      break;
  }
}
