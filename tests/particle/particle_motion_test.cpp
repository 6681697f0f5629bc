// The quick motion carries each particle's cosine and sine from step to step and checks every
// rounding to a float against its error bound. Here it runs beside the plain step (every angle
// evaluated afresh) over many random particles and types, and over the cases its checks exist
// for: every stored float must match bit for bit, and the quick path must carry nearly every
// step (so that the match is not the plain step's own).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "particle/particle.h"
#include "particle/particle_motion.h"
#include "particle_fields.h"

namespace {

CParticle PmtParticle(float x, float y, float speed, float direction, int32_t phase) {
  CParticle p{};
  p.alive = true;
  p.life = 1 << 30;
  p.x = p.xprevious = x;
  p.y = p.yprevious = y;
  p.speed = speed;
  p.direction = direction;
  p.phase = phase;
  p.trigCos = 1;
  return p;
}

// A type that only has gravity, pulling this much at this angle, and its motion (which keeps
// pointing at the type, so the two stay together).
struct PmtGravityOnly {
  CParticleType type;
  CParticleMotion motion;
  PmtGravityOnly(float amount, float direction) {
    type.gravityAmount = amount;
    type.gravityDirection = direction;
    ParticleMotion_Prepare(&motion, type);
  }
  PmtGravityOnly(const PmtGravityOnly&) = delete;
  PmtGravityOnly& operator=(const PmtGravityOnly&) = delete;
};

// Runs the particles with their motions for a number of steps, quick in blocks of the given
// sizes and plain one by one on copies, and checks every step. Returns the steps compared.
uint64_t PmtRunBeside(std::vector<CParticle>* quick, const std::vector<const CParticleMotion*>& motions, int steps,
                      std::mt19937* gen) {
  std::vector<CParticle> plain = *quick;
  uint64_t compared = 0;
  for (int step = 0; step < steps; ++step) {
    size_t i = 0;
    while (i < quick->size()) {
      const size_t n = std::min(quick->size() - i, static_cast<size_t>(1 + (*gen)() % kParticleMotionBlock));
      std::vector<CParticle*> ps;
      for (size_t k = 0; k < n; ++k) ps.push_back(&(*quick)[i + k]);
      ParticleMotion_MoveBlock(ps.data(), &motions[i], n);
      i += n;
    }
    for (size_t k = 0; k < plain.size(); ++k) {
      ParticleMotion_MovePlain(&plain[k], *motions[k]);
      ++plain[k].age;
      ++(*quick)[k].age;
      // Only the stored motion is compared: the carried cosine and sine are the quick path's own
      // and may differ in their last bits.
      const char* field = ParticleMotionDifference((*quick)[k], plain[k]);
      if (field) {
        ADD_FAILURE() << "step " << step << ", particle " << k << " differs in " << field;
        return compared;
      }
      ++compared;
    }
  }
  return compared;
}

// Every way of measuring a block of gravity vectors the processor allows: one, two and four at
// a time.
class ParticleMotionWays : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    most_ = ParticleMotion_UseWays(4);
    if (ParticleMotion_UseWays(GetParam()) != GetParam()) GTEST_SKIP() << "the processor does not allow it";
  }
  void TearDown() override { ParticleMotion_UseWays(most_); }
  int most_ = 1;
};

INSTANTIATE_TEST_SUITE_P(OneTwoAndFour, ParticleMotionWays, ::testing::Values(1, 2, 4));

