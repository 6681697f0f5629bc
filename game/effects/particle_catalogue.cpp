// The effects a particle burst can show, one per effect type: each builds its particle types on
// the burst, bursts all its particles at once from one emitter and keeps what it made in the
// burst's lists, which free it when the burst ends. D is the burst's direction in the world;
// direction bounds built from it are passed as they are, never wrapped into 0 to 360.
#include <cmath>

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
constexpr double kRelative = 1, kNotRelative = 0;

Value Keep(const Value& type) {
  Self(iv::ParticleTypes)[Self(iv::ParticleTypeCount)] = type;
  Self(iv::ParticleTypeCount) += 1;
  return type;
}

Value Emitter(double xMin, double xMax, double yMin, double yMax, int shape, int distribution) {
  Value emitter = part_emitter_create(Self(iv::ParticleSystem));
  part_emitter_region(Self(iv::ParticleSystem), emitter, xMin, xMax, yMin, yMax, shape, distribution);
  return emitter;
}

void Region(const Value& emitter, double xMin, double xMax, double yMin, double yMax, int shape, int distribution) {
  part_emitter_region(Self(iv::ParticleSystem), emitter, xMin, xMax, yMin, yMax, shape, distribution);
}

void Burst(const Value& emitter, const Value& type, const Value& count) {
  part_emitter_burst(Self(iv::ParticleSystem), emitter, type, count);
}

void KeepEmitter(const Value& emitter) {
  Self(iv::ParticleEmitters)[Self(iv::ParticleEmitterCount)] = emitter;
  Self(iv::ParticleEmitterCount) += 1;
}

// A shaped type with the settings every row of the tables gives.
struct Row {
  int shape;
  double size[4];
  double scale[2];
};
Value Shaped(const Row& r) {
  Value t = part_type_create();
  part_type_shape(t, r.shape);
  part_type_size(t, r.size[0], r.size[1], r.size[2], r.size[3]);
  part_type_scale(t, r.scale[0], r.scale[1]);
  return t;
}

// The streak of a ricochet, deflection or glancing impact: a stretched sphere that slows sharply.
Value Streak(double sizeMin, double sizeMax, double xScale, int colour, double from, double to, double wiggle,
             double lifeMin, double lifeMax) {
  Value t = Shaped({kSphere, {sizeMin, sizeMax, 0, 0}, {xScale, 0.5}});
  part_type_color1(t, colour);
  part_type_speed(t, 18, 20, -3, 0);
  part_type_direction(t, from, to, 0, wiggle);
  part_type_orientation(t, 0, 0, 0, 0, kRelative);
  part_type_life(t, lifeMin, lifeMax);
  part_type_blend(t, kAdditive);
  return t;
}

void BulletRicochet(double d) {
  Value t = Streak(0.05, 0.1, 5, 0x80FFFF, d + 165, d + 195, 0, 8, 10);
  part_type_alpha3(t, 0, 1, 0);
  Keep(t);
  Value e = Emitter(0, 0, 0, 0, kRectangle, kLinear);
  Burst(e, t, irandom_range(3, 5));
  KeepEmitter(e);
}

void ConcussiveRicochet(double d) {
  Value t1 = Streak(0.05, 0.1, 5, 0xFFC080, d + 165, d + 195, 10, 4, 10);
  part_type_alpha3(t1, 0, 0.9, 0);
  Keep(t1);
  Value t2 = Shaped({kSpark, {0.1, 0.3, 0, 0}, {1, 1}});
  part_type_color2(t2, 0xFFFF80, 0x800000);
  part_type_alpha2(t2, 0.8, 0);
  part_type_speed(t2, 1, 3, 0, 1);
  part_type_direction(t2, 0, 359, 0, 20);
  part_type_orientation(t2, 0, 0, 0, 0, kRelative);
  part_type_gravity(t2, 0, 270);
  part_type_life(t2, 10, 20);
  part_type_blend(t2, kAdditive);
  Keep(t2);
  Value e = Emitter(0, 0, 0, 0, kRectangle, kLinear);
  Burst(e, t1, irandom_range(2, 5));
  Burst(e, t2, irandom_range(2, 5));
  KeepEmitter(e);
}

