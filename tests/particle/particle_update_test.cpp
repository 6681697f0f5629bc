// Particle types, systems and emitters without a running game: making particles, the update's
// life, spawning, motion and appearance, emitter regions and the id tables.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <vector>

#include "particle/particle.h"
#include "support/fresh_process.h"
#include "support/run_error_capture.h"
#include "value/random.h"

namespace {

// Builds particle types and systems through the library's free functions, steps them a known
// number of updates and compares the particles with figures worked out by hand. The fixture
// empties the particle tables before and after each test, so ids start afresh, and fixes the
// random seed, so tests that count random outcomes repeat. Most tests set up types, create
// particles in the shared system, call Update and then read the results back through P. The last
// test stands outside the fixture, since it needs a process in which no update has yet run.
class ParticleUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    Particles_Init();
    Random_SetSeed(12345);
    ps = ParticleSystem_Create();
  }
  void TearDown() override { Particles_Init(); }
  // Looks the system up again on each call, so it stays right after an update has changed the
  // vector. The index is a place in the list and not an identity: when a particle dies, those
  // behind it move down. Copy the particle if its old values are needed after an update.
  const CParticle& P(size_t i) { return ParticleSystem_Get(ps)->particles[i]; }
  void Update(int n) {
    for (int i = 0; i < n; ++i) ParticleSystem_Update(ps);
  }
  int32_t ps = -1;
};

// The shift binds tighter than the mask, so this is (c >> shift) & 0xFF. Red is the lowest byte,
// green is at 8 and blue at 16: 0x0000FF gives 255 at shift 0.
int Channel(uint32_t c, int shift) { return static_cast<int>(c >> shift & 0xFF); }

TEST_F(ParticleUpdate, ALifeOfTenLastsTenUpdatesAndDiesSpawningAtItsLastPosition) {
  const int32_t a = ParticleType_Create(), b = ParticleType_Create();
  ParticleType_SetLife(a, 10, 10);
  ParticleType_SetSpeed(a, 2, 2, 0, 0);
  ParticleType_SetDeath(a, 3, b);
  ParticleType_SetLife(b, 50, 50);
  ParticleSystem_CreateParticles(ps, 5, 7, a, 1);
  Update(9);
  ASSERT_EQ(1, ParticleSystem_ParticleCount(ps));
  EXPECT_EQ(9, P(0).age);
  EXPECT_FLOAT_EQ(5 + 18, P(0).x);
  // The tenth update brings the age to the life of 10. The children stand at 23 and not 25, so the
  // dying particle is not moved once more before it spawns them.
  Update(1);
  ASSERT_EQ(3, ParticleSystem_ParticleCount(ps));
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(b, P(i).type);
    EXPECT_FLOAT_EQ(23, P(i).x);
    EXPECT_FLOAT_EQ(7, P(i).y);
    // Born in this update: not aged in it.
    EXPECT_EQ(0, P(i).age);
  }
}

TEST_F(ParticleUpdate, NewParticlesTakeTheirTypesRangesAndColourModes) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetSpeed(t, 1, 3, 0, 0);
  ParticleType_SetDirection(t, 10, 20, 0, 0);
  ParticleType_SetOrientation(t, 30, 40, 0, 0, false);
  ParticleType_SetSize(t, 0.5f, 0.75f, 0, 0);
  ParticleType_SetLife(t, 5, 9);
  ParticleType_SetColourRGB(t, 10, 20, 100, 100, 200, 210);
  ParticleType_SetAlpha3(t, 0.25f, 1, 1);
  ParticleSystem_CreateParticles(ps, 0, 0, t, 200);
  ASSERT_EQ(200, ParticleSystem_ParticleCount(ps));
  for (size_t i = 0; i < 200; ++i) {
    const CParticle& p = P(i);
    EXPECT_TRUE(p.speed >= 1 && p.speed < 3);
    EXPECT_TRUE(p.direction >= 10 && p.direction < 20);
    EXPECT_TRUE(p.orientation >= 30 && p.orientation < 40);
    EXPECT_TRUE(p.size >= 0.5f && p.size < 0.75f);
    // The upper end of the life range is left out, so 5 to 9 gives whole lives of 5 to 8. The
    // colour channels below may reach both of their ends.
    EXPECT_TRUE(p.life >= 5 && p.life <= 8) << p.life;
    EXPECT_TRUE(Channel(p.colour, 0) >= 10 && Channel(p.colour, 0) <= 20);
    EXPECT_EQ(100, Channel(p.colour, 8));
    EXPECT_TRUE(Channel(p.colour, 16) >= 200 && Channel(p.colour, 16) <= 210);
    // A type with three alphas starts its particles at the first; the other two come in only as
    // the particle ages.
    EXPECT_FLOAT_EQ(0.25f, p.alpha);
    EXPECT_TRUE(p.phase >= 0 && p.phase < 100000);
    EXPECT_EQ(0, p.frameOffset);
  }
}