TEST_P(ParticleMotionWays, QuickStepsMatchPlainStepsOverRandomTypes) {
  std::mt19937 gen(20261217);
  auto real = [&gen](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen); };
  auto chance = [&gen](int percent) { return static_cast<int>(gen() % 100) < percent; };
  std::vector<CParticleType> types(40);
  std::vector<CParticleMotion> motions(types.size());
  const float gravityDirections[] = {270, 90, 0, 180, 33.5f};
  for (size_t i = 0; i < types.size(); ++i) {
    CParticleType& t = types[i];
    t.speedIncrement = chance(50) ? real(-0.2f, 0.2f) : 0;
    t.speedWiggle = chance(30) ? real(0, 3) : 0;
    t.directionIncrement = chance(60) ? real(-10, 10) : 0;
    t.directionWiggle = chance(30) ? real(0, 40) : 0;
    t.orientationIncrement = chance(50) ? real(-5, 5) : 0;
    if (chance(70)) {
      t.gravityAmount = real(-0.5f, 0.8f);
      t.gravityDirection = chance(70) ? gravityDirections[gen() % 5] : real(0, 360);
    }
    ParticleMotion_Prepare(&motions[i], t);
  }
  std::vector<CParticle> particles;
  std::vector<const CParticleMotion*> of;
  for (int k = 0; k < 6000; ++k) {
    const size_t t = gen() % types.size();
    particles.push_back(PmtParticle(real(-100, 400), real(-100, 400), real(-1, 6), real(-720, 720),
                                    static_cast<int32_t>(gen() % 100000)));
    of.push_back(&motions[t]);
  }
  ParticleMotion_ResetPlainSteps();
  ASSERT_EQ(ParticleMotion_PlainSteps(), 0u) << "the count starts again from nothing";
  const uint64_t compared = PmtRunBeside(&particles, of, 150, &gen);
  EXPECT_EQ(6000u * 150u, compared);
  // The checks send a step to the plain path only when a rounding is in doubt.
  EXPECT_LT(ParticleMotion_PlainSteps(), compared / 100);
}

// Cases the checks exist for, each run beside the plain step.
struct PmtCase {
  const char* name;
  float speed, direction;
  float speedIncrement, directionIncrement, directionWiggle, speedWiggle;
  float gravity, gravityDirection;
};

const PmtCase kPmtCases[] = {
    // Gravity cancels the motion exactly, or nearly: the plain step decides between 0 and a
    // tiny speed.
    {"gravity cancels", 1, 90, 0, 0, 0, 0, 1, 90 + 180},
    {"gravity nearly cancels", 0.5f, 270, 0, 0, 0, 0, 0.5f, 90},
    // Motion along the x axis leaves the direction at 0 (or just below 360) or at 180.
    {"straight right", 2, 0, 0, 0, 0, 0, 0.25f, 0},
    {"straight left", 2, 180, 0, 0, 0, 0, 0.25f, 180},
    {"falling from rest", 0, 0, 0, 0, 0, 0, 0.5f, 270},
    // Directions past the range the carried values serve, and turns of more than a turn.
    {"large direction", 3, 70000, 0, 1.5f, 0, 0, 0, 0},
    {"turning across the limit", 3, 65530, 0, 0.75f, 0, 0, 0, 0},
    {"big turns", 3, 10, 0, 725.5f, 0, 0, 0.1f, 270},
    {"big wiggle", 2, 10, 0, 0, 1000, 0, 0, 0},
    // Speed dropping to 0 and wiggles that stop the move.
    {"slowing to rest", 1, 45, -0.3f, 2, 0, 0, 0, 0},
    {"wiggled to rest", 0, 45, 0, 0, 0, 1, 0, 0},
    {"wiggle and gravity", 2, 30, 0.01f, 3, 25, 1.5f, 0.2f, 250},
    // An increment of 0 turns a direction of −0 into 0.
    {"direction of -0", 2, -0.0f, 0, 0, 0, 0, 0, 0},
    {"direction of -0 falling", 2, -0.0f, 0, 0, 0, 0, 0.3f, 270},
};

