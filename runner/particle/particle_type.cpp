// The particle type table and the type setters.
#include <memory>
#include <vector>

#include "particle/particle.h"

// Keeps the particle types in a growable table whose index is the handle callers pass, and writes
// their settings field by field. Every setter goes through one lookup that gives null for an index
// outside the table or an emptied slot, so a call on a missing type does nothing. Emptied slots
// are reused by later creations, and the serial tells the new occupant from the old one. The
// generation counter here is raised when the whole table is dropped, not when a single type is
// created or destroyed.
uint32_t g_ParticleTypeTableGeneration = 0;

namespace {

// A null entry is the slot of a destroyed type, kept so that later indices do not shift. Holding
// types by pointer also fixes their addresses while the vector grows: a pointer from
// ParticleType_Get survives further creations, but not ParticleType_Destroy of that type or
// ParticleTypes_FreeAll.
std::vector<std::unique_ptr<CParticleType>> g_Types;
// Not reset by ParticleTypes_FreeAll, so a type made after the table was emptied still gets a
// serial that no earlier type had.
uint64_t g_NextSerial = 1;

CParticleType* TypeOrNull(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= g_Types.size()) return nullptr;
  return g_Types[static_cast<size_t>(index)].get();
}

}  // namespace

void ParticleTypes_FreeAll() {
  g_Types.clear();
  ++g_ParticleTypeTableGeneration;
}

int32_t ParticleType_Create() {
  // The lowest empty slot is taken first: with types at 0 and 2 and slot 1 destroyed, the new type
  // gets index 1. The table grows only when no slot is empty.
  for (size_t i = 0; i < g_Types.size(); ++i)
    if (!g_Types[i]) {
      g_Types[i] = std::make_unique<CParticleType>();
      g_Types[i]->serial = g_NextSerial++;
      return static_cast<int32_t>(i);
    }
  g_Types.push_back(std::make_unique<CParticleType>());
  g_Types.back()->serial = g_NextSerial++;
  return static_cast<int32_t>(g_Types.size() - 1);
}

void ParticleType_Destroy(int32_t index) {
  // Resets the pointer instead of erasing the entry, which would renumber the types behind it.
  if (TypeOrNull(index)) g_Types[static_cast<size_t>(index)].reset();
}

bool ParticleType_Exists(int32_t index) { return TypeOrNull(index) != nullptr; }
CParticleType* ParticleType_Get(int32_t index) { return TypeOrNull(index); }
// Counts slots, empty ones included: after destroying type 1 of three this is still 3, so a loop
// up to it must test ParticleType_Exists.
int32_t ParticleType_Count() { return static_cast<int32_t>(g_Types.size()); }

void ParticleType_Clear(int32_t index) {
  if (CParticleType* t = TypeOrNull(index)) {
    // Saved because the assignment of a default type overwrites every field; a cleared type keeps
    // its identity and its address.
    const uint64_t serial = t->serial;
    *t = CParticleType{};
    t->serial = serial;
  }
}

void ParticleType_SetShape(int32_t index, int32_t shape) {
  if (CParticleType* t = TypeOrNull(index)) {
    t->shape = shape;
    // Drops a sprite chosen earlier. ParticleType_SetSprite does not do the reverse: it leaves the
    // stored shape alone.
    t->sprite = -1;
  }
}

void ParticleType_SetSprite(int32_t index, int32_t sprite, bool animate, bool stretch, bool random) {
  if (CParticleType* t = TypeOrNull(index)) {
    t->sprite = sprite;
    t->animate = animate;
    t->stretch = stretch;
    t->randomFrame = random;
  }
}

void ParticleType_SetSize(int32_t index, float min, float max, float increment, float wiggle) {
  if (CParticleType* t = TypeOrNull(index)) {
    t->sizeMin = min;
    t->sizeMax = max;
    t->sizeIncrement = increment;
    t->sizeWiggle = wiggle;
  }
}

void ParticleType_SetScale(int32_t index, float x, float y) {
  if (CParticleType* t = TypeOrNull(index)) {
    t->xscale = x;
    t->yscale = y;
  }
}

void ParticleType_SetLife(int32_t index, int32_t min, int32_t max) {
  if (CParticleType* t = TypeOrNull(index)) {
    t->lifeMin = min;
    t->lifeMax = max;
  }
}

void ParticleType_SetStep(int32_t index, int32_t number, int32_t type) {
  if (CParticleType* t = TypeOrNull(index)) {
    t->stepNumber = number;
    t->stepType = type;
  }
}