// A red drop, half as wide across its motion as along it, darkening as it fades.
Value Drop(double sizeMax, double alpha, double speedMin, double speedMax, double from, double to, double wiggle,
           double lifeMin, double lifeMax) {
  Value t = Shaped({kDisk, {0.1, sizeMax, 0, 0}, {1, 0.5}});
  part_type_color2(t, 0x0000FF, 0x000080);
  part_type_alpha2(t, alpha, 0);
  part_type_speed(t, speedMin, speedMax, 0, 0);
  part_type_direction(t, from, to, 0, wiggle);
  part_type_gravity(t, 0, 270);
  part_type_orientation(t, 0, 0, 0, 0, kRelative);
  part_type_blend(t, kNormal);
  part_type_life(t, lifeMin, lifeMax);
  return t;
}

void BloodSpray(double d) {
  Value t1 = Keep(Drop(0.2, 0.5, 2, 8, d + 20, d - 20, 10, 5, 15));
  Value t2 = Keep(Drop(0.2, 1, 2, 4, 0, 359, 0, 4, 10));
  Value e = Emitter(0, 0, 0, 0, kEllipse, kGaussian);
  Burst(e, t1, 10);
  Burst(e, t2, 5);
  KeepEmitter(e);
}

void ConcussiveHit() {
  Value t1 = Shaped({kSpark, {0.1, 2.5, -0.8, 0}, {1, 1}});
  part_type_color1(t1, 0xFFFF80);
  part_type_alpha1(t1, 1);
  part_type_speed(t1, 1, 1, 0, 0);
  part_type_direction(t1, 0, 359, 0, 0);
  part_type_orientation(t1, 0, 0, 0, 0, kRelative);
  part_type_gravity(t1, 0, 270);
  part_type_life(t1, 60, 60);
  part_type_blend(t1, kAdditive);
  Keep(t1);
  Value t2 = Shaped({kLine, {0.1, 0.1, 0, 0.1}, {1, 1}});
  part_type_color3(t2, 0xFFFFFF, 0xFFFF80, 0xFF0000);
  part_type_alpha1(t2, 1);
  part_type_speed(t2, 3, 5, 0, 0);
  part_type_direction(t2, 0, 359, 0, 20);
  part_type_orientation(t2, 0, 0, 0, 0, kRelative);
  part_type_gravity(t2, 0, 270);
  part_type_life(t2, 5, 15);
  part_type_blend(t2, kAdditive);
  Keep(t2);
  Value t3 = Shaped({kRing, {0.1, 0.1, 1, 1}, {1, 1}});
  part_type_color1(t3, 0xFF0000);
  part_type_alpha2(t3, 1, 0);
  part_type_speed(t3, 0, 0, 0, 0);
  part_type_direction(t3, 0, 359, 0, 0);
  part_type_orientation(t3, 0, 0, 0, 0, kRelative);
  part_type_gravity(t3, 0, 270);
  part_type_life(t3, 2, 3);
  part_type_blend(t3, kAdditive);
  Keep(t3);
  Value e = Emitter(0, 0, 0, 0, kEllipse, kGaussian);
  Burst(e, t1, 5);
  Burst(e, t2, 5);
  Burst(e, t3, 3);
  KeepEmitter(e);
}

void BulletDeflected(double d) {
  Value t1 = Streak(0.1, 0.1, 5, 0x80FFFF, d + 80, d + 100, 0, 8, 10);
  part_type_alpha3(t1, 0, 1, 0);
  Keep(t1);
  Value t2 = Streak(0.1, 0.1, 5, 0x80FFFF, d + 260, d + 280, 0, 8, 10);
  part_type_alpha2(t2, 1, 0);
  Keep(t2);
  Value e = Emitter(0, 0, 0, 0, kRectangle, kLinear);
  Burst(e, t1, 2);
  Burst(e, t2, 2);
  KeepEmitter(e);
}