TEST_P(ParticleMotionWays, EdgeCasesMatchPlainSteps) {
  std::mt19937 gen(7);
  for (const PmtCase& c : kPmtCases) {
    SCOPED_TRACE(c.name);
    CParticleType t;
    t.speedIncrement = c.speedIncrement;
    t.directionIncrement = c.directionIncrement;
    t.directionWiggle = c.directionWiggle;
    t.speedWiggle = c.speedWiggle;
    t.gravityAmount = c.gravity;
    t.gravityDirection = c.gravityDirection;
    CParticleMotion m;
    ParticleMotion_Prepare(&m, t);
    std::vector<CParticle> particles;
    std::vector<const CParticleMotion*> of;
    // The same start at many phases, and at the x axis's sign of zero.
    for (int32_t phase = 0; phase < 24; ++phase) {
      particles.push_back(PmtParticle(50, 60, c.speed, c.direction, phase));
      of.push_back(&m);
    }
    particles.push_back(PmtParticle(-0.0f, -0.0f, c.speed, c.direction, 0));
    of.push_back(&m);
    EXPECT_EQ(particles.size() * 100, PmtRunBeside(&particles, of, 100, &gen));
  }
}

TEST(ParticleMotion, ARestingParticleIsPulledStraightDown) {
  // Gravity 0.5 at 270 on a particle at rest: speed 0.5, 1, 1.5 ... and direction 270.
  const PmtGravityOnly gravity(0.5f, 270);
  const CParticleMotion& m = gravity.motion;
  CParticle p = PmtParticle(10, 20, 0, 0, 0);
  float y = 20;
  for (int step = 1; step <= 6; ++step) {
    ParticleMotion_Move(&p, m);
    y += 0.5f * static_cast<float>(step);
    EXPECT_FLOAT_EQ(0.5f * static_cast<float>(step), p.speed) << step;
    EXPECT_FLOAT_EQ(270, p.direction) << step;
    EXPECT_NEAR(10, p.x, 1e-5) << step;
    EXPECT_NEAR(y, p.y, 1e-4) << step;
  }
}

// Gravity of 1 along the x axis on a particle at rest leaves the vector (1, 0): a speed of 1 to
// the right, by the plain step and by the quick one alike.
TEST(ParticleMotion, ARestingParticlePulledAlongTheXAxisTakesTheGravitysSpeed) {
  const PmtGravityOnly gravity(1, 0);
  const CParticleMotion& m = gravity.motion;
  CParticle plain = PmtParticle(10, 20, 0, 0, 0);
  ParticleMotion_MovePlain(&plain, m);
  CParticle quick = PmtParticle(10, 20, 0, 0, 0);
  ParticleMotion_Move(&quick, m);
  for (const CParticle* p : {&plain, &quick}) {
    EXPECT_EQ(1.0f, p->speed);
    EXPECT_EQ(0.0f, p->direction);
    EXPECT_EQ(11.0f, p->x);
    EXPECT_EQ(20.0f, p->y);
  }
}

// A type changed between steps (as a script may) sends a particle through the plain step and back:
// a plain step that moves the particle must leave its carried pair naming the direction it
// evaluated. Here a quick step carries 30 degrees, a turn too big to carry takes it to 430 (70)
// by the plain step, a stop turns it back to 30 without a move, and the next quick step must go
// along 30 degrees again, not along the 70 of a pair left under the old direction.
TEST(ParticleMotion, PlainStepsLeaveTheCarriedPairOfTheirOwnDirection) {
  struct Step {
    const char* name;
    float speedIncrement, directionIncrement;
  };
  const Step steps[] = {{"carried along 30", 0, 0},
                        {"turned past what is carried", 0, 400},
                        {"stopped and turned back", -100, -400},
                        {"moving on", 4, 0}};
  CParticle quick = PmtParticle(100, 100, 3, 30, 0);
  CParticle plain = quick;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    CParticleType t;
    t.speedIncrement = step.speedIncrement;
    t.directionIncrement = step.directionIncrement;
    CParticleMotion m;
    ParticleMotion_Prepare(&m, t);
    ParticleMotion_Move(&quick, m);
    ParticleMotion_MovePlain(&plain, m);
    const char* field = ParticleMotionDifference(quick, plain);
    EXPECT_EQ(nullptr, field) << (field ? field : "");
  }
  EXPECT_EQ(30.0f, quick.direction);
  EXPECT_NEAR(4 * std::cos(30 * M_PI / 180), quick.x - quick.xprevious, 1e-4);
  EXPECT_NEAR(-4 * std::sin(30 * M_PI / 180), quick.y - quick.yprevious, 1e-4);
}