TEST_F(ParticleUpdate, GravityAtTwoSeventyAddsToTheSpeedEveryStep) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetGravity(t, 0.5f, 270);
  ParticleSystem_CreateParticles(ps, 0, 0, t, 1);
  float y = 0;
  for (int step = 1; step <= 4; ++step) {
    Update(1);
    // Gravity is added to the speed before the move, so the first step already covers 0.5. The
    // speeds 0.5, 1, 1.5 and 2 bring y to 0.5, 1.5, 3 and 5; moving first would leave y one step
    // behind. Direction 270 points down the screen, where y grows.
    y += 0.5f * step;
    EXPECT_NEAR(0.5 * step, P(0).speed, 1e-5) << step;
    EXPECT_NEAR(270, P(0).direction, 1e-3) << step;
    EXPECT_NEAR(y, P(0).y, 1e-4) << step;
    EXPECT_NEAR(0, P(0).x, 1e-4) << step;
  }
}

TEST_F(ParticleUpdate, DirectionOfAScreenVector) {
  // Angles are in degrees and run anticlockwise as seen on screen, with y growing downwards: (0,
  // -1) points up and is 90. Results stay in the range from 0 up, so right and down is 315 and not
  // -45.
  const struct {
    double dx, dy;
    float want;
  } cases[] = {{1, 0, 0}, {0, -1, 90}, {-1, 0, 180}, {0, 1, 270}, {1, 1, 315}};
  for (const auto& c : cases) EXPECT_NEAR(c.want, Particle_VectorToDirection(c.dx, c.dy), 1e-4) << c.dx << "," << c.dy;
}

TEST_F(ParticleUpdate, AlphaAndColourFollowTheLife) {
  const int32_t fade = ParticleType_Create(), three = ParticleType_Create();
  ParticleType_SetLife(fade, 10, 10);
  ParticleType_SetAlpha2(fade, 1, 0);
  ParticleType_SetLife(three, 20, 20);
  ParticleType_SetColour3(three, 0x000000, 0x0000FF, 0xFF0000);
  ParticleSystem_CreateParticles(ps, 0, 0, fade, 1);
  ParticleSystem_CreateParticles(ps, 0, 0, three, 1);
  EXPECT_FLOAT_EQ(1, P(0).alpha);
  Update(5);
  // Mid-life of the fading type; a quarter of the three-colour type's life.
  EXPECT_NEAR(0.5, P(0).alpha, 1e-6);
  // At age 5 of 20 the colour is halfway from the first to the second: 255 / 2 is 127.5, and the
  // tolerance of 1 accepts rounding either way.
  EXPECT_NEAR(128, Channel(P(1).colour, 0), 1);
  EXPECT_EQ(0, Channel(P(1).colour, 16));
  Update(5);
  // The fading particle has died; the other is at half its life: colour 2.
  ASSERT_EQ(1, ParticleSystem_ParticleCount(ps));
  EXPECT_EQ(0x0000FFu, P(0).colour);
  Update(5);
  // Age 15 is halfway from the second colour to the third, so red is falling as blue rises and
  // both pass 127.5.
  EXPECT_NEAR(128, Channel(P(0).colour, 16), 1);
  EXPECT_NEAR(128, Channel(P(0).colour, 0), 1);
}

