// The effects a particle burst can show, one per effect type: each builds its particle types on
// the burst, bursts all its particles at once from one emitter and keeps what it made in the
// burst's lists, which free it when the burst ends. D is the burst's direction in the world;
// direction bounds built from it are passed as they are, never wrapped into 0 to 360.
#include <cmath>
#include <initializer_list>

#include "game/effects/effects.h"
#include "game/effects/particle_catalogue.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

namespace game {

namespace particle_catalogue_local {

// The runner's particle shapes and emitter regions.
constexpr int kDisk = 1, kSquare = 2, kLine = 3, kCircle = 5, kRing = 6, kSphere = 7, kSpark = 9, kExplosion = 10,
              kCloud = 11;
constexpr int kRectangle = 0, kEllipse = 1;
constexpr int kLinear = 0, kGaussian = 1;
constexpr int kNormal = 0, kAdditive = 1;
// These go in the fifth slot of an orientation. Relative adds the angle to the direction of
// motion, so a stretched shape lies along its path; not relative measures the angle from the
// room's own zero.
constexpr double kRelative = 1, kNotRelative = 0;

// Writes at the current count and raises it afterwards, so the list stays filled from 0 to count -
// 1 without gaps. Hands the type back so that a caller can record and use it in one expression.
Value Keep(const Value& type) {
  Self(iv::ParticleTypes)[Self(iv::ParticleTypeCount)] = type;
  Self(iv::ParticleTypeCount) += 1;
  return type;
}

// Makes an emitter in the burst's own particle system. Four zero bounds make the region a single
// point at the system's origin. The emitter is not recorded here: an effect must also pass it to
// KeepEmitter.
Value Emitter(double xMin, double xMax, double yMin, double yMax, int shape, int distribution) {
  Value emitter = part_emitter_create(Self(iv::ParticleSystem));
  part_emitter_region(Self(iv::ParticleSystem), emitter, xMin, xMax, yMin, yMax, shape, distribution);
  return emitter;
}

// Moves an emitter that already exists. Particles that are out keep their places, so one emitter
// can serve two regions if each burst comes after the region it needs.
void Region(const Value& emitter, double xMin, double xMax, double yMin, double yMax, int shape, int distribution) {
  part_emitter_region(Self(iv::ParticleSystem), emitter, xMin, xMax, yMin, yMax, shape, distribution);
}

// Creates the particles immediately, with the emitter's region as it is at this moment. A count of
// 0 makes none.
void Burst(const Value& emitter, const Value& type, const Value& count) {
  part_emitter_burst(Self(iv::ParticleSystem), emitter, type, count);
}

void KeepEmitter(const Value& emitter) {
  Self(iv::ParticleEmitters)[Self(iv::ParticleEmitterCount)] = emitter;
  Self(iv::ParticleEmitterCount) += 1;
}

// What a particle is drawn as: one of the runner's shapes, or a sprite.
struct Look {
  int shape = 0;
  // -1 means no sprite. Build tests for 0 and up, since 0 is a valid resource index, and reads the
  // shape only when there is no sprite.
  int32_t sprite = -1;
  bool animate = false, stretch = false, random = false;
  // Left implicit so that a row can begin with a bare shape constant.
  Look(int shape) : shape(shape) {}
  Look(int32_t sprite, bool animate, bool stretch, bool random)
      : sprite(sprite), animate(animate), stretch(stretch), random(random) {}
};

// One, two or three colours or alphas, each set through the builtin that takes that many: one
// colour and two equal ones are different colour modes, so a row gives as many as it means.
template <class T>
struct Upto3 {
  int count = 0;
  T v[3] = {};
  // A row must give one to three values, as the array holds no more. The count picks the builtin
  // in Build, so it matters as much as the values.
  Upto3(std::initializer_list<T> values) {
    for (T x : values) v[count++] = x;
  }
};

// One particle type of an effect, in the order of the builtins' own arguments; the orientation's
// fifth number says whether it follows the motion.
struct Row {
  Look look;
  // Smallest and largest starting value, change per step, and random wiggle. Speed, direction and
  // the first four orientation numbers follow the same layout.
  double size[4];
  // Horizontal and vertical stretch. With a relative orientation the horizontal one runs along the
  // path, so {5, 0.5} turns a round shape into a streak ten times as long as it is wide.
  double scale[2];
  // Colours have blue in the high byte and red in the low one: 0x0000FF is red, 0xFF0000 blue,
  // 0x80FFFF a pale yellow.
  Upto3<int> colours;
  Upto3<double> alphas;
  double speed[4];
  double direction[4];
  double orientation[5];
  // Strength, then direction. The rows here all have strength 0, so their 270 has no effect.
  double gravity[2];
  // Shortest and longest life in steps.
  double life[2];
  int blend;
};

// Builds the row's type. Nothing here draws a random number: the draws are all the bursts'.
Value Build(const Row& r) {
  Value t = part_type_create();
  if (r.look.sprite >= 0)
    part_type_sprite(t, r.look.sprite, r.look.animate, r.look.stretch, r.look.random);
  else
    part_type_shape(t, r.look.shape);
  part_type_size(t, r.size[0], r.size[1], r.size[2], r.size[3]);
  part_type_scale(t, r.scale[0], r.scale[1]);
  const int* c = r.colours.v;
  // One colour stays fixed, two blend from first to last over the life, and three pass through the
  // second at half of it.
  if (r.colours.count == 1)
    part_type_color1(t, c[0]);
  else if (r.colours.count == 2)
    part_type_color2(t, c[0], c[1]);
  else
    part_type_color3(t, c[0], c[1], c[2]);
  const double* a = r.alphas.v;
  // Alphas run over the life in the same way: {0, 1, 0} fades in and out again, {1, 1, 0} holds
  // until half-life and then fades, {1} never fades.
  if (r.alphas.count == 1)
    part_type_alpha1(t, a[0]);
  else if (r.alphas.count == 2)
    part_type_alpha2(t, a[0], a[1]);
  else
    part_type_alpha3(t, a[0], a[1], a[2]);
  part_type_speed(t, r.speed[0], r.speed[1], r.speed[2], r.speed[3]);
  part_type_direction(t, r.direction[0], r.direction[1], r.direction[2], r.direction[3]);
  const double* o = r.orientation;
  part_type_orientation(t, o[0], o[1], o[2], o[3], o[4]);
  part_type_gravity(t, r.gravity[0], r.gravity[1]);
  part_type_life(t, r.life[0], r.life[1]);
  part_type_blend(t, r.blend);
  return t;
}

// The effects take their types from here, so a type is in the burst's list before any particle of
// it exists.
Value Kept(const Row& r) { return Keep(Build(r)); }

// The rows are laid out as a table, a type to two lines.
// clang-format off

// The white spark spray of a blow, thrown opposite D.
Row BlowSparks(double d) {
  // A cone of 60 degrees centred on d + 180. Speeds start at 3 to 10 and drop by 0.2 a step.
  // Knockout and concussion hammer hits share this row.
  return {kDisk, {0.1, 0.1, 0, 0}, {1, 1}, {0xFFFFFF}, {0.7, 0}, {3, 10, -0.2, 1},
          {d + 150, d + 210, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {5, 20}, kNormal};
}

// Red drops scattered every way, of a spray and of a lethal blow.
Row ScatteredDrops() {
  return {kDisk, {0.1, 0.2, 0, 0}, {1, 0.5}, {0x0000FF, 0x000080}, {1, 0}, {2, 4, 0, 0},
          {0, 359, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {4, 10}, kNormal};
}

// Three to five yellow streaks in a cone of 30 degrees about the reverse of D. They start at 18 to
// 20 and lose 3 a step, so their speed is used up after 6 or 7 steps, shortly before their life of
// 8 to 10 ends.
void BulletRicochet(double d) {
  Value t = Kept({kSphere, {0.05, 0.1, 0, 0}, {5, 0.5}, {0x80FFFF}, {0, 1, 0}, {18, 20, -3, 0},
                  {d + 165, d + 195, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {8, 10}, kAdditive});
  Value e = Emitter(0, 0, 0, 0, kRectangle, kLinear);
  Burst(e, t, irandom_range(3, 5));
  KeepEmitter(e);
}

// The ricochet cone again in pale blue, with a wiggle of 10 degrees on the direction, plus slow
// sparks in all directions that ignore D.
void ConcussiveRicochet(double d) {
  Value t1 = Kept({kSphere, {0.05, 0.1, 0, 0}, {5, 0.5}, {0xFFC080}, {0, 0.9, 0}, {18, 20, -3, 0},
                   {d + 165, d + 195, 0, 10}, {0, 0, 0, 0, kRelative}, {0, 270}, {4, 10}, kAdditive});
  Value t2 = Kept({kSpark, {0.1, 0.3, 0, 0}, {1, 1}, {0xFFFF80, 0x800000}, {0.8, 0}, {1, 3, 0, 1},
                   {0, 359, 0, 20}, {0, 0, 0, 0, kRelative}, {0, 270}, {10, 20}, kAdditive});
  Value e = Emitter(0, 0, 0, 0, kRectangle, kLinear);
  // The two counts are drawn separately, the second after the first burst has taken its own random
  // numbers. Swapping the lines would change the random sequence as well as the drawing.
  Burst(e, t1, irandom_range(2, 5));
  Burst(e, t2, irandom_range(2, 5));
  KeepEmitter(e);
}

// The main spray goes forward, within 20 degrees of D, unlike LethalHit, whose spray goes back.
// Five scattered drops fill in around it.
void BloodSpray(double d) {
  Value t1 = Kept({kDisk, {0.1, 0.2, 0, 0}, {1, 0.5}, {0x0000FF, 0x000080}, {0.5, 0}, {2, 8, 0, 0},
                   {d + 20, d - 20, 0, 10}, {0, 0, 0, 0, kRelative}, {0, 270}, {5, 15}, kNormal});
  Value t2 = Kept(ScatteredDrops());
  Value e = Emitter(0, 0, 0, 0, kEllipse, kGaussian);
  Burst(e, t1, 10);
  Burst(e, t2, 5);
  KeepEmitter(e);
}

void ConcussiveHit() {
  // These sparks shrink by 0.8 a step, so even one that starts at 2.5 is down to nothing within 4
  // steps, long before its life of 60 is over.
  Value t1 = Kept({kSpark, {0.1, 2.5, -0.8, 0}, {1, 1}, {0xFFFF80}, {1}, {1, 1, 0, 0},
                   {0, 359, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {60, 60}, kAdditive});
  Value t2 = Kept({kLine, {0.1, 0.1, 0, 0.1}, {1, 1}, {0xFFFFFF, 0xFFFF80, 0xFF0000}, {1}, {3, 5, 0, 0},
                   {0, 359, 0, 20}, {0, 0, 0, 0, kRelative}, {0, 270}, {5, 15}, kAdditive});
  // The rings stand still and grow by a whole size each step. A life of 2 or 3 steps keeps that to
  // a brief flash.
  Value t3 = Kept({kRing, {0.1, 0.1, 1, 1}, {1, 1}, {0xFF0000}, {1, 0}, {0, 0, 0, 0},
                   {0, 359, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {2, 3}, kAdditive});
  Value e = Emitter(0, 0, 0, 0, kEllipse, kGaussian);
  Burst(e, t1, 5);
  Burst(e, t2, 5);
  Burst(e, t3, 3);
  KeepEmitter(e);
}

// Two streaks to each side, square to D: for D = 0 the cones are 80 to 100 and 260 to 280. The
// first pair fades in and out, the second starts at full alpha.
void BulletDeflected(double d) {
  Value t1 = Kept({kSphere, {0.1, 0.1, 0, 0}, {5, 0.5}, {0x80FFFF}, {0, 1, 0}, {18, 20, -3, 0},
                   {d + 80, d + 100, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {8, 10}, kAdditive});
  Value t2 = Kept({kSphere, {0.1, 0.1, 0, 0}, {5, 0.5}, {0x80FFFF}, {1, 0}, {18, 20, -3, 0},
                   {d + 260, d + 280, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {8, 10}, kAdditive});
  Value e = Emitter(0, 0, 0, 0, kRectangle, kLinear);
  Burst(e, t1, 2);
  Burst(e, t2, 2);
  KeepEmitter(e);
}

void ImpactSparks(double d) {
  // A fan of 170 degrees about the reverse of D. For D = 200 the bounds are 295 and 465; wrapping
  // the second to 105 would make the range 105 to 295, which is centred on D itself and throws the
  // sparks the wrong way.
  Value t = Kept({kSphere, {0.1, 0.1, 0, 0}, {3, 0.5}, {0x80FFFF}, {0, 1, 0}, {18, 20, -3, 0},
                  {d + 95, d + 265, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {6, 8}, kAdditive});
  Value e = Emitter(0, 0, 0, 0, kRectangle, kLinear);
  Burst(e, t, 4);
  KeepEmitter(e);
}

// The same fan as ImpactSparks, but white and faint: alpha peaks at 0.25 and the streaks last 2 to
// 4 steps.
void StaggerHit(double d) {
  Value t = Kept({kDisk, {0.1, 0.1, 0, 0}, {3, 0.5}, {0xFFFFFF}, {0, 0.25, 0}, {10, 20, -3, 0},
                  {d + 95, d + 265, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {2, 4}, kAdditive});
  Value e = Emitter(0, 0, 0, 0, kRectangle, kLinear);
  Burst(e, t, 4);
  KeepEmitter(e);
}

// Needs no direction: the drops start within 16 pixels of the centre on either axis, crowded
// towards the middle by the Gaussian distribution, and drift off every way.
void BloodPuff() {
  Value t = Kept({kDisk, {0.1, 0.15, 0, 0}, {1, 0.5}, {0x0000FF, 0x000080}, {1, 0}, {1, 2, 0, 0},
                  {0, 359, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {5, 15}, kNormal});
  Value e = Emitter(16, -16, 16, -16, kEllipse, kGaussian);
  Burst(e, t, 10);
  KeepEmitter(e);
}

void KnockoutHit(double d) {
  Value t1 = Kept(BlowSparks(d));
  // The rings have no speed, so they stay where they were emitted and flicker through their size
  // wiggle of 1.
  Value t2 = Kept({kRing, {0.1, 0.2, 0, 1}, {1, 1}, {0xFFFFFF}, {0.3, 0}, {0, 0, 0, 0},
                   {0, 359, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {5, 12}, kAdditive});
  // The slow lines live 20 to 30 steps and so remain after the sparks and rings, which last at
  // most 20 and 12.
  Value t3 = Kept({kLine, {0.1, 0.2, 0, 0}, {1, 1}, {0xFFFFFF}, {0.5, 0}, {1, 3, 0, 0},
                   {0, 359, 0, 20}, {0, 0, 0, 0, kRelative}, {0, 270}, {20, 30}, kAdditive});
  Value e = Emitter(13, -13, 12, -12, kEllipse, kGaussian);
  Burst(e, t1, 10);
  Burst(e, t2, 2);
  Burst(e, t3, 5);
  KeepEmitter(e);
}

// A cone of 40 degrees about d + 180, so the blood flies back against D, with the same scattered
// drops as BloodSpray.
void LethalHit(double d) {
  Value t1 = Kept({kDisk, {0.1, 0.2, 0, 0}, {1, 0.5}, {0x0000FF, 0x000080}, {0.5, 0}, {2, 5, 0, 0},
                   {d + 160, d + 200, 0, 10}, {0, 0, 0, 0, kRelative}, {0, 270}, {5, 15}, kNormal});
  Value t2 = Kept(ScatteredDrops());
  Value e = Emitter(0, 0, 0, 0, kEllipse, kGaussian);
  Burst(e, t1, 10);
  Burst(e, t2, 5);
  KeepEmitter(e);
}

// Built like KnockoutHit, with pale cyan rings, five in place of two, and long thin spheres
// instead of lines. Their orientation wiggle of 20 makes the beams tremble about their path.
void ConcussionHammerHit(double d) {
  Value t1 = Kept(BlowSparks(d));
  Value t2 = Kept({kRing, {0.1, 0.2, 0, 1}, {1, 1}, {0xFFFF80}, {0.3, 0}, {0, 0, 0, 0},
                   {0, 359, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {5, 12}, kAdditive});
  Value t3 = Kept({kSphere, {0.05, 0.1, 0, 0.1}, {10, 1}, {0xFFFF80}, {1, 0}, {1, 1, -0.1, 0},
                   {0, 359, 0, 0}, {0, 0, 0, 20, kRelative}, {0, 270}, {5, 10}, kAdditive});
  Value e = Emitter(13, -13, 12, -12, kEllipse, kGaussian);
  Burst(e, t1, 10);
  Burst(e, t2, 5);
  Burst(e, t3, 5);
  KeepEmitter(e);
}

void MuzzleFlash(double d) {
  // The direction is here for its angle more than for travel: at a speed of 1 or less the glow
  // hardly moves, but its relative orientation lays the stretched sphere across D.
  Value t1 = Kept({kSphere, {0.05, 0.1, 0, 0.1}, {5, 1}, {0x4080FF, 0x0000FF}, {1, 0}, {0, 1, -0.1, 0},
                   {d + 90, d + 90, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {2, 5}, kAdditive});
  Value t2 = Kept({kLine, {0.1, 0.2, -0.01, 0}, {1, 1}, {0xFFFFFF}, {1}, {5, 10, 0, 0},
                   {d - 10, d + 10, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {5, 10}, kAdditive});
  Value t3 = Kept({kExplosion, {0.1, 0.2, -0.01, 0}, {1, 1}, {0x4080FF, 0x0000FF}, {1, 0}, {0, 11, 0, 0},
                   {d - 10, d + 10, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {3, 6}, kAdditive});
  Value e = Emitter(0, 0, 0, 0, kRectangle, kLinear);
  Burst(e, t1, 5);
  // The draw can be 0, so some flashes have no lines.
  Burst(e, t2, irandom_range(0, 4));
  Burst(e, t3, 10);
  KeepEmitter(e);
}

void ConcussiveMuzzleFlash(double d) {
  Value t1 = Kept({kRing, {0.05, 0.2, 0, 0.1}, {3, 1}, {0xFFFF80, 0xFF0000}, {0.5, 0}, {0, 1, -0.1, 0},
                   {d + 90, d + 90, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {2, 10}, kAdditive});
  Value t2 = Kept({kLine, {0.5, 0.5, 0.01, 0}, {1, 1}, {0xFFFF80, 0xFF0000}, {1, 0}, {1, 5, -0.1, 0},
                   {d, d, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {5, 10}, kAdditive});
  // This type is never burst: its particles come only from the streaks of t2, through the
  // part_type_step call below. It must stay alive as long as they do.
  Value t3 = Kept({kLine, {0.1, 0.1, 0.01, 0}, {1, 1}, {0xFFFF80, 0xFF0000}, {0.5, 0}, {0, 0, 0, 0},
                   {0, 0, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {5, 10}, kAdditive});
  Value e = Emitter(0, 0, 0, 0, kRectangle, kLinear);
  Burst(e, t1, 5);
  Burst(e, t2, 5);
  // Each streak drops a trail line at every update from then on.
  part_type_step(t2, 1, t3);
  KeepEmitter(e);
}

void SubverterHit(double d) {
  // Not relative with angle 0: the lines stay level while they drift in any direction.
  Value t1 = Kept({kLine, {0.1, 0.1, 0, 0}, {1, 1}, {0x00FF80, 0x408000}, {0.7, 0}, {0.5, 1, 0, 0.2},
                   {0, 359, 0, 0}, {0, 0, 0, 0, kNotRelative}, {0, 270}, {20, 50}, kAdditive});
  Value t2 = Kept({kCircle, {0.1, 0.1, 0, 0}, {1, 0.8}, {0x00FF80, 0x408000}, {0.7, 0}, {0.5, 1, 0, 0.2},
                   {0, 359, 0, 20}, {0, 0, 0, 0, kNotRelative}, {0, 270}, {20, 50}, kAdditive});
  // At speed 0 the direction d only turns the square, through its relative orientation. It grows
  // from 1 to about 2 in its 10 steps while fading from an alpha of 0.1.
  Value t3 = Kept({kSquare, {1, 1, 0.1, 0}, {1, 1}, {0x00FF80, 0x408000}, {0.1, 0}, {0, 0, 0, 0},
                   {d, d, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {10, 10}, kAdditive});
  Value e = Emitter(32, -32, 32, -32, kRectangle, kGaussian);
  Burst(e, t1, 7);
  Burst(e, t2, 7);
  // The emitter shrinks to a point only after the scattered particles are out. Moving this above
  // their bursts would pile them up in the centre; leaving it out would put the square off centre.
  Region(e, 0, 0, 0, 0, kEllipse, kGaussian);
  Burst(e, t3, 1);
  KeepEmitter(e);
}

void FrazzlerHit() {
  Value t1 = Kept({kSpark, {0.1, 0.2, -0.01, 0.5}, {1, 1}, {0xFFFFFF, 0xFFFF00}, {0.5, 0}, {0.5, 2, 0, 0.2},
                   {0, 359, 0, 20}, {0, 0, 0, 0, kRelative}, {0, 270}, {50, 100}, kAdditive});
  // The alpha reaches 0 at half-life, so a cloud that lives 100 steps is visible for about 50.
  Value t2 = Kept({kCloud, {0.1, 0.5, 0.01, 0}, {1, 1}, {0xFFFFFF}, {0.3, 0, 0}, {0.1, 0.5, 0, 0},
                   {0, 359, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {100, 200}, kAdditive});
  // Starts at a random angle and turns 20 degrees a step on the spot.
  Value t3 = Kept({kSpark, {0.5, 2, -0.01, 0}, {1, 1}, {0xFFFF80, 0xFF0000}, {1, 1, 0}, {0, 0, 0, 0},
                   {0, 0, 0, 0}, {0, 359, 20, 20, kRelative}, {0, 270}, {5, 10}, kAdditive});
  Value e = Emitter(32, -32, 32, -32, kRectangle, kGaussian);
  Burst(e, t1, irandom_range(8, 12));
  Burst(e, t2, 20);
  // As in SubverterHit, the region becomes a point for the last burst alone.
  Region(e, 0, 0, 0, 0, kEllipse, kGaussian);
  Burst(e, t3, 3);
  KeepEmitter(e);
}

void KeyCloned() {
  // A single still image that grows by 0.02 a step, from 0.5 to about 1.1 over 30 steps. Its alpha
  // rises from 0.5 to 1 at step 15 and then falls to 0.
  Value t = Kept({{sBlankKey, false, false, false}, {0.5, 0.5, 0.02, 0}, {1, 1}, {0xFFFFFF, 0x00FF80, 0x008000},
                  {0.5, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {30, 30}, kAdditive});
  Value e = Emitter(0, 0, 0, 0, kEllipse, kGaussian);
  Burst(e, t, 1);
  KeepEmitter(e);
}

// The standard explosion's sprites burn out over their 60 steps.
void Explosion() {
  // With animation off and random on, each puff holds one frame picked at random. Alpha stays 1:
  // under additive blending black adds nothing, so the colour's run to black is what makes the
  // puff disappear.
  Value smoke = Kept({{sParticleSmoke, false, true, true}, {0.5, 5, 0, 0}, {1, 1}, {0x0080FF, 0x000040, 0x000000},
                      {1}, {1, 1, 0, 0}, {0, 359, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {60, 60}, kAdditive});
  // Already black at half-life, so the wave shows for about 30 of its 60 steps, growing by 2 a
  // step all the while.
  Value shockwave = Kept({{sParticleShockwave, false, false, false}, {0.1, 0.2, 2, 0}, {1, 1},
                          {0x191919, 0x000000, 0x000000}, {1}, {0, 0, 0, 0}, {0, 359, 0, 0},
                          {0, 0, 0.1, 0, kRelative}, {0, 270}, {60, 60}, kAdditive});
  // The orientation of 180 turns the sprite to face back along its path. Here the animation is
  // stretched over the whole life.
  Value spark = Kept({{sParticleSpark, true, true, false}, {1, 1, 0, 0}, {1, 0.5}, {0xFFFFFF, 0x000080, 0x000000},
                      {1}, {30, 30, 0, 10}, {0, 359, 0, 0}, {180, 180, 0, 0, kRelative}, {0, 270}, {60, 60},
                      kAdditive});
  Value e = Emitter(0, 0, 0, 0, kRectangle, kLinear);
  Burst(e, smoke, 5);
  Burst(e, shockwave, 1);
  Burst(e, spark, 10);
  KeepEmitter(e);
}

void ConcussiveExplosion() {
  Value ring = Kept({kRing, {1, 1, 2, 0.1}, {1, 1}, {0xFFFF00, 0x804000}, {0.2, 1, 0}, {0, 0, 0, 0},
                     {0, 0, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {5, 5}, kAdditive});
  // Not burst: the growing rings leave these echoes behind them. Each echo grows more slowly than
  // its ring, by 1 a step against 2.
  Value echo = Kept({kRing, {1, 1, 1, 0}, {1, 1}, {0xFFFFFF, 0xFFFF00, 0xFF0000}, {0.2, 0.1}, {0, 0, 0, 0},
                     {0, 0, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {2, 10}, kAdditive});
  // Motionless, with a random orientation from 0 to 359, so the long thin spheres stand as rays
  // pointing every way.
  Value sphere = Kept({kSphere, {0.1, 0.5, 0, 0.1}, {10, 1}, {0xFFFF00, 0xFF0000}, {1, 1}, {0, 0, 0, 0},
                       {0, 359, 0, 0}, {0, 359, 0, 0, kRelative}, {0, 270}, {10, 15}, kAdditive});
  Value e = Emitter(0, 0, 0, 0, kEllipse, kGaussian);
  Burst(e, ring, 5);
  Burst(e, sphere, 10);
  KeepEmitter(e);
  // Set after the burst, yet it covers the rings already out, since it belongs to their type: each
  // ring adds one echo per update.
  part_type_step(ring, 1, echo);
}

void SubverterExplosion() {
  Value t1 = Kept({kLine, {0.15, 0.15, 0, 0}, {1, 1}, {0x00FF80, 0x408000}, {0.5, 0}, {0.5, 1, 0, 0.2},
                   {0, 359, 0, 0}, {0, 0, 0, 0, kNotRelative}, {0, 270}, {20, 80}, kAdditive});
  Value t2 = Kept({kCircle, {0.15, 0.15, 0, 0}, {1, 0.8}, {0x00FF80, 0x408000}, {0.5, 0}, {0.5, 1, 0, 0.2},
                   {0, 359, 0, 20}, {0, 0, 0, 5, kNotRelative}, {0, 270}, {20, 80}, kAdditive});
  // One ring of size 7 that does not grow. It holds alpha 0.6 for 20 steps, then fades over the
  // other 20.
  Value t3 = Kept({kRing, {7, 7, 0, 0}, {1, 1}, {0x40FF00, 0x004000}, {0.6, 0.6, 0}, {0, 0.1, 0, 0},
                   {0, 359, 0, 0}, {0, 359, 0, 0, kRelative}, {0, 270}, {40, 40}, kAdditive});
  Value e = Emitter(185, -185, 186, -186, kEllipse, kGaussian);
  Burst(e, t1, 60);
  Burst(e, t2, 60);
  // The 120 particles before this spread over about 370 pixels each way; the ring after it must
  // sit exactly in the centre.
  Region(e, 0, 0, 0, 0, kEllipse, kGaussian);
  Burst(e, t3, 1);
  KeepEmitter(e);
}

// A glass shard shrinks to nothing over 600 steps.
Row Shard(double from, double to) {
  // The size change is 1/600 a step, so a shard that lives only 400 steps vanishes at a third of
  // its size. The angle advances a quarter turn each step, independent of the flight, and speed
  // never drops.
  return {{sGlassShard, false, false, true}, {1, 1, -0.00166666666666667, 0}, {1, 1}, {0xFFFFFF}, {1}, {5, 50, 0, 0},
          {from, to, 0, 0}, {0, 360, 90, 0, kNotRelative}, {0, 270}, {400, 600}, kNormal};
}

// Two overlapping cones, 60 and 30 degrees wide, thicken the middle: on average the inner 30
// degrees get 50 shards of the first type and all 100 of the second.
void WindowShatter(double d) {
  Value t1 = Kept(Shard(d - 30, d + 30));
  Value t2 = Kept(Shard(d - 15, d + 15));
  Value e = Emitter(0, 0, 0, 0, kRectangle, kLinear);
  Burst(e, t1, 100);
  Burst(e, t2, 100);
  KeepEmitter(e);
  // The depth belongs to the whole system, so it applies to shards already burst. No other effect
  // here sets it.
  part_system_depth(Self(iv::ParticleSystem), Global(gv::WindowParticleDepth));
}

void TeleportSparks(double d, double scale, double redAlpha) {
  Self(iv::PauseWithGame) = 0;
  const struct {
    int colour;
    double sizeMax, alpha;
  } kinds[] = {{0x0000FF, 0.15, redAlpha}, {0x008000, 0.2, 0.75}, {0xFF0000, 0.2, 0.75}};
  Value types[3];
  for (int i = 0; i < 3; ++i) {
    const int c = kinds[i].colour;
    // The colour is given twice so that a spark keeps it until half-life and only then turns
    // white. Both direction bounds are d, so the sparks fly parallel and their spread comes from
    // the region alone.
    types[i] = Kept({kSquare, {0.1, kinds[i].sizeMax, 0, 0}, {scale, scale}, {c, c, 0xFFFFFF}, {kinds[i].alpha, 0},
                     {1, 6, 0, 0}, {d, d, 0, 0}, {0, 0, 0, 0, kRelative}, {0, 270}, {30, 60}, kAdditive});
  }
  Value e = Emitter(-10, 10, -10, 10, kEllipse, kLinear);
  // 45 sparks in all, burst in the order red, green, blue.
  for (const Value& t : types) Burst(e, t, 15);
  KeepEmitter(e);
}

// clang-format on

}  // namespace particle_catalogue_local

bool BuildParticleEffect(const Value& effectType, double d) {
  using namespace particle_catalogue_local;
  // Within 1e-10 of a type's number is that type, whatever the runtime's own epsilon.
  const double asked = effectType.Real();
  // A new effect needs both a higher kLastEffectType and a case below: without the first it is
  // never reached, without the second the call returns true with nothing made.
  for (int type = 1; type <= kLastEffectType; ++type) {
    // Written as a negated <= so that a NaN matches no type. 3.00000000005 is taken as 3, while
    // 3.1 falls through to false.
    if (!(std::fabs(asked - type) <= 1e-10)) continue;
    switch (type) {
      case 1:
        BulletRicochet(d);
        break;
      case 2:
        ConcussiveRicochet(d);
        break;
      case 3:
        BloodSpray(d);
        break;
      case 4:
        ConcussiveHit();
        break;
      case 5:
        BulletDeflected(d);
        break;
      case 6:
        ImpactSparks(d);
        break;
      case 7:
        StaggerHit(d);
        break;
      case 8:
      case 9:
        BloodPuff();
        break;
      case 10:
        KnockoutHit(d);
        break;
      case 11:
        LethalHit(d);
        break;
      case 12:
        ConcussionHammerHit(d);
        break;
      case 13:
        MuzzleFlash(d);
        break;
      case 14:
        ConcussiveMuzzleFlash(d);
        break;
      case 15:
        SubverterHit(d);
        break;
      case 16:
        FrazzlerHit();
        break;
      case 17:
        KeyCloned();
        break;
      case 18:
        Explosion();
        break;
      case 19:
        ConcussiveExplosion();
        break;
      case 20:
        SubverterExplosion();
        break;
      case 21:
        WindowShatter(d);
        break;
      case 22:
        // Types 22 and 23 differ only in these numbers: 23 has half the scale and a fainter red.
        TeleportSparks(d, 1, 0.75);
        break;
      case 23:
        TeleportSparks(d, 0.5, 0.5);
        break;
    }
    return true;
  }
  return false;
}

}  // namespace game