TEST(ParticleMotion, WorkedOutAgainOnlyWhenItsValuesChange) {
  CParticleType t;
  t.gravityAmount = 0.2f;
  t.directionWiggle = 10;
  CParticleMotion m;
  ParticleMotion_Prepare(&m, t);
  EXPECT_TRUE(ParticleMotion_Matches(m, t));
  t.speedIncrement = 3;  // read from the type as it is at each step
  EXPECT_TRUE(ParticleMotion_Matches(m, t));
  t.directionWiggle = 11;
  EXPECT_FALSE(ParticleMotion_Matches(m, t));
  ParticleMotion_Prepare(&m, t);
  t.gravityDirection = 200;
  EXPECT_FALSE(ParticleMotion_Matches(m, t));
  CParticleType other = t;
  ParticleMotion_Prepare(&m, t);
  EXPECT_FALSE(ParticleMotion_Matches(m, other));
}

// Each value the motion is worked out from, alone on a fresh type: the motion prepared from it
// matches it, so the value was taken, and a change to that value alone no longer matches.
TEST(ParticleMotion, EachValueItIsWorkedOutFromIsTakenAndWatched) {
  struct Row {
    const char* name;
    float CParticleType::*field;
  };
  const Row rows[] = {{"gravity amount", &CParticleType::gravityAmount},
                      {"gravity direction", &CParticleType::gravityDirection},
                      {"direction increment", &CParticleType::directionIncrement},
                      {"direction wiggle", &CParticleType::directionWiggle},
                      {"speed wiggle", &CParticleType::speedWiggle}};
  for (const Row& row : rows) {
    CParticleType t;
    t.*row.field = 7.5f;
    CParticleMotion m;
    ParticleMotion_Prepare(&m, t);
    EXPECT_TRUE(ParticleMotion_Matches(m, t)) << row.name;
    t.*row.field = 8.0f;
    EXPECT_FALSE(ParticleMotion_Matches(m, t)) << row.name;
  }
}

}  // namespace

namespace {

// A direction near the top of the carried range rounds its sum with the increment by up to
// half a float step there (about 7e-5 radians): the small turn by that rounding then needs its
// second-order term exactly, or the length gravity leaves is off by far more than its bound and
// the speed rounds to another float now and then.
TEST_P(ParticleMotionWays, PulledParticlesTurnedByALargeRoundingMatchPlainSteps) {
  std::mt19937 gen(4242);
  auto real = [&gen](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen); };
  std::vector<CParticleType> types(16);
  std::vector<CParticleMotion> motions(types.size());
  for (size_t i = 0; i < types.size(); ++i) {
    CParticleType& t = types[i];
    t.directionIncrement = real(-10, 10);
    t.gravityAmount = real(0.01f, 0.3f);
    t.gravityDirection = 270;
    ParticleMotion_Prepare(&motions[i], t);
  }
  std::vector<CParticle> particles;
  std::vector<const CParticleMotion*> of;
  for (int k = 0; k < 8000; ++k) {
    particles.push_back(PmtParticle(real(-50, 50), real(-50, 50), real(1, 6), real(60000, 65500), k));
    of.push_back(&motions[static_cast<size_t>(k) % motions.size()]);
  }
  ParticleMotion_ResetPlainSteps();
  EXPECT_EQ(particles.size() * 2, PmtRunBeside(&particles, of, 2, &gen));
  EXPECT_LT(ParticleMotion_PlainSteps(), particles.size());
}