void ImpactSparks(double d) {
  Value t = Streak(0.1, 0.1, 3, 0x80FFFF, d + 95, d + 265, 0, 6, 8);
  part_type_alpha3(t, 0, 1, 0);
  Keep(t);
  Value e = Emitter(0, 0, 0, 0, kRectangle, kLinear);
  Burst(e, t, 4);
  KeepEmitter(e);
}

void StaggerHit(double d) {
  Value t = Shaped({kDisk, {0.1, 0.1, 0, 0}, {3, 0.5}});
  part_type_color1(t, 0xFFFFFF);
  part_type_alpha3(t, 0, 0.25, 0);
  part_type_speed(t, 10, 20, -3, 0);
  part_type_direction(t, d + 95, d + 265, 0, 0);
  part_type_orientation(t, 0, 0, 0, 0, kRelative);
  part_type_life(t, 2, 4);
  part_type_blend(t, kAdditive);
  Keep(t);
  Value e = Emitter(0, 0, 0, 0, kRectangle, kLinear);
  Burst(e, t, 4);
  KeepEmitter(e);
}

// Every row of the close-combat and gunfire effects: no pull, turned to its motion.
Value Flash(const Row& r, int colourFrom, int colourTo, double alphaFrom, double alphaTo, const double (&speed)[4],
            const double (&direction)[4], int blend, double lifeMin, double lifeMax, double orientationWiggle = 0) {
  Value t = Shaped(r);
  if (colourFrom == colourTo) part_type_color1(t, colourFrom);
  else part_type_color2(t, colourFrom, colourTo);
  if (alphaFrom == alphaTo) part_type_alpha1(t, alphaFrom);
  else part_type_alpha2(t, alphaFrom, alphaTo);
  part_type_speed(t, speed[0], speed[1], speed[2], speed[3]);
  part_type_direction(t, direction[0], direction[1], direction[2], direction[3]);
  part_type_gravity(t, 0, 270);
  part_type_orientation(t, 0, 0, 0, orientationWiggle, kRelative);
  part_type_blend(t, blend);
  part_type_life(t, lifeMin, lifeMax);
  return t;
}

void BloodPuff() {
  Value t = Keep(Flash({kDisk, {0.1, 0.15, 0, 0}, {1, 0.5}}, 0x0000FF, 0x000080, 1, 0, {1, 2, 0, 0}, {0, 359, 0, 0},
                       kNormal, 5, 15));
  Value e = Emitter(16, -16, 16, -16, kEllipse, kGaussian);
  Burst(e, t, 10);
  KeepEmitter(e);
}

// The white spark spray of a blow, thrown opposite D.
Value BlowSparks(double d) {
  return Flash({kDisk, {0.1, 0.1, 0, 0}, {1, 1}}, 0xFFFFFF, 0xFFFFFF, 0.7, 0, {3, 10, -0.2, 1},
               {d + 150, d + 210, 0, 0}, kNormal, 5, 20);
}

void KnockoutHit(double d) {
  Value t1 = Keep(BlowSparks(d));
  Value t2 = Keep(Flash({kRing, {0.1, 0.2, 0, 1}, {1, 1}}, 0xFFFFFF, 0xFFFFFF, 0.3, 0, {0, 0, 0, 0}, {0, 359, 0, 0},
                        kAdditive, 5, 12));
  Value t3 = Keep(Flash({kLine, {0.1, 0.2, 0, 0}, {1, 1}}, 0xFFFFFF, 0xFFFFFF, 0.5, 0, {1, 3, 0, 0}, {0, 359, 0, 20},
                        kAdditive, 20, 30));
  Value e = Emitter(13, -13, 12, -12, kEllipse, kGaussian);
  Burst(e, t1, 10);
  Burst(e, t2, 2);
  Burst(e, t3, 5);
  KeepEmitter(e);
}

void LethalHit(double d) {
  Value t1 = Keep(Flash({kDisk, {0.1, 0.2, 0, 0}, {1, 0.5}}, 0x0000FF, 0x000080, 0.5, 0, {2, 5, 0, 0},
                        {d + 160, d + 200, 0, 10}, kNormal, 5, 15));
  Value t2 = Keep(Flash({kDisk, {0.1, 0.2, 0, 0}, {1, 0.5}}, 0x0000FF, 0x000080, 1, 0, {2, 4, 0, 0}, {0, 359, 0, 0},
                        kNormal, 4, 10));
  Value e = Emitter(0, 0, 0, 0, kEllipse, kGaussian);
  Burst(e, t1, 10);
  Burst(e, t2, 5);
  KeepEmitter(e);
}