TEST_F(ParticleUpdate, AStepTypeOfItsOwnIsReportedEveryStepAndSpawnsNothing) {
  RunErrorCapture errors;
  const int32_t t = ParticleType_Create();
  // A step type equal to the particle's own type is refused at each step, unlike a death type,
  // which may be the type itself as the next test shows.
  ParticleType_SetStep(t, 2, t);
  ParticleSystem_CreateParticles(ps, 0, 0, t, 1);
  Update(3);
  EXPECT_EQ(1, ParticleSystem_ParticleCount(ps));
  ASSERT_EQ(3u, errors.Messages().size());
  EXPECT_NE(std::string::npos, errors.Last().find("a particle cannot spawn another of the same type"));
  EXPECT_FALSE(errors.Fatal()[0]);
}

TEST_F(ParticleUpdate, ATypeThatDiesIntoItselfMakesOneGenerationPerUpdate) {
  // Short-lived self and cyclic death types: each update ends, and holds exactly the particles
  // the previous generation spawned.
  const int32_t self = ParticleType_Create(), a = ParticleType_Create(), b = ParticleType_Create();
  ParticleType_SetLife(self, 1, 1);
  ParticleType_SetDeath(self, 2, self);
  ParticleType_SetLife(a, 1, 1);
  ParticleType_SetDeath(a, 1, b);
  ParticleType_SetLife(b, 1, 1);
  ParticleType_SetDeath(b, 1, a);
  ParticleSystem_CreateParticles(ps, 0, 0, self, 1);
  ParticleSystem_CreateParticles(ps, 0, 0, a, 1);
  for (int step = 1; step <= 6; ++step) {
    Update(1);
    // The self type doubles at each update while a and b replace each other one for one, which is
    // the added 1: after step 3 there are 8 + 1 = 9. The count holds only if children with a life
    // of 1 wait for the next update to die.
    EXPECT_EQ((1 << step) + 1, ParticleSystem_ParticleCount(ps)) << step;
  }
}

TEST_F(ParticleUpdate, StepSpawnsOfACycleWaitForTheNextUpdate) {
  const int32_t a = ParticleType_Create(), b = ParticleType_Create();
  ParticleType_SetStep(a, 1, b);
  ParticleType_SetStep(b, 1, a);
  ParticleSystem_CreateParticles(ps, 0, 0, a, 1);
  // Each particle adds one of the other type per update and none reaches the end of its life, so
  // the count doubles from 1. A newborn that took its own step in the same update would push the
  // count past these figures.
  const int want[] = {2, 4, 8, 16};
  for (int w : want) {
    Update(1);
    EXPECT_EQ(w, ParticleSystem_ParticleCount(ps));
  }
}

TEST_F(ParticleUpdate, SpawnsPerUpdateAreCapped) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetLife(t, 1, 1);
  ParticleType_SetDeath(t, 2, t);
  // All 60000 parents die in the one update and ask for 120000 children between them. No parent is
  // left in the count, so what remains is exactly the number of spawns let through.
  ParticleSystem_CreateParticles(ps, 0, 0, t, 60000);
  Update(1);
  EXPECT_EQ(kParticleSpawnsPerUpdate, ParticleSystem_ParticleCount(ps));
}