// Types changed between steps, as a script may change them: every step of every particle takes a
// motion picked afresh from a pool whose values send steps down every path (carried, turned,
// wiggled, pulled, stopped, and past what can be carried), so each path meets the carried pair
// every other path leaves. Whole-degree values make turns cancel exactly, so a particle comes
// back to a direction it had carried before. Every step must match the plain step.
TEST_P(ParticleMotionWays, TypesChangedBetweenStepsMatchPlainSteps) {
  std::mt19937 gen(26001);
  auto pick = [&gen](std::initializer_list<float> values) { return *(values.begin() + gen() % values.size()); };
  std::vector<CParticleType> types(48);
  std::vector<CParticleMotion> motions(types.size());
  for (size_t i = 0; i < types.size(); ++i) {
    CParticleType& t = types[i];
    t.speedIncrement = pick({0, 0, 1, -100});
    t.directionIncrement = pick({0, 0, 5, -5, 400, -400, 720});
    t.directionWiggle = pick({0, 0, 0, 10, 1000});
    t.speedWiggle = pick({0, 0, 0, 1});
    t.gravityAmount = pick({0, 0, 0, 0.25f});
    t.gravityDirection = pick({270, 0, 33});
    ParticleMotion_Prepare(&motions[i], t);
  }
  std::vector<CParticle> particles;
  for (int k = 0; k < 3000; ++k)
    particles.push_back(PmtParticle(pick({0, 50, -30}), pick({0, 20}), pick({0, 2, 3}), pick({0, 30, -90, 400, 70000}),
                                    static_cast<int32_t>(gen() % 1000)));
  std::vector<const CParticleMotion*> of(particles.size());
  uint64_t compared = 0;
  const int steps = 40;
  for (int step = 0; step < steps; ++step) {
    for (auto& m : of) m = &motions[gen() % motions.size()];
    compared += PmtRunBeside(&particles, of, 1, &gen);
  }
  EXPECT_EQ(particles.size() * steps, compared);
}

// Each quick turn adds to how far the carried pair may be from a fresh one, and the pair is
// evaluated afresh once that count passes its limit (a few hundred steps): particles that turn
// for longer than that must still match the plain step at every step, on both sides of the
// limit.
TEST(ParticleMotion, ParticlesTurningPastTheFreshEvaluationMatchPlainSteps) {
  std::mt19937 gen(26002);
  auto real = [&gen](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen); };
  std::vector<CParticleType> types(16);
  std::vector<CParticleMotion> motions(types.size());
  for (size_t i = 0; i < types.size(); ++i) {
    types[i].directionIncrement = real(-12, 12);
    if (i % 4 == 0) types[i].directionWiggle = real(1, 30);
    ParticleMotion_Prepare(&motions[i], types[i]);
  }
  std::vector<CParticle> particles;
  std::vector<const CParticleMotion*> of;
  for (int k = 0; k < 3000; ++k) {
    particles.push_back(PmtParticle(real(-50, 50), real(-50, 50), real(1, 6), real(-360, 360), k));
    of.push_back(&motions[static_cast<size_t>(k) % motions.size()]);
  }
  ParticleMotion_ResetPlainSteps();
  EXPECT_EQ(particles.size() * 600, PmtRunBeside(&particles, of, 600, &gen));
  EXPECT_LT(ParticleMotion_PlainSteps(), particles.size() * 600 / 100);
  // Every quick turn leaves its pair counted as derived, never past the 256 derivations the
  // error bound allows: a particle whose last step was a quick turn holds a count between.
  size_t counted = 0;
  for (const CParticle& p : particles) {
    EXPECT_LT(p.trigDrift, 256);
    if (p.trigDrift > 0) ++counted;
  }
  EXPECT_GT(counted, particles.size() * 9 / 10);
}

}  // namespace