void ConcussionHammerHit(double d) {
  Value t1 = Keep(BlowSparks(d));
  Value t2 = Keep(Flash({kRing, {0.1, 0.2, 0, 1}, {1, 1}}, 0xFFFF80, 0xFFFF80, 0.3, 0, {0, 0, 0, 0}, {0, 359, 0, 0},
                        kAdditive, 5, 12));
  Value t3 = Keep(Flash({kSphere, {0.05, 0.1, 0, 0.1}, {10, 1}}, 0xFFFF80, 0xFFFF80, 1, 0, {1, 1, -0.1, 0},
                        {0, 359, 0, 0}, kAdditive, 5, 10, 20));
  Value e = Emitter(13, -13, 12, -12, kEllipse, kGaussian);
  Burst(e, t1, 10);
  Burst(e, t2, 5);
  Burst(e, t3, 5);
  KeepEmitter(e);
}

void MuzzleFlash(double d) {
  Value t1 = Keep(Flash({kSphere, {0.05, 0.1, 0, 0.1}, {5, 1}}, 0x4080FF, 0x0000FF, 1, 0, {0, 1, -0.1, 0},
                        {d + 90, d + 90, 0, 0}, kAdditive, 2, 5));
  Value t2 = Keep(Flash({kLine, {0.1, 0.2, -0.01, 0}, {1, 1}}, 0xFFFFFF, 0xFFFFFF, 1, 1, {5, 10, 0, 0},
                        {d - 10, d + 10, 0, 0}, kAdditive, 5, 10));
  Value t3 = Keep(Flash({kExplosion, {0.1, 0.2, -0.01, 0}, {1, 1}}, 0x4080FF, 0x0000FF, 1, 0, {0, 11, 0, 0},
                        {d - 10, d + 10, 0, 0}, kAdditive, 3, 6));
  Value e = Emitter(0, 0, 0, 0, kRectangle, kLinear);
  Burst(e, t1, 5);
  Burst(e, t2, irandom_range(0, 4));
  Burst(e, t3, 10);
  KeepEmitter(e);
}

void ConcussiveMuzzleFlash(double d) {
  Value t1 = Keep(Flash({kRing, {0.05, 0.2, 0, 0.1}, {3, 1}}, 0xFFFF80, 0xFF0000, 0.5, 0, {0, 1, -0.1, 0},
                        {d + 90, d + 90, 0, 0}, kAdditive, 2, 10));
  Value t2 = Keep(Flash({kLine, {0.5, 0.5, 0.01, 0}, {1, 1}}, 0xFFFF80, 0xFF0000, 1, 0, {1, 5, -0.1, 0}, {d, d, 0, 0},
                        kAdditive, 5, 10));
  Value t3 = Keep(Flash({kLine, {0.1, 0.1, 0.01, 0}, {1, 1}}, 0xFFFF80, 0xFF0000, 0.5, 0, {0, 0, 0, 0}, {0, 0, 0, 0},
                        kAdditive, 5, 10));
  Value e = Emitter(0, 0, 0, 0, kRectangle, kLinear);
  Burst(e, t1, 5);
  Burst(e, t2, 5);
  // Each streak drops a trail line at every update from then on.
  part_type_step(t2, 1, t3);
  KeepEmitter(e);
}

// A green haze particle of the subverter's hit and blast.
Value Haze(int shape, double size, double yScale, double alpha, double directionWiggle, double orientationWiggle,
           double lifeMin, double lifeMax) {
  Value t = Shaped({shape, {size, size, 0, 0}, {1, yScale}});
  part_type_color2(t, 0x00FF80, 0x408000);
  part_type_alpha2(t, alpha, 0);
  part_type_speed(t, 0.5, 1, 0, 0.2);
  part_type_direction(t, 0, 359, 0, directionWiggle);
  part_type_orientation(t, 0, 0, 0, orientationWiggle, kNotRelative);
  part_type_gravity(t, 0, 270);
  part_type_life(t, lifeMin, lifeMax);
  part_type_blend(t, kAdditive);
  return t;
}