TEST_F(ParticleUpdate, NegativeNumbersSpawnOneWithChanceOneIn) {
  const int32_t spawner = ParticleType_Create(), child = ParticleType_Create(), dying = ParticleType_Create();
  // A negative number -n means one child with a chance of one in n. With 2000 spawners and -4
  // about 500 children are expected; the bounds of 400 and 600 lie about five standard deviations
  // away.
  ParticleType_SetStep(spawner, -4, child);
  ParticleType_SetLife(spawner, 1000, 1000);
  ParticleType_SetLife(child, 1000, 1000);
  ParticleSystem_CreateParticles(ps, 0, 0, spawner, 2000);
  Update(1);
  // The spawners live on and have to be taken off the count. In the second half the parents die in
  // the update, so there the count is the children alone.
  const int children = ParticleSystem_ParticleCount(ps) - 2000;
  EXPECT_GT(children, 400);
  EXPECT_LT(children, 600);

  ParticleSystem_ClearParticles(ps);
  ParticleType_SetLife(dying, 1, 1);
  ParticleType_SetDeath(dying, -4, child);
  ParticleSystem_CreateParticles(ps, 0, 0, dying, 2000);
  Update(1);
  EXPECT_GT(ParticleSystem_ParticleCount(ps), 400);
  EXPECT_LT(ParticleSystem_ParticleCount(ps), 600);
}

TEST_F(ParticleUpdate, AParticleOfADestroyedTypeAgesAndDiesButNeitherMovesNorChanges) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetLife(t, 3, 3);
  ParticleType_SetSpeed(t, 5, 5, 0, 0);
  ParticleType_SetSize(t, 1, 1, 0.5f, 0);
  ParticleSystem_CreateParticles(ps, 10, 10, t, 1);
  // The particle keeps its own life and goes on ageing, but its motion and growth are read from
  // the type. With the type still there, two updates would have brought x to 20 and the size to 2.
  ParticleType_Destroy(t);
  Update(2);
  ASSERT_EQ(1, ParticleSystem_ParticleCount(ps));
  EXPECT_EQ(2, P(0).age);
  EXPECT_FLOAT_EQ(10, P(0).x);
  EXPECT_FLOAT_EQ(1, P(0).size);
  Update(1);
  EXPECT_EQ(0, ParticleSystem_ParticleCount(ps));
}

TEST_F(ParticleUpdate, MissingSystemsOrTypesCreateNothing) {
  ParticleSystem_CreateParticles(ps + 5, 0, 0, 0, 3);
  // Here the system exists and only the type is missing, so the type alone is enough to stop the
  // creation.
  ParticleSystem_CreateParticles(ps, 0, 0, 7, 3);
  EXPECT_EQ(0, ParticleSystem_ParticleCount(ps));
  EXPECT_EQ(0, ParticleSystem_ParticleCount(ps + 5));
  EXPECT_EQ(-1, ParticleEmitter_Create(ps + 5));
}

TEST_F(ParticleUpdate, TablesReuseTheFirstEmptySlotAndGrowByOne) {
  const int32_t t0 = ParticleType_Create(), t1 = ParticleType_Create(), t2 = ParticleType_Create();
  EXPECT_EQ(3, ParticleType_Count());
  ParticleType_Destroy(t1);
  EXPECT_FALSE(ParticleType_Exists(t1));
  // An id is a slot that is handed out again once it is free, so an id kept after its type was
  // destroyed can come to mean another type. With the gap filled, the next type goes at the end.
  EXPECT_EQ(t1, ParticleType_Create());
  EXPECT_EQ(t2 + 1, ParticleType_Create());
  EXPECT_EQ(4, ParticleType_Count());
  EXPECT_TRUE(ParticleType_Exists(t0));
  const int32_t s1 = ParticleSystem_Create();
  ParticleSystem_Destroy(ps);
  EXPECT_EQ(ps, ParticleSystem_Create());
  EXPECT_EQ(s1 + 1, ParticleSystem_Create());
}