void ParticleType_SetDeath(int32_t index, int32_t number, int32_t type) {
  if (CParticleType* t = TypeOrNull(index)) {
    t->deathNumber = number;
    t->deathType = type;
  }
}

void ParticleType_SetSpeed(int32_t index, float min, float max, float increment, float wiggle) {
  if (CParticleType* t = TypeOrNull(index)) {
    t->speedMin = min;
    t->speedMax = max;
    t->speedIncrement = increment;
    t->speedWiggle = wiggle;
  }
}

void ParticleType_SetDirection(int32_t index, float min, float max, float increment, float wiggle) {
  if (CParticleType* t = TypeOrNull(index)) {
    t->directionMin = min;
    t->directionMax = max;
    t->directionIncrement = increment;
    t->directionWiggle = wiggle;
  }
}

void ParticleType_SetOrientation(int32_t index, float min, float max, float increment, float wiggle, bool relative) {
  if (CParticleType* t = TypeOrNull(index)) {
    t->orientationMin = min;
    t->orientationMax = max;
    t->orientationIncrement = increment;
    t->orientationWiggle = wiggle;
    t->orientationRelative = relative;
  }
}

void ParticleType_SetGravity(int32_t index, float amount, float direction) {
  if (CParticleType* t = TypeOrNull(index)) {
    t->gravityAmount = amount;
    t->gravityDirection = direction;
  }
}

namespace {

void SetColours(int32_t index, int32_t mode, std::initializer_list<uint32_t> words) {
  CParticleType* t = TypeOrNull(index);
  if (!t) return;
  t->colourMode = mode;
  size_t i = 0;
  // Only the given words are written, so slots past the list keep their old contents: one colour
  // after an RGB range replaces colours[0] and leaves the other five. The mode tells how many are
  // meaningful.
  for (uint32_t w : words) t->colours[i++] = w;
}

}  // namespace

void ParticleType_SetColour1(int32_t index, uint32_t c) { SetColours(index, 0, {c}); }
void ParticleType_SetColour2(int32_t index, uint32_t c1, uint32_t c2) { SetColours(index, 1, {c1, c2}); }
void ParticleType_SetColour3(int32_t index, uint32_t c1, uint32_t c2, uint32_t c3) {
  SetColours(index, 2, {c1, c2, c3});
}
void ParticleType_SetColourRGB(int32_t index, int32_t rmin, int32_t rmax, int32_t gmin, int32_t gmax, int32_t bmin,
                               int32_t bmax) {
  // The casts are required, as a braced list of uint32_t refuses int32_t variables. They wrap
  // negatives modulo 2^32, so -1 is stored as 4294967295.
  SetColours(index, 3,
             {static_cast<uint32_t>(rmin), static_cast<uint32_t>(rmax), static_cast<uint32_t>(gmin),
              static_cast<uint32_t>(gmax), static_cast<uint32_t>(bmin), static_cast<uint32_t>(bmax)});
}
void ParticleType_SetColourHSV(int32_t index, int32_t hmin, int32_t hmax, int32_t smin, int32_t smax, int32_t vmin,
                               int32_t vmax) {
  SetColours(index, 4,
             {static_cast<uint32_t>(hmin), static_cast<uint32_t>(hmax), static_cast<uint32_t>(smin),
              static_cast<uint32_t>(smax), static_cast<uint32_t>(vmin), static_cast<uint32_t>(vmax)});
}
void ParticleType_SetColourMix(int32_t index, uint32_t c1, uint32_t c2) { SetColours(index, 5, {c1, c2}); }

void ParticleType_SetAlpha1(int32_t index, float a) { ParticleType_SetAlpha3(index, a, a, a); }
void ParticleType_SetAlpha2(int32_t index, float a1, float a2) {
  // The middle stop is the average, so the three-stop form gives a straight fade: 1 and 0 become
  // 1, 0.5, 0.
  ParticleType_SetAlpha3(index, a1, (a1 + a2) / 2, a2);
}
void ParticleType_SetAlpha3(int32_t index, float a1, float a2, float a3) {
  if (CParticleType* t = TypeOrNull(index)) {
    t->alpha[0] = a1;
    t->alpha[1] = a2;
    t->alpha[2] = a3;
  }
}

void ParticleType_SetBlend(int32_t index, bool additive) {
  if (CParticleType* t = TypeOrNull(index)) t->additive = additive;
}