void SubverterHit(double d) {
  Value t1 = Keep(Haze(kLine, 0.1, 1, 0.7, 0, 0, 20, 50));
  Value t2 = Keep(Haze(kCircle, 0.1, 0.8, 0.7, 20, 0, 20, 50));
  Value t3 = Shaped({kSquare, {1, 1, 0.1, 0}, {1, 1}});
  part_type_color2(t3, 0x00FF80, 0x408000);
  part_type_alpha2(t3, 0.1, 0);
  part_type_speed(t3, 0, 0, 0, 0);
  part_type_direction(t3, d, d, 0, 0);
  part_type_orientation(t3, 0, 0, 0, 0, kRelative);
  part_type_gravity(t3, 0, 270);
  part_type_life(t3, 10, 10);
  part_type_blend(t3, kAdditive);
  Keep(t3);
  Value e = Emitter(32, -32, 32, -32, kRectangle, kGaussian);
  Burst(e, t1, 7);
  Burst(e, t2, 7);
  Region(e, 0, 0, 0, 0, kEllipse, kGaussian);
  Burst(e, t3, 1);
  KeepEmitter(e);
}

void FrazzlerHit() {
  Value t1 = Shaped({kSpark, {0.1, 0.2, -0.01, 0.5}, {1, 1}});
  part_type_color2(t1, 0xFFFFFF, 0xFFFF00);
  part_type_alpha2(t1, 0.5, 0);
  part_type_speed(t1, 0.5, 2, 0, 0.2);
  part_type_direction(t1, 0, 359, 0, 20);
  part_type_orientation(t1, 0, 0, 0, 0, kRelative);
  part_type_gravity(t1, 0, 270);
  part_type_life(t1, 50, 100);
  part_type_blend(t1, kAdditive);
  Keep(t1);
  Value t2 = Shaped({kCloud, {0.1, 0.5, 0.01, 0}, {1, 1}});
  part_type_color1(t2, 0xFFFFFF);
  part_type_alpha3(t2, 0.3, 0, 0);
  part_type_speed(t2, 0.1, 0.5, 0, 0);
  part_type_direction(t2, 0, 359, 0, 0);
  part_type_orientation(t2, 0, 0, 0, 0, kRelative);
  part_type_gravity(t2, 0, 270);
  part_type_life(t2, 100, 200);
  part_type_blend(t2, kAdditive);
  Keep(t2);
  Value t3 = Shaped({kSpark, {0.5, 2, -0.01, 0}, {1, 1}});
  part_type_color2(t3, 0xFFFF80, 0xFF0000);
  part_type_alpha3(t3, 1, 1, 0);
  part_type_speed(t3, 0, 0, 0, 0);
  part_type_direction(t3, 0, 0, 0, 0);
  part_type_orientation(t3, 0, 359, 20, 20, kRelative);
  part_type_gravity(t3, 0, 270);
  part_type_life(t3, 5, 10);
  part_type_blend(t3, kAdditive);
  Keep(t3);
  Value e = Emitter(32, -32, 32, -32, kRectangle, kGaussian);
  Burst(e, t1, irandom_range(8, 12));
  Burst(e, t2, 20);
  Region(e, 0, 0, 0, 0, kEllipse, kGaussian);
  Burst(e, t3, 3);
  KeepEmitter(e);
}

void KeyCloned() {
  Value t = part_type_create();
  part_type_sprite(t, sBlankKey, 0, 0, 0);
  part_type_size(t, 0.5, 0.5, 0.02, 0);
  part_type_scale(t, 1, 1);
  part_type_color3(t, 0xFFFFFF, 0x00FF80, 0x008000);
  part_type_alpha3(t, 0.5, 1, 0);
  part_type_speed(t, 0, 0, 0, 0);
  part_type_direction(t, 0, 0, 0, 0);
  part_type_orientation(t, 0, 0, 0, 0, kRelative);
  part_type_gravity(t, 0, 270);
  part_type_life(t, 30, 30);
  part_type_blend(t, kAdditive);
  Keep(t);
  Value e = Emitter(0, 0, 0, 0, kEllipse, kGaussian);
  Burst(e, t, 1);
  KeepEmitter(e);
}