TEST_F(ParticleUpdate, SettingAShapeDropsTheSpriteAndClearRestoresTheDefaults) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetSprite(t, 3, false, true, true);
  ParticleType_SetShape(t, 5);
  EXPECT_EQ(-1, ParticleType_Get(t)->sprite);
  EXPECT_EQ(5, ParticleType_Get(t)->shape);
  ParticleType_SetGravity(t, 1, 90);
  ParticleType_SetColourMix(t, 1, 2);
  // Clearing resets the type in place: its id stays valid and its slot stays taken.
  ParticleType_Clear(t);
  const CParticleType& c = *ParticleType_Get(t);
  EXPECT_EQ(0, c.shape);
  EXPECT_EQ(0, c.colourMode);
  EXPECT_EQ(0xFFFFFFu, c.colours[0]);
  EXPECT_FLOAT_EQ(270, c.gravityDirection);
  EXPECT_EQ(100, c.lifeMax);
  EXPECT_TRUE(c.animate);
}

TEST_F(ParticleUpdate, SystemClearRestoresItsSettings) {
  const int32_t t = ParticleType_Create();
  ParticleSystem_SetDepth(ps, 40);
  ParticleSystem_SetPosition(ps, 3, 4);
  ParticleSystem_SetAutoDraw(ps, false);
  ParticleSystem_SetDrawOrder(ps, false);
  ParticleEmitter_Create(ps);
  ParticleSystem_CreateParticles(ps, 0, 0, t, 4);
  // The system itself survives under the same id; its particles and emitters go and its settings
  // return to their defaults.
  ParticleSystem_Clear(ps);
  const CParticleSystem& s = *ParticleSystem_Get(ps);
  EXPECT_EQ(0, ParticleSystem_ParticleCount(ps));
  EXPECT_TRUE(s.emitters.empty());
  EXPECT_FLOAT_EQ(0, s.depth);
  EXPECT_FLOAT_EQ(0, s.x);
  EXPECT_TRUE(s.autoDraw && s.autoUpdate && s.oldToNew);
}

TEST_F(ParticleUpdate, DepthQueriesSeeOnlyAutoDrawnSystems) {
  const int32_t a = ParticleSystem_Create(), b = ParticleSystem_Create(), hidden = ParticleSystem_Create();
  ParticleSystem_SetDepth(ps, -5);
  ParticleSystem_SetDepth(a, 20);
  ParticleSystem_SetDepth(b, 7);
  ParticleSystem_SetDepth(hidden, 100);
  ParticleSystem_SetAutoDraw(hidden, false);
  EXPECT_FLOAT_EQ(20, ParticleSystem_GetMaxDepth());
  // Gives the greatest depth strictly below the one passed in, so starting at the maximum and
  // asking again walks the systems from deep to near: 20, 7, -5. The value -1e9 marks the end of
  // that walk, and also that no system is drawn automatically.
  EXPECT_FLOAT_EQ(7, ParticleSystem_GetNextDepth(20));
  EXPECT_FLOAT_EQ(-5, ParticleSystem_GetNextDepth(7));
  EXPECT_FLOAT_EQ(-1e9f, ParticleSystem_GetNextDepth(-5));
  Particles_Init();
  EXPECT_FLOAT_EQ(-1e9f, ParticleSystem_GetMaxDepth());
}

TEST_F(ParticleUpdate, UpdateAllSkipsSystemsThatUpdateByHand) {
  const int32_t manual = ParticleSystem_Create(), t = ParticleType_Create();
  ParticleSystem_SetAutoUpdate(manual, false);
  ParticleSystem_CreateParticles(ps, 0, 0, t, 1);
  ParticleSystem_CreateParticles(manual, 0, 0, t, 1);
  ParticleSystem_UpdateAll();
  // The age tells whether a system was updated, as it goes up by one per update even for a
  // particle that stands still.
  EXPECT_EQ(1, P(0).age);
  EXPECT_EQ(0, ParticleSystem_Get(manual)->particles[0].age);
}

