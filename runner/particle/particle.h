// Particle types, particle systems with their living particles and emitters, and the two id
// tables that hold types and systems. Scripts reach them through the "part_" builtins; the
// step updates the systems that update automatically and the room draws those that draw
// automatically, merged by depth with the instances.
// Making particles from a type's ranges; the update's life, step and death spawns, motion and
// appearance. Particles born in an update are not aged in it and its spawns are capped, so a type
// that spawns itself or a cycle of types cannot loop; the update looks each type up once and ages,
// spawns, removes and moves in one pass. Emitter regions and their distributions; sprite particles
// draw through the sprite's drawing, shapes as quads on fourteen shape textures drawn here at first
// use.
#pragma once
#include <cstdint>
#include <vector>

struct CParticleType {
  int32_t sprite = -1;
  bool animate = true, stretch = false, randomFrame = false;
  int32_t shape = 0;
  float sizeMin = 1, sizeMax = 1, sizeIncrement = 0, sizeWiggle = 0;
  float xscale = 1, yscale = 1;
  int32_t lifeMin = 100, lifeMax = 100;
  int32_t deathType = 0, deathNumber = 0;
  int32_t stepType = 0, stepNumber = 0;
  float speedMin = 0, speedMax = 0, speedIncrement = 0, speedWiggle = 0;
  float directionMin = 0, directionMax = 0, directionIncrement = 0, directionWiggle = 0;
  float gravityAmount = 0, gravityDirection = 270;
  float orientationMin = 0, orientationMax = 0, orientationIncrement = 0, orientationWiggle = 0;
  bool orientationRelative = false;
  int32_t colourMode = 0;
  uint32_t colours[6] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0};
  float alpha[3] = {1, 1, 1};
  bool additive = false;
  // Tells this type from a later one in the same slot (the effects keep their types by it).
  uint64_t serial = 0;
};

struct CParticle {
  bool alive;
  int32_t type, age, life;
  float x, y, xprevious, yprevious, speed, direction, orientation;
  uint32_t colour;
  float alpha, size;
  int32_t frameOffset, phase;
  // The angle (bit for bit) whose cosine and sine the motion carries, those two, and how many
  // times they were derived from earlier values since they were last evaluated afresh (0: fresh).
  uint32_t trigAngleBits;
  uint16_t trigDrift;
  double trigCos, trigSin;
};

struct CParticleEmitter {
  bool exists = true;
  int32_t streamNumber = 0;
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  int32_t distribution = 0, shape = 0, streamType = 0;
};

struct CParticleSystem {
  std::vector<CParticle> particles;
  std::vector<CParticleEmitter> emitters;
  bool oldToNew = true;
  float depth = 0, x = 0, y = 0;
  bool autoUpdate = true, autoDraw = true;
  uint64_t serial = 0;  // as a type's
};

enum : int32_t { PS_DISTR_LINEAR = 0, PS_DISTR_GAUSSIAN = 1, PS_DISTR_INVGAUSSIAN = 2 };
enum : int32_t { PS_SHAPE_RECTANGLE = 0, PS_SHAPE_ELLIPSE = 1, PS_SHAPE_DIAMOND = 2, PS_SHAPE_LINE = 3 };
constexpr int32_t kParticleShapeCount = 14;
// The most particles step and death spawns add to one system in one update: a type that spawns
// itself, or a cycle of types, grows by at most this much per step instead of without bound.
constexpr int32_t kParticleSpawnsPerUpdate = 100000;

// Installs the room's particle drawing and the effects' room-start clearing.
void Particles_InstallHooks();
// Life cycle: both tables emptied (start-up) or everything freed (shutdown).
void Particles_Init();
void Particles_Shutdown();

