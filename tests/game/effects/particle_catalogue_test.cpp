// Every effect type of the burst catalogue read back from what it made: each particle type's
// look, size, scale, colours, alphas, speed, direction, orientation, gravity, life, blend and step
// emission, how many particles of each type the burst made and where they start, and the emitter's
// last region. The rows are the effects as a player sees them described, written out here one by
// one, not taken from the builder's table, so one figure changed there fails its row.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "bursts_seen.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "modules_fixture.h"
#include "particle/particle.h"

using namespace game;

namespace particle_catalogue_rows {

// The runner's shapes and regions by number.
constexpr int kPixel = 0, kDisk = 1, kSquare = 2, kLine = 3, kCircle = 5, kRing = 6, kSphere = 7, kSpark = 9,
              kExplosion = 10, kCloud = 11;
// Region shapes share their low numbers with the particle shapes above, so 1 is a disk in a Kind
// but an ellipse in a Region.
constexpr int kRectangle = 0, kEllipse = 1;
// How start points are scattered over a region. It is compared even when the region is a single
// point, where it has no effect on the particles.
constexpr int kLinear = 0, kGaussian = 1;

// One particle type as it must stand after the effect is configured. A shape row has sprite -1; a
// sprite row keeps the default shape. Colours and alphas are as many as the effect sets.
struct Kind {
  // Compared for sprite rows too, where it has to be kPixel, the value Sprite() fills in.
  int shape;
  int sprite;
  // How a sprite's frames are played. ExpectKind compares these three only when sprite is 0 or
  // more, so their values in a shape row have no effect.
  bool animate, stretch, random;
  // Minimum, maximum, change per step, wiggle. Speed, direction and orientation use the same
  // order, and ExpectKind pairs them with the particle type's fields by position, so swapping two
  // figures here tests the wrong field.
  std::array<double, 4> size;
  // Horizontal scale, then vertical: {5, 0.5} is a streak five times as long and half as thick.
  std::array<double, 2> scale;
  // Red is in the low byte, as the runner stores colours: 0x0000FF is pure red and 0xFF0000 pure
  // blue. The number of entries matters as well, since it decides the expected colour mode.
  std::vector<uint32_t> colours;
  // One to three values; Alphas() widens them to the three the particle type holds.
  std::vector<double> alphas;
  // Angles are in degrees and are neither wrapped nor sorted. The first kind of effect 3 is {d +
  // 20, d - 20}, so at d = 37 its minimum is 57 and its maximum 17, and both are expected exactly
  // so.
  std::array<double, 4> speed, direction;
  std::array<double, 4> orientation;
  // Whether the orientation is added to the direction of motion, so that a streak lies along its
  // path.
  bool relative;
  // Amount, then direction in degrees.
  std::array<double, 2> gravity;
  // Shortest and longest life, in updates of the particle system.
  std::array<int, 2> life;
  bool additive;
  int least, most;     // particles of this type the burst makes at once
  // Stays last and with a default, so that Shape() and Sprite() can leave it out and Catalogue()
  // can set it afterwards on the two kinds that need it.
  int stepKind = -1;   // the kind (0-based) it drops one of at every update, or none
};

// An emitter's region, relative to the burst. The bounds are compared one by one as they were
// passed, so a reversed pair such as {16, -16} must stay reversed even though it covers the same
// box.
struct Region {
  double xmin, xmax, ymin, ymax;
  int shape, distribution;
};

// What one burst type is expected to leave behind. The order of kinds is the order in which the
// burst records its particle types, because the tests match the two by index.
struct Effect {
  int type;
  std::vector<Kind> kinds;
  Region region;  // the emitter's region once configured
  // Kinds burst before the region was moved to the point at the burst, and the box they start in.
  int spreadKinds = 0;
  // Half extents: a spread kind may start up to this far from the burst on either side along each
  // axis, so 32 stands for a box 64 wide.
  double spreadX = 0, spreadY = 0;
};

// Builds a row for a built-in shape. It takes separate least and most counts because some of these
// kinds are burst in a random number.
Kind Shape(int shape, std::array<double, 4> size, std::array<double, 2> scale, std::vector<uint32_t> colours,
           std::vector<double> alphas, std::array<double, 4> speed, std::array<double, 4> direction,
           std::array<double, 4> orientation, bool relative, std::array<double, 2> gravity, std::array<int, 2> life,
           bool additive, int least, int most) {
  // The -1 marks the row as having no sprite. The three playback flags after it are fillers that
  // are not compared for such a row.
  return {shape, -1, true, false, false, size, scale, colours, alphas, speed, direction, orientation, relative,
          gravity, life, additive, least, most};
}

// Builds a row for a sprite. These kinds are burst in a fixed number, so the one count serves as
// both least and most.
Kind Sprite(int sprite, bool animate, bool stretch, bool random, std::array<double, 4> size,
            std::array<double, 2> scale, std::vector<uint32_t> colours, std::vector<double> alphas,
            std::array<double, 4> speed, std::array<double, 4> direction, std::array<double, 4> orientation,
            bool relative, std::array<double, 2> gravity, std::array<int, 2> life, bool additive, int count) {
  return {kPixel, sprite, animate, stretch, random, size, scale, colours, alphas, speed, direction, orientation,
          relative, gravity, life, additive, count, count};
}

// Names for the two bare booleans of a row: whether orientation follows the motion, and whether
// the particle is blended additively.
constexpr bool kRelative = true, kFixed = false, kAdd = true, kNormal = false;
// For a setting with no range, change or wiggle, mostly an orientation left at 0.
constexpr std::array<double, 4> kNone4 = {0, 0, 0, 0};
// No pull, but the direction of 270 is still compared, so a type that had 0 there would fail.
constexpr std::array<double, 2> kNoPull = {0, 270};

// Every effect with its burst direction d.
std::vector<Effect> Catalogue(double d) {
  // Two regions of zero size that differ in shape and distribution. All particles start at the
  // burst with either, but the emitter's settings are read back, so each row must name the right
  // one.
  const Region point = {0, 0, 0, 0, kRectangle, kLinear};
  const Region ellipsePoint = {0, 0, 0, 0, kEllipse, kGaussian};
  // Shared by effects 10 and 12. The sparks fly back against the burst direction, within 30
  // degrees of the half turn: at d = 37 between 187 and 247.
  const Kind blowSparks = Shape(kDisk, {0.1, 0.1, 0, 0}, {1, 1}, {0xFFFFFF}, {0.7, 0}, {3, 10, -0.2, 1},
                                {d + 150, d + 210, 0, 0}, kNone4, kRelative, kNoPull, {5, 20}, kNormal, 10, 10);
  // Shared by effects 8 and 9, which are expected to look the same.
  const Kind puff = Shape(kDisk, {0.1, 0.15, 0, 0}, {1, 0.5}, {0x0000FF, 0x000080}, {1, 0}, {1, 2, 0, 0},
                          {0, 359, 0, 0}, kNone4, kRelative, kNoPull, {5, 15}, kNormal, 10, 10);
  // Rows stand in order of type from 1 without gaps, so type n is at index n - 1. The step kinds
  // set below and the old recipe's test pick rows by index and rely on this.
  std::vector<Effect> all = {
      {1,
       {Shape(kSphere, {0.05, 0.1, 0, 0}, {5, 0.5}, {0x80FFFF}, {0, 1, 0}, {18, 20, -3, 0},
              {d + 165, d + 195, 0, 0}, kNone4, kRelative, kNoPull, {8, 10}, kAdd, 3, 5)},
       point},
      {2,
       {Shape(kSphere, {0.05, 0.1, 0, 0}, {5, 0.5}, {0xFFC080}, {0, 0.9, 0}, {18, 20, -3, 0},
              {d + 165, d + 195, 0, 10}, kNone4, kRelative, kNoPull, {4, 10}, kAdd, 2, 5),
        Shape(kSpark, {0.1, 0.3, 0, 0}, {1, 1}, {0xFFFF80, 0x800000}, {0.8, 0}, {1, 3, 0, 1}, {0, 359, 0, 20},
              kNone4, kRelative, kNoPull, {10, 20}, kAdd, 2, 5)},
       point},
      {3,
       {Shape(kDisk, {0.1, 0.2, 0, 0}, {1, 0.5}, {0x0000FF, 0x000080}, {0.5, 0}, {2, 8, 0, 0},
              {d + 20, d - 20, 0, 10}, kNone4, kRelative, kNoPull, {5, 15}, kNormal, 10, 10),
        Shape(kDisk, {0.1, 0.2, 0, 0}, {1, 0.5}, {0x0000FF, 0x000080}, {1, 0}, {2, 4, 0, 0}, {0, 359, 0, 0},
              kNone4, kRelative, kNoPull, {4, 10}, kNormal, 5, 5)},
       ellipsePoint},
      {4,
       {Shape(kSpark, {0.1, 2.5, -0.8, 0}, {1, 1}, {0xFFFF80}, {1}, {1, 1, 0, 0}, {0, 359, 0, 0}, kNone4, kRelative,
              kNoPull, {60, 60}, kAdd, 5, 5),
        Shape(kLine, {0.1, 0.1, 0, 0.1}, {1, 1}, {0xFFFFFF, 0xFFFF80, 0xFF0000}, {1}, {3, 5, 0, 0},
              {0, 359, 0, 20}, kNone4, kRelative, kNoPull, {5, 15}, kAdd, 5, 5),
        Shape(kRing, {0.1, 0.1, 1, 1}, {1, 1}, {0xFF0000}, {1, 0}, {0, 0, 0, 0}, {0, 359, 0, 0}, kNone4, kRelative,
              kNoPull, {2, 3}, kAdd, 3, 3)},
       ellipsePoint},
      {5,
       {Shape(kSphere, {0.1, 0.1, 0, 0}, {5, 0.5}, {0x80FFFF}, {0, 1, 0}, {18, 20, -3, 0}, {d + 80, d + 100, 0, 0},
              kNone4, kRelative, kNoPull, {8, 10}, kAdd, 2, 2),
        Shape(kSphere, {0.1, 0.1, 0, 0}, {5, 0.5}, {0x80FFFF}, {1, 0}, {18, 20, -3, 0}, {d + 260, d + 280, 0, 0},
              kNone4, kRelative, kNoPull, {8, 10}, kAdd, 2, 2)},
       point},
      {6,
       {Shape(kSphere, {0.1, 0.1, 0, 0}, {3, 0.5}, {0x80FFFF}, {0, 1, 0}, {18, 20, -3, 0}, {d + 95, d + 265, 0, 0},
              kNone4, kRelative, kNoPull, {6, 8}, kAdd, 4, 4)},
       point},
      {7,
       {Shape(kDisk, {0.1, 0.1, 0, 0}, {3, 0.5}, {0xFFFFFF}, {0, 0.25, 0}, {10, 20, -3, 0}, {d + 95, d + 265, 0, 0},
              kNone4, kRelative, kNoPull, {2, 4}, kAdd, 4, 4)},
       point},
      {8, {puff}, {16, -16, 16, -16, kEllipse, kGaussian}},
      {9, {puff}, {16, -16, 16, -16, kEllipse, kGaussian}},
      {10,
       {blowSparks,
        Shape(kRing, {0.1, 0.2, 0, 1}, {1, 1}, {0xFFFFFF}, {0.3, 0}, {0, 0, 0, 0}, {0, 359, 0, 0}, kNone4, kRelative,
              kNoPull, {5, 12}, kAdd, 2, 2),
        Shape(kLine, {0.1, 0.2, 0, 0}, {1, 1}, {0xFFFFFF}, {0.5, 0}, {1, 3, 0, 0}, {0, 359, 0, 20}, kNone4,
              kRelative, kNoPull, {20, 30}, kAdd, 5, 5)},
       {13, -13, 12, -12, kEllipse, kGaussian}},
      {11,
       {Shape(kDisk, {0.1, 0.2, 0, 0}, {1, 0.5}, {0x0000FF, 0x000080}, {0.5, 0}, {2, 5, 0, 0},
              {d + 160, d + 200, 0, 10}, kNone4, kRelative, kNoPull, {5, 15}, kNormal, 10, 10),
        Shape(kDisk, {0.1, 0.2, 0, 0}, {1, 0.5}, {0x0000FF, 0x000080}, {1, 0}, {2, 4, 0, 0}, {0, 359, 0, 0},
              kNone4, kRelative, kNoPull, {4, 10}, kNormal, 5, 5)},
       ellipsePoint},
      {12,
       {blowSparks,
        Shape(kRing, {0.1, 0.2, 0, 1}, {1, 1}, {0xFFFF80}, {0.3, 0}, {0, 0, 0, 0}, {0, 359, 0, 0}, kNone4, kRelative,
              kNoPull, {5, 12}, kAdd, 5, 5),
        Shape(kSphere, {0.05, 0.1, 0, 0.1}, {10, 1}, {0xFFFF80}, {1, 0}, {1, 1, -0.1, 0}, {0, 359, 0, 0},
              {0, 0, 0, 20}, kRelative, kNoPull, {5, 10}, kAdd, 5, 5)},
       {13, -13, 12, -12, kEllipse, kGaussian}},
      {13,
       {Shape(kSphere, {0.05, 0.1, 0, 0.1}, {5, 1}, {0x4080FF, 0x0000FF}, {1, 0}, {0, 1, -0.1, 0},
              {d + 90, d + 90, 0, 0}, kNone4, kRelative, kNoPull, {2, 5}, kAdd, 5, 5),
        Shape(kLine, {0.1, 0.2, -0.01, 0}, {1, 1}, {0xFFFFFF}, {1}, {5, 10, 0, 0}, {d - 10, d + 10, 0, 0}, kNone4,
              kRelative, kNoPull, {5, 10}, kAdd, 0, 4),
        Shape(kExplosion, {0.1, 0.2, -0.01, 0}, {1, 1}, {0x4080FF, 0x0000FF}, {1, 0}, {0, 11, 0, 0},
              {d - 10, d + 10, 0, 0}, kNone4, kRelative, kNoPull, {3, 6}, kAdd, 10, 10)},
       point},
      {14,
       {Shape(kRing, {0.05, 0.2, 0, 0.1}, {3, 1}, {0xFFFF80, 0xFF0000}, {0.5, 0}, {0, 1, -0.1, 0},
              {d + 90, d + 90, 0, 0}, kNone4, kRelative, kNoPull, {2, 10}, kAdd, 5, 5),
        Shape(kLine, {0.5, 0.5, 0.01, 0}, {1, 1}, {0xFFFF80, 0xFF0000}, {1, 0}, {1, 5, -0.1, 0}, {d, d, 0, 0},
              kNone4, kRelative, kNoPull, {5, 10}, kAdd, 5, 5),
        Shape(kLine, {0.1, 0.1, 0.01, 0}, {1, 1}, {0xFFFF80, 0xFF0000}, {0.5, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
              kNone4, kRelative, kNoPull, {5, 10}, kAdd, 0, 0)},
       point},
      {15,
       {Shape(kLine, {0.1, 0.1, 0, 0}, {1, 1}, {0x00FF80, 0x408000}, {0.7, 0}, {0.5, 1, 0, 0.2}, {0, 359, 0, 0},
              kNone4, kFixed, kNoPull, {20, 50}, kAdd, 7, 7),
        Shape(kCircle, {0.1, 0.1, 0, 0}, {1, 0.8}, {0x00FF80, 0x408000}, {0.7, 0}, {0.5, 1, 0, 0.2},
              {0, 359, 0, 20}, kNone4, kFixed, kNoPull, {20, 50}, kAdd, 7, 7),
        Shape(kSquare, {1, 1, 0.1, 0}, {1, 1}, {0x00FF80, 0x408000}, {0.1, 0}, {0, 0, 0, 0}, {d, d, 0, 0}, kNone4,
              kRelative, kNoPull, {10, 10}, kAdd, 1, 1)},
       ellipsePoint, 2, 32, 32},
      {16,
       {Shape(kSpark, {0.1, 0.2, -0.01, 0.5}, {1, 1}, {0xFFFFFF, 0xFFFF00}, {0.5, 0}, {0.5, 2, 0, 0.2},
              {0, 359, 0, 20}, kNone4, kRelative, kNoPull, {50, 100}, kAdd, 8, 12),
        Shape(kCloud, {0.1, 0.5, 0.01, 0}, {1, 1}, {0xFFFFFF}, {0.3, 0, 0}, {0.1, 0.5, 0, 0}, {0, 359, 0, 0},
              kNone4, kRelative, kNoPull, {100, 200}, kAdd, 20, 20),
        Shape(kSpark, {0.5, 2, -0.01, 0}, {1, 1}, {0xFFFF80, 0xFF0000}, {1, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
              {0, 359, 20, 20}, kRelative, kNoPull, {5, 10}, kAdd, 3, 3)},
       ellipsePoint, 2, 32, 32},
      {17,
       {Sprite(sBlankKey, false, false, false, {0.5, 0.5, 0.02, 0}, {1, 1}, {0xFFFFFF, 0x00FF80, 0x008000},
               {0.5, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, kNone4, kRelative, kNoPull, {30, 30}, kAdd, 1)},
       ellipsePoint},
      {18,
       {Sprite(sParticleSmoke, false, true, true, {0.5, 5, 0, 0}, {1, 1}, {0x0080FF, 0x000040, 0x000000}, {1},
               {1, 1, 0, 0}, {0, 359, 0, 0}, kNone4, kRelative, kNoPull, {60, 60}, kAdd, 5),
        Sprite(sParticleShockwave, false, false, false, {0.1, 0.2, 2, 0}, {1, 1}, {0x191919, 0x000000, 0x000000},
               {1}, {0, 0, 0, 0}, {0, 359, 0, 0}, {0, 0, 0.1, 0}, kRelative, kNoPull, {60, 60}, kAdd, 1),
        Sprite(sParticleSpark, true, true, false, {1, 1, 0, 0}, {1, 0.5}, {0xFFFFFF, 0x000080, 0x000000}, {1},
               {30, 30, 0, 10}, {0, 359, 0, 0}, {180, 180, 0, 0}, kRelative, kNoPull, {60, 60}, kAdd, 10)},
       point},
      {19,
       {Shape(kRing, {1, 1, 2, 0.1}, {1, 1}, {0xFFFF00, 0x804000}, {0.2, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, kNone4,
              kRelative, kNoPull, {5, 5}, kAdd, 5, 5),
        Shape(kRing, {1, 1, 1, 0}, {1, 1}, {0xFFFFFF, 0xFFFF00, 0xFF0000}, {0.2, 0.1}, {0, 0, 0, 0}, {0, 0, 0, 0},
              kNone4, kRelative, kNoPull, {2, 10}, kAdd, 0, 0),
        Shape(kSphere, {0.1, 0.5, 0, 0.1}, {10, 1}, {0xFFFF00, 0xFF0000}, {1, 1}, {0, 0, 0, 0}, {0, 359, 0, 0},
              {0, 359, 0, 0}, kRelative, kNoPull, {10, 15}, kAdd, 10, 10)},
       ellipsePoint},
      {20,
       {Shape(kLine, {0.15, 0.15, 0, 0}, {1, 1}, {0x00FF80, 0x408000}, {0.5, 0}, {0.5, 1, 0, 0.2}, {0, 359, 0, 0},
              kNone4, kFixed, kNoPull, {20, 80}, kAdd, 60, 60),
        Shape(kCircle, {0.15, 0.15, 0, 0}, {1, 0.8}, {0x00FF80, 0x408000}, {0.5, 0}, {0.5, 1, 0, 0.2},
              {0, 359, 0, 20}, {0, 0, 0, 5}, kFixed, kNoPull, {20, 80}, kAdd, 60, 60),
        Shape(kRing, {7, 7, 0, 0}, {1, 1}, {0x40FF00, 0x004000}, {0.6, 0.6, 0}, {0, 0.1, 0, 0}, {0, 359, 0, 0},
              {0, 359, 0, 0}, kRelative, kNoPull, {40, 40}, kAdd, 1, 1)},
       ellipsePoint, 2, 185, 186},
  };
  // The window's shards and the teleport's sparks keep every other setting at its default.
  Effect shatter{21, {}, point};
  // Two fans of a hundred shards, one inside the other: at d = 37 they cover 7 to 67 and 22 to 52
  // degrees. The size drops by 1/600 a step, so a shard that lives the full 600 steps shrinks from
  // 1 to nothing just as it ends.
  for (double half : {30.0, 15.0})
    shatter.kinds.push_back(Sprite(sGlassShard, false, false, true, {1, 1, -0.00166666666666667, 0}, {1, 1},
                                   {0xFFFFFF}, {1}, {5, 50, 0, 0}, {d - half, d + half, 0, 0}, {0, 360, 90, 0},
                                   kFixed, kNoPull, {400, 600}, kNormal, 100));
  // Lands at index 20, after the twenty rows above, which keeps the index one below the type.
  all.push_back(shatter);
  // Effect 23 is effect 22 at half scale, with its red squares fainter: 0.5 instead of 0.75.
  for (const auto& [type, scale, redAlpha] : {std::tuple{22, 1.0, 0.75}, std::tuple{23, 0.5, 0.5}}) {
    // The region stays open 10 pixels each way instead of closing to a point, so all three kinds
    // start scattered.
    Effect sparks{type, {}, {-10, 10, -10, 10, kEllipse, kLinear}};
    const struct {
      uint32_t colour;
      double sizeMax, alpha;
    } squares[] = {{0x0000FF, 0.15, redAlpha}, {0x008000, 0.2, 0.75}, {0xFF0000, 0.2, 0.75}};
    // The colour is given twice before white, so a square holds its colour for the first half of
    // its life and whitens in the second while it fades out. Both direction bounds are d, so the
    // squares stream along the burst without any fan.
    for (const auto& s : squares)
      sparks.kinds.push_back(Shape(kSquare, {0.1, s.sizeMax, 0, 0}, {scale, scale}, {s.colour, s.colour, 0xFFFFFF},
                                   {s.alpha, 0}, {1, 6, 0, 0}, {d, d, 0, 0}, kNone4, kRelative, kNoPull, {30, 60},
                                   kAdd, 15, 15));
    all.push_back(sparks);
  }
  // Index 13 is type 14. The third kind it drops has a burst count of 0, so it comes into being
  // only through these steps.
  all[13].kinds[1].stepKind = 2;  // the concussive flash's streaks drop trail lines
  // Index 18 is type 19, and again the kind dropped is one the burst itself makes none of.
  all[18].kinds[0].stepKind = 1;  // the concussive blast's rings drop fainter rings
  return all;
}

// Alphas as the runner keeps them: one for the whole life, two through their mean, or three.
std::array<double, 3> Alphas(const std::vector<double>& a) {
  // {1} becomes 1, 1, 1.
  if (a.size() == 1) return {a[0], a[0], a[0]};
  // {0.7, 0} becomes 0.7, 0.35, 0, a straight fade.
  if (a.size() == 2) return {a[0], (a[0] + a[1]) / 2, a[1]};
  return {a[0], a[1], a[2]};
}

// A ship at angle 0 to burst on, so that a burst's final direction equals the one asked for.
class ParticleCatalogueTest : public ModulesTest {
 protected:
  ParticleCatalogueTest() {
    host_.SetRoomSpeed(60);
    Global(gv::ExplosionDepth) = -46;
    Global(gv::WindowParticleDepth) = -7;
    Global(gv::TimeScale) = 1;
    ship_ = Ship(1000, 1000);
  }
  // Makes one burst on the ship and returns it, or null when none was made, which callers must
  // check before reading its fields. The watch has to be set up before the script runs, since it
  // reports the bursts made after it.
  CInstance* Burst(int type, double direction) {
    BurstWatch watch;
    Run(qsl_Script_CreateParticlesOnShip, {type, 100, 50, direction, ship_->id});
    const auto made = watch.Made();
    return made.empty() ? nullptr : made[0].burst;
  }
  // The burst holds its system as a number, which is turned back into the runner's object here.
  static CParticleSystem* SystemOf(CInstance* b) {
    return ParticleSystem_Get(static_cast<int32_t>(On(b->id, iv::ParticleSystem).Real()));
  }
  // The runner's index of the burst's i-th type, counted from 0. Each particle carries this index
  // as its type, which is how the particles of one kind are told apart.
  static int32_t TypeIndex(CInstance* b, int i) { return static_cast<int32_t>(On(b->id, iv::ParticleTypes)[i].Real()); }

  CInstance* ship_;
};

// Compares one row with the particle type made for it. indexes holds the runner's indexes of all
// the burst's types in row order; it is needed to turn a stepKind, a place in the row list, into
// the index the runner stores. The checks do not stop at the first mismatch, so one run shows
// every wrong field.
void ExpectKind(const Kind& want, const CParticleType& got, const std::vector<int32_t>& indexes) {
  EXPECT_EQ(got.sprite, want.sprite);
  EXPECT_EQ(got.shape, want.shape);
  if (want.sprite >= 0) {
    EXPECT_EQ(got.animate, want.animate);
    EXPECT_EQ(got.stretch, want.stretch);
    EXPECT_EQ(got.randomFrame, want.random);
  }
  const float size[] = {got.sizeMin, got.sizeMax, got.sizeIncrement, got.sizeWiggle};
  const float speed[] = {got.speedMin, got.speedMax, got.speedIncrement, got.speedWiggle};
  const float direction[] = {got.directionMin, got.directionMax, got.directionIncrement, got.directionWiggle};
  const float orientation[] = {got.orientationMin, got.orientationMax, got.orientationIncrement,
                               got.orientationWiggle};
  // The rows are doubles and the runner keeps floats, so each figure is narrowed first: 0.1 as a
  // float is not equal to 0.1 as a double.
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(size[i], static_cast<float>(want.size[i])) << "size " << i;
    EXPECT_FLOAT_EQ(speed[i], static_cast<float>(want.speed[i])) << "speed " << i;
    EXPECT_FLOAT_EQ(direction[i], static_cast<float>(want.direction[i])) << "direction " << i;
    EXPECT_FLOAT_EQ(orientation[i], static_cast<float>(want.orientation[i])) << "orientation " << i;
  }
  EXPECT_EQ(got.orientationRelative, want.relative);
  EXPECT_FLOAT_EQ(got.xscale, static_cast<float>(want.scale[0]));
  EXPECT_FLOAT_EQ(got.yscale, static_cast<float>(want.scale[1]));
  // The mode is 0, 1 or 2, so a row listing one colour too many fails here even if the colours it
  // shares are right.
  EXPECT_EQ(got.colourMode, static_cast<int32_t>(want.colours.size()) - 1) << "one, two or three colours";
  for (size_t i = 0; i < want.colours.size(); ++i) EXPECT_EQ(got.colours[i], want.colours[i]) << "colour " << i;
  const std::array<double, 3> alpha = Alphas(want.alphas);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(got.alpha[i], static_cast<float>(alpha[i])) << "alpha " << i;
  EXPECT_FLOAT_EQ(got.gravityAmount, static_cast<float>(want.gravity[0]));
  // Checked although the amount is 0 in every row.
  EXPECT_FLOAT_EQ(got.gravityDirection, static_cast<float>(want.gravity[1]));
  EXPECT_EQ(got.lifeMin, want.life[0]);
  EXPECT_EQ(got.lifeMax, want.life[1]);
  EXPECT_EQ(got.additive, want.additive);
  if (want.stepKind >= 0) {
    EXPECT_EQ(got.stepNumber, 1);
    EXPECT_EQ(got.stepType, indexes[want.stepKind]);
  } else {
    EXPECT_EQ(got.stepNumber, 0);
  }
  // None of the effects leaves other particles when its own die.
  EXPECT_EQ(got.deathNumber, 0);
}

}  // namespace particle_catalogue_rows

using namespace particle_catalogue_rows;

// Every type of every effect, with the burst turned to 37 degrees on a ship at 0 (so D is 37),
// read back field by field; each type's particles counted, at their bounds over repeated bursts
// where the count is drawn.
TEST_F(ParticleCatalogueTest, EveryTypeOfEveryEffectIsMadeAsDescribed) {
  // An angle other than 0 makes a forgotten burst direction show: effect 1 should start its fan at
  // 202, and would give 165 if the angle were not added.
  const double d = 37;
  const std::vector<Effect> catalogue = Catalogue(d);
  ASSERT_EQ(catalogue.size(), 23u);
  for (const Effect& effect : catalogue) {
    SCOPED_TRACE("effect " + std::to_string(effect.type));
    const size_t kinds = effect.kinds.size();
    // Starting values beyond any real count, so the first burst replaces both. The -1 matters for
    // kinds the burst makes none of, because their count of 0 must still register as the most.
    std::vector<int> least(kinds, 1 << 30), most(kinds, -1);
    // Enough repeats to meet both ends of a random count. With five equally likely counts, such as
    // 8 to 12, the chance of missing a given one in 60 tries is 0.8 to the 60th, about one in
    // 700,000.
    for (int repeat = 0; repeat < 60; ++repeat) {
      CInstance* b = Burst(effect.type, d);
      ASSERT_NE(b, nullptr);
      ASSERT_EQ(Real(b, iv::ParticleTypeCount), kinds);
      std::vector<int32_t> indexes;
      // All indexes are gathered before any kind is compared, since a kind may drop one that comes
      // later in the list, as the first of effect 19 drops the second.
      for (size_t k = 0; k < kinds; ++k) indexes.push_back(TypeIndex(b, static_cast<int>(k)));
      CParticleSystem* system = SystemOf(b);
      ASSERT_NE(system, nullptr);
      for (size_t k = 0; k < kinds; ++k) {
        SCOPED_TRACE("type " + std::to_string(k + 1));
        int count = 0;
        double farX = 0, farY = 0;
        for (const CParticle& p : system->particles) {
          // The list also holds slots of dead particles, and the particles of the burst's other
          // kinds.
          if (!p.alive || p.type != indexes[k]) continue;
          ++count;
          // Positions are relative to the system, which stands at the burst, so the absolute value
          // is the distance from the burst along that axis.
          farX = std::max(farX, static_cast<double>(std::fabs(p.x)));
          farY = std::max(farY, static_cast<double>(std::fabs(p.y)));
        }
        least[k] = std::min(least[k], count);
        most[k] = std::max(most[k], count);
        // Spread kinds must stay inside their box, with a little room for float rounding. Other
        // kinds must start exactly at the burst if the final region is a point. Effects whose
        // region stays open get no position check here.
        if (static_cast<int>(k) < effect.spreadKinds) {
          EXPECT_LE(farX, effect.spreadX + 1e-3);
          EXPECT_LE(farY, effect.spreadY + 1e-3);
        } else if (effect.region.xmin == 0 && effect.region.xmax == 0 && count > 0) {
          EXPECT_EQ(farX, 0) << "starts at the burst";
          EXPECT_EQ(farY, 0) << "starts at the burst";
        }
        // Fields are compared on the first burst; the repeats serve the counts and positions.
        if (repeat > 0) continue;
        const CParticleType* got = ParticleType_Get(indexes[k]);
        ASSERT_NE(got, nullptr);
        ExpectKind(effect.kinds[k], *got, indexes);
      }
      if (repeat == 0) {
        ASSERT_EQ(Real(b, iv::ParticleEmitterCount), 1);
        // An index into this system's own emitter list, so it is checked against that list's size
        // before use.
        const int32_t emitter = static_cast<int32_t>(On(b->id, iv::ParticleEmitters)[0].Real());
        ASSERT_GE(emitter, 0);
        ASSERT_LT(static_cast<size_t>(emitter), system->emitters.size());
        const CParticleEmitter& e = system->emitters[emitter];
        EXPECT_FLOAT_EQ(e.xmin, effect.region.xmin);
        EXPECT_FLOAT_EQ(e.xmax, effect.region.xmax);
        EXPECT_FLOAT_EQ(e.ymin, effect.region.ymin);
        EXPECT_FLOAT_EQ(e.ymax, effect.region.ymax);
        EXPECT_EQ(e.shape, effect.region.shape);
        EXPECT_EQ(e.distribution, effect.region.distribution);
        EXPECT_EQ(e.streamNumber, 0) << "no stream";
      }
      Destroy(b);
    }
    // The extremes must be reached, not merely respected: the second kind of effect 13 has to turn
    // up both 0 and 4 times. Where least equals most, all 60 bursts must have made that same
    // number.
    for (size_t k = 0; k < kinds; ++k) {
      EXPECT_EQ(least[k], effect.kinds[k].least) << "type " << k + 1;
      EXPECT_EQ(most[k], effect.kinds[k].most) << "type " << k + 1;
    }
  }
}

// The bursts that spread before gathering to the point at the burst do spread: the lines and
// ovals of the subverter's blast fill their wide ellipse, the puffs their 64-pixel box, while the
// last type of each starts at the burst itself.
TEST_F(ParticleCatalogueTest, ASpreadingBurstFillsItsRegionBeforeItsCentreType) {
  // The distances are far below the regions' real reach, 40 against 185 for effect 20 and 2
  // against 16 for effect 8, so that a draw that happens to cluster near the middle still passes.
  const struct {
    int type;
    double atLeast;
  } rows[] = {{15, 4}, {16, 4}, {20, 40}, {8, 2}, {10, 2}, {12, 2}, {22, 2}};
  for (const auto& r : rows) {
    CInstance* b = Burst(r.type, 0);
    ASSERT_NE(b, nullptr) << r.type;
    double far = 0;
    // The largest distance along either axis over all kinds together, so one particle far enough
    // out is enough. If everything started at the centre, this would be 0.
    for (const CParticle& p : SystemOf(b)->particles)
      if (p.alive) far = std::max(far, static_cast<double>(std::max(std::fabs(p.x), std::fabs(p.y))));
    EXPECT_GE(far, r.atLeast) << r.type;
    Destroy(b);
  }
}

// The older stand-alone recipe: a system of its own at the depth asked, at the world's origin, the
// smoke, shock wave and sparks read back as the standard explosion's, each burst from its own
// emitter at the point asked, the last emitter the one kept.
TEST_F(ParticleCatalogueTest, TheOldRecipeMakesTheStandardExplosionsTypesEachFromItsOwnEmitter) {
  // The holder receives the variables the script writes. No draw event is run on it, so the
  // explosion object's own burst does not take place and the system read below is the script's.
  CInstance* holder = Create(oExplosion, 0, 0);
  Run(qsl_Script_ParticleExplosion, {500, 600, -33}, holder);
  CParticleSystem* system = ParticleSystem_Get(static_cast<int32_t>(Real(holder, iv::ParticleSystem)));
  ASSERT_NE(system, nullptr);
  EXPECT_FLOAT_EQ(system->depth, -33);
  // With the system at the origin, particle positions are world positions. That is why the
  // particles are expected at 500, 600 and not at 0 as in the bursts above.
  EXPECT_FLOAT_EQ(system->x, 0);
  EXPECT_FLOAT_EQ(system->y, 0);
  // Index 17 is type 18. The direction passed makes no difference, because that row does not use
  // d. The row is copied, as the catalogue it comes from is gone after this statement.
  const Effect standard = Catalogue(0)[17];
  ASSERT_EQ(standard.type, 18);
  // In the order of the row's kinds: smoke, shock wave, sparks.
  const InstanceSlot slots[] = {iv::particle1, iv::particle2, iv::particle3};
  std::vector<int32_t> indexes;
  for (InstanceSlot slot : slots) indexes.push_back(static_cast<int32_t>(Real(holder, slot)));
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE("type " + std::to_string(k + 1));
    const CParticleType* got = ParticleType_Get(indexes[k]);
    ASSERT_NE(got, nullptr);
    ExpectKind(standard.kinds[k], *got, indexes);
    int count = 0;
    for (const CParticle& p : system->particles) {
      if (!p.alive || p.type != indexes[k]) continue;
      ++count;
      EXPECT_FLOAT_EQ(p.x, 500);
      EXPECT_FLOAT_EQ(p.y, 600);
    }
    EXPECT_EQ(count, standard.kinds[k].least);
  }
  int emitters = 0;
  for (const CParticleEmitter& e : system->emitters) {
    // Slots without a live emitter are skipped, so the total counts real ones.
    if (!e.exists) continue;
    ++emitters;
    EXPECT_FLOAT_EQ(e.xmin, 500);
    EXPECT_FLOAT_EQ(e.xmax, 500);
    EXPECT_FLOAT_EQ(e.ymin, 600);
    EXPECT_FLOAT_EQ(e.ymax, 600);
    EXPECT_EQ(e.shape, kRectangle);
    EXPECT_EQ(e.distribution, kLinear);
  }
  EXPECT_EQ(emitters, 3);
  // Emitters are numbered from 0 within their system, so 2 is the last of the three.
  EXPECT_EQ(Real(holder, iv::emitter1), 2) << "the third emitter of its new system";
  // The test ends the system itself, as it runs no event that would end the holder.
  ParticleSystem_Destroy(static_cast<int32_t>(Real(holder, iv::ParticleSystem)));
}