TEST_F(ParticleUpdate, EmitterRegionsKeepTheirShapeAndCount) {
  const int32_t t = ParticleType_Create();
  // Each check takes the position as a share of the region, which spans 100 to 200 across and 50
  // to 150 down: a particle at (150, 100) becomes (0.5, 0.5), the centre. The small margins allow
  // for float rounding on the edge of the shape.
  const struct {
    int32_t shape, distribution;
    bool (*inside)(double u, double v);
  } cases[] = {
      {PS_SHAPE_RECTANGLE, PS_DISTR_LINEAR, [](double u, double v) { return u >= 0 && u <= 1 && v >= 0 && v <= 1; }},
      {PS_SHAPE_ELLIPSE, PS_DISTR_LINEAR,
       [](double u, double v) { return (u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5) <= 0.25 + 1e-6; }},
      {PS_SHAPE_DIAMOND, PS_DISTR_GAUSSIAN,
       [](double u, double v) { return std::fabs(u - 0.5) + std::fabs(v - 0.5) <= 0.5 + 1e-6; }},
      {PS_SHAPE_ELLIPSE, PS_DISTR_INVGAUSSIAN,
       [](double u, double v) { return (u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5) <= 0.25 + 1e-6; }},
      {PS_SHAPE_LINE, PS_DISTR_LINEAR, [](double u, double v) { return std::fabs(u - v) < 1e-5; }},
  };
  for (const auto& c : cases) {
    ParticleSystem_ClearParticles(ps);
    const int32_t e = ParticleEmitter_Create(ps);
    ParticleEmitter_SetRegion(ps, e, 100, 200, 50, 150, c.shape, c.distribution);
    ParticleEmitter_Burst(ps, e, t, 300);
    // The full number is wanted for each shape, so a point that falls outside an ellipse or
    // diamond may not simply cost a particle.
    ASSERT_EQ(300, ParticleSystem_ParticleCount(ps)) << c.shape;
    for (size_t i = 0; i < 300; ++i)
      EXPECT_TRUE(c.inside((P(i).x - 100) / 100.0, (P(i).y - 50) / 100.0))
          << "shape " << c.shape << " at " << P(i).x << "," << P(i).y;
    ParticleEmitter_Destroy(ps, e);
  }
}

TEST_F(ParticleUpdate, DistributionsGatherInTheMiddleOrAtTheEnds) {
  auto middleShare = [](int32_t distribution) {
    int middle = 0;
    for (int i = 0; i < 4000; ++i) {
      const double v = Particle_RandomInRange(0, 1, distribution);
      EXPECT_TRUE(v >= 0 && v <= 1);
      // Counts the middle third of the range. An even spread puts a third of the values there, a
      // spread gathered at the centre far more, and one gathered at the ends hardly any.
      if (v > 1.0 / 3 && v < 2.0 / 3) ++middle;
    }
    return middle / 4000.0;
  };
  EXPECT_NEAR(1.0 / 3, middleShare(PS_DISTR_LINEAR), 0.05);
  EXPECT_GT(middleShare(PS_DISTR_GAUSSIAN), 0.6);
  EXPECT_LT(middleShare(PS_DISTR_INVGAUSSIAN), 0.1);
  EXPECT_EQ(4, Particle_RandomInRange(4, 4, PS_DISTR_GAUSSIAN));
  // A range that is empty or runs backwards gives its first bound exactly, whatever the
  // distribution.
  EXPECT_EQ(4, Particle_RandomInRange(4, 2, PS_DISTR_LINEAR));
}