// Types. Every setter does nothing for an index out of range or empty.
int32_t ParticleType_Create();
void ParticleType_Destroy(int32_t index);
bool ParticleType_Exists(int32_t index);
CParticleType* ParticleType_Get(int32_t index);
int32_t ParticleType_Count();
void ParticleType_Clear(int32_t index);
void ParticleType_SetShape(int32_t index, int32_t shape);
void ParticleType_SetSprite(int32_t index, int32_t sprite, bool animate, bool stretch, bool random);
void ParticleType_SetSize(int32_t index, float min, float max, float increment, float wiggle);
void ParticleType_SetScale(int32_t index, float x, float y);
void ParticleType_SetLife(int32_t index, int32_t min, int32_t max);
void ParticleType_SetStep(int32_t index, int32_t number, int32_t type);
void ParticleType_SetDeath(int32_t index, int32_t number, int32_t type);
void ParticleType_SetSpeed(int32_t index, float min, float max, float increment, float wiggle);
void ParticleType_SetDirection(int32_t index, float min, float max, float increment, float wiggle);
void ParticleType_SetOrientation(int32_t index, float min, float max, float increment, float wiggle, bool relative);
void ParticleType_SetGravity(int32_t index, float amount, float direction);
void ParticleType_SetColour1(int32_t index, uint32_t c);
void ParticleType_SetColour2(int32_t index, uint32_t c1, uint32_t c2);
void ParticleType_SetColour3(int32_t index, uint32_t c1, uint32_t c2, uint32_t c3);
void ParticleType_SetColourRGB(int32_t index, int32_t rmin, int32_t rmax, int32_t gmin, int32_t gmax, int32_t bmin,
                               int32_t bmax);
void ParticleType_SetColourHSV(int32_t index, int32_t hmin, int32_t hmax, int32_t smin, int32_t smax, int32_t vmin,
                               int32_t vmax);
void ParticleType_SetColourMix(int32_t index, uint32_t c1, uint32_t c2);
void ParticleType_SetAlpha1(int32_t index, float a);
void ParticleType_SetAlpha2(int32_t index, float a1, float a2);
void ParticleType_SetAlpha3(int32_t index, float a1, float a2, float a3);
void ParticleType_SetBlend(int32_t index, bool additive);
// Set whenever the type table is emptied (the effects remake their types then).
extern uint32_t g_ParticleTypeTableGeneration;

// Systems.
int32_t ParticleSystem_Create();
void ParticleSystem_Destroy(int32_t index);
bool ParticleSystem_Exists(int32_t index);
CParticleSystem* ParticleSystem_Get(int32_t index);
int32_t ParticleSystem_Count();
void ParticleSystem_Clear(int32_t index);
void ParticleSystem_SetDrawOrder(int32_t index, bool oldToNew);
void ParticleSystem_SetDepth(int32_t index, float depth);
void ParticleSystem_SetPosition(int32_t index, float x, float y);
void ParticleSystem_SetAutoUpdate(int32_t index, bool on);
void ParticleSystem_SetAutoDraw(int32_t index, bool on);
void ParticleSystem_Update(int32_t index);
void ParticleSystem_UpdateAll();
void ParticleSystem_Draw(int32_t index);
float ParticleSystem_GetMaxDepth();
float ParticleSystem_GetNextDepth(float depth);
void ParticleSystem_DrawDepth(float depth);

// Particles.
void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t number);
void ParticleSystem_CreateParticlesColour(int32_t system, float x, float y, int32_t type, uint32_t colour,
                                          int32_t number);
void ParticleSystem_ClearParticles(int32_t system);
int32_t ParticleSystem_ParticleCount(int32_t system);

// Emitters.
int32_t ParticleEmitter_Create(int32_t system);
void ParticleEmitter_Destroy(int32_t system, int32_t emitter);
void ParticleEmitters_DestroyAll(int32_t system);
bool ParticleEmitter_Exists(int32_t system, int32_t emitter);
void ParticleEmitter_Clear(int32_t system, int32_t emitter);
void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, float xmin, float xmax, float ymin, float ymax,
                               int32_t shape, int32_t distribution);
void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number);
void ParticleEmitter_SetStream(int32_t system, int32_t emitter, int32_t type, int32_t number);

// Helpers the drawing and tests share.
double Particle_RandomInRange(double min, double max, int32_t distribution);
// The counter-clockwise angle in [0, 360) of a screen vector (y down).
float Particle_VectorToDirection(double dx, double dy);
// The triangle wave over 0..4: from -1 up to 1 and back.
inline float Particle_Wave(float v) { return (v > 2 ? 4 - v : v) - 1; }

// Shape textures: made on first draw (the device must exist), freed at shutdown.
void ParticleShapes_CreateTextures();
void ParticleShapes_FreeTextures();
// The texture of shape n (null before the first draw or for a shape outside 0..13).
struct CTexture;
CTexture* ParticleShapes_Texture(int32_t shape);
// The 64 × 64 coverage (0..255) of shape n, the image its texture is made from.
void ParticleShapes_Render(int32_t shape, uint8_t out[64 * 64]);