// A sprite of the standard explosion, burning out over its 60 steps.
Value Burning(int32_t sprite, double animate, double stretch, double random, const double (&size)[4], double yScale,
              int c1, int c2, int c3, const double (&orientation)[3]) {
  Value t = part_type_create();
  part_type_sprite(t, sprite, animate, stretch, random);
  part_type_size(t, size[0], size[1], size[2], size[3]);
  part_type_scale(t, 1, yScale);
  part_type_color3(t, c1, c2, c3);
  part_type_alpha1(t, 1);
  part_type_direction(t, 0, 359, 0, 0);
  part_type_orientation(t, orientation[0], orientation[1], orientation[2], 0, kRelative);
  part_type_gravity(t, 0, 270);
  part_type_life(t, 60, 60);
  part_type_blend(t, kAdditive);
  return t;
}

void Explosion() {
  Value smoke = Burning(sParticleSmoke, 0, 1, 1, {0.5, 5, 0, 0}, 1, 0x0080FF, 0x000040, 0x000000, {0, 0, 0});
  part_type_speed(smoke, 1, 1, 0, 0);
  Keep(smoke);
  Value shockwave =
      Keep(Burning(sParticleShockwave, 0, 0, 0, {0.1, 0.2, 2, 0}, 1, 0x191919, 0x000000, 0x000000, {0, 0, 0.1}));
  Value spark = Burning(sParticleSpark, 1, 1, 0, {1, 1, 0, 0}, 0.5, 0xFFFFFF, 0x000080, 0x000000, {180, 180, 0});
  part_type_speed(spark, 30, 30, 0, 10);
  Keep(spark);
  Value e = Emitter(0, 0, 0, 0, kRectangle, kLinear);
  Burst(e, smoke, 5);
  Burst(e, shockwave, 1);
  Burst(e, spark, 10);
  KeepEmitter(e);
}

// A still, additive particle of the concussive blast.
Value Still(int shape, const double (&size)[4], double xScale, double orientationMax, double directionMax, double lifeMin,
            double lifeMax) {
  Value t = Shaped({shape, {size[0], size[1], size[2], size[3]}, {xScale, 1}});
  part_type_speed(t, 0, 0, 0, 0);
  part_type_direction(t, 0, directionMax, 0, 0);
  part_type_orientation(t, 0, orientationMax, 0, 0, kRelative);
  part_type_gravity(t, 0, 270);
  part_type_life(t, lifeMin, lifeMax);
  part_type_blend(t, kAdditive);
  return t;
}

void ConcussiveExplosion() {
  Value ring = Still(kRing, {1, 1, 2, 0.1}, 1, 0, 0, 5, 5);
  part_type_color2(ring, 0xFFFF00, 0x804000);
  part_type_alpha3(ring, 0.2, 1, 0);
  Keep(ring);
  Value echo = Still(kRing, {1, 1, 1, 0}, 1, 0, 0, 2, 10);
  part_type_color3(echo, 0xFFFFFF, 0xFFFF00, 0xFF0000);
  part_type_alpha2(echo, 0.2, 0.1);
  Keep(echo);
  Value sphere = Still(kSphere, {0.1, 0.5, 0, 0.1}, 10, 359, 359, 10, 15);
  part_type_color2(sphere, 0xFFFF00, 0xFF0000);
  part_type_alpha2(sphere, 1, 1);
  Keep(sphere);
  Value e = Emitter(0, 0, 0, 0, kEllipse, kGaussian);
  Burst(e, ring, 5);
  Burst(e, sphere, 10);
  KeepEmitter(e);
  part_type_step(ring, 1, echo);
}