TEST_F(ParticleUpdate, BurstsStreamsAndEmitterReuse) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetLife(t, 1000, 1000);
  const int32_t e0 = ParticleEmitter_Create(ps), e1 = ParticleEmitter_Create(ps);
  int made = 0;
  // A burst of -3 makes one particle with a chance of one in three, so 3000 bursts give about
  // 1000. The long life does not matter here, as no update runs in between.
  for (int i = 0; i < 3000; ++i) ParticleEmitter_Burst(ps, e0, t, -3);
  made = ParticleSystem_ParticleCount(ps);
  EXPECT_GT(made, 850);
  EXPECT_LT(made, 1150);
  ParticleSystem_ClearParticles(ps);
  // A stream emits on each update, so 5 particles over 3 updates make 15; with a life of 1000 none
  // of them dies and blurs the count.
  ParticleEmitter_SetStream(ps, e1, t, 5);
  Update(3);
  EXPECT_EQ(15, ParticleSystem_ParticleCount(ps));
  ParticleEmitter_Destroy(ps, e0);
  EXPECT_FALSE(ParticleEmitter_Exists(ps, e0));
  EXPECT_TRUE(ParticleEmitter_Exists(ps, e1));
  EXPECT_EQ(e0, ParticleEmitter_Create(ps));
  // Clearing stops the stream, so the next update adds nothing to the 15. The emitter's place is
  // given up only when it is destroyed.
  ParticleEmitter_Clear(ps, e1);
  Update(1);
  EXPECT_EQ(15, ParticleSystem_ParticleCount(ps));
  ParticleEmitters_DestroyAll(ps);
  EXPECT_FALSE(ParticleEmitter_Exists(ps, e1));
}

TEST_F(ParticleUpdate, WigglesSwingTheMotionButNotTheStoredValues) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetSpeed(t, 2, 2, 0, 1);
  ParticleType_SetDirection(t, 0, 0, 0, 30);
  ParticleSystem_CreateParticles(ps, 0, 0, t, 1);
  // A copy and not a reference, because the update changes the particle in place or may move it.
  const CParticle before = P(0);
  Update(1);
  EXPECT_FLOAT_EQ(2, P(0).speed);
  EXPECT_FLOAT_EQ(0, P(0).direction);
  // The wiggle depends on the age, now 1, and on the particle's random phase, so particles of one
  // type do not swing in step. The direction repeats every 24 updates and the speed every 20; both
  // scale to a wave input from 0 up to 4. With a phase of 5 the inputs are 16 / 6 and 1 / 5.
  const float d = 30 * Particle_Wave(static_cast<float>((1 + 3 * before.phase) % 24) / 6.0f);
  const float s = 2 + Particle_Wave(static_cast<float>((1 + 4 * before.phase) % 20) / 5.0f);
  EXPECT_NEAR(std::cos(d * M_PI / 180) * s, P(0).x, 1e-4);
  // The sine is negated because y grows down the screen while angles turn anticlockwise.
  EXPECT_NEAR(-std::sin(d * M_PI / 180) * s, P(0).y, 1e-4);
  EXPECT_FLOAT_EQ(-1, Particle_Wave(0));
  EXPECT_FLOAT_EQ(1, Particle_Wave(2));
  EXPECT_FLOAT_EQ(0, Particle_Wave(3));
}

// The very first update a process makes moves its particles as every later one does: the table of
// the types' update needs starts with no entry taken for looked up.
TEST(ParticleFirstUpdate, TheProcesssFirstUpdateMovesItsParticles) {
  // The test body runs in two processes. The fresh one takes this branch and reports through its
  // exit code; the one that started it skips the branch and checks that code below.
  if (FreshProcessArgument()) {
    Particles_Init();
    const int32_t ps = ParticleSystem_Create(), type = ParticleType_Create();
    ParticleType_SetSpeed(type, 2, 2, 0, 0);
    ParticleType_SetDirection(type, 0, 0, 0, 0);
    ParticleType_SetLife(type, 50, 50);
    ParticleSystem_CreateParticles(ps, 5, 7, type, 1);
    ParticleSystem_Update(ps);
    const CParticle& p = ParticleSystem_Get(ps)->particles.at(0);
    // Exiting here keeps the fresh process from reaching the call below and starting yet another.
    // One step at speed 2 in direction 0 takes x from 5 to 7 and leaves y at 7.
    std::exit(p.x == 7 && p.y == 7 && p.age == 1 ? 0 : 1);
  }
  EXPECT_EQ(0, RunTestInFreshProcess("first update")) << "the first update left the particle where it was made";
}

}  // namespace