void SubverterExplosion() {
  Value t1 = Keep(Haze(kLine, 0.15, 1, 0.5, 0, 0, 20, 80));
  Value t2 = Keep(Haze(kCircle, 0.15, 0.8, 0.5, 20, 5, 20, 80));
  Value t3 = Shaped({kRing, {7, 7, 0, 0}, {1, 1}});
  part_type_color2(t3, 0x40FF00, 0x004000);
  part_type_alpha3(t3, 0.6, 0.6, 0);
  part_type_speed(t3, 0, 0.1, 0, 0);
  part_type_direction(t3, 0, 359, 0, 0);
  part_type_orientation(t3, 0, 359, 0, 0, kRelative);
  part_type_gravity(t3, 0, 270);
  part_type_life(t3, 40, 40);
  part_type_blend(t3, kAdditive);
  Keep(t3);
  Value e = Emitter(185, -185, 186, -186, kEllipse, kGaussian);
  Burst(e, t1, 60);
  Burst(e, t2, 60);
  Region(e, 0, 0, 0, 0, kEllipse, kGaussian);
  Burst(e, t3, 1);
  KeepEmitter(e);
}

Value Shard(double from, double to) {
  Value t = part_type_create();
  part_type_sprite(t, sGlassShard, 0, 0, 1);
  part_type_direction(t, from, to, 0, 0);
  part_type_speed(t, 5, 50, 0, 0);
  part_type_life(t, 400, 600);
  part_type_size(t, 1, 1, -0.00166666666666667, 0);
  part_type_orientation(t, 0, 360, 90, 0, kNotRelative);
  return t;
}

void WindowShatter(double d) {
  Value t1 = Keep(Shard(d - 30, d + 30));
  Value t2 = Keep(Shard(d - 15, d + 15));
  Value e = Emitter(0, 0, 0, 0, kRectangle, kLinear);
  Burst(e, t1, 100);
  Burst(e, t2, 100);
  KeepEmitter(e);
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
    Value t = Shaped({kSquare, {0.1, kinds[i].sizeMax, 0, 0}, {scale, scale}});
    part_type_color3(t, kinds[i].colour, kinds[i].colour, 0xFFFFFF);
    part_type_alpha2(t, kinds[i].alpha, 0);
    part_type_speed(t, 1, 6, 0, 0);
    part_type_direction(t, d, d, 0, 0);
    part_type_orientation(t, 0, 0, 0, 0, kRelative);
    part_type_gravity(t, 0, 270);
    part_type_life(t, 30, 60);
    part_type_blend(t, kAdditive);
    types[i] = Keep(t);
  }
  Value e = Emitter(-10, 10, -10, 10, kEllipse, kLinear);
  for (const Value& t : types) Burst(e, t, 15);
  KeepEmitter(e);
}

}  // namespace particle_catalogue_local

bool BuildParticleEffect(const Value& effectType, double d) {
  using namespace particle_catalogue_local;
  // Within 1e-10 of a type's number is that type, whatever the runtime's own epsilon.
  const double asked = effectType.Real();
  for (int type = 1; type <= kLastEffectType; ++type) {
    if (!(std::fabs(asked - type) <= 1e-10)) continue;
    switch (type) {
      case 1: BulletRicochet(d); break;
      case 2: ConcussiveRicochet(d); break;
      case 3: BloodSpray(d); break;
      case 4: ConcussiveHit(); break;
      case 5: BulletDeflected(d); break;
      case 6: ImpactSparks(d); break;
      case 7: StaggerHit(d); break;
      case 8: case 9: BloodPuff(); break;
      case 10: KnockoutHit(d); break;
      case 11: LethalHit(d); break;
      case 12: ConcussionHammerHit(d); break;
      case 13: MuzzleFlash(d); break;
      case 14: ConcussiveMuzzleFlash(d); break;
      case 15: SubverterHit(d); break;
      case 16: FrazzlerHit(); break;
      case 17: KeyCloned(); break;
      case 18: Explosion(); break;
      case 19: ConcussiveExplosion(); break;
      case 20: SubverterExplosion(); break;
      case 21: WindowShatter(d); break;
      case 22: TeleportSparks(d, 1, 0.75); break;
      case 23: TeleportSparks(d, 0.5, 0.5); break;
    }
    return true;
  }
  return false;
}

}  // namespace game
