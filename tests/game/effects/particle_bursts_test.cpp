// Particle bursts on a hand-built ship: every effect type makes its types, one emitter and its
// particles; the burst direction adds the ship's angle; an offset moves the point along the
// direction; a burst keeps its point of the ship's frame while the ship turns; types that name
// no effect make nothing or are reported; bursts stand still while no game time passes (but the
// teleport's), and once they end nothing of theirs is left. Below, the pod's flying pieces and the old
// explosion object.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bursts_seen.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "modules_fixture.h"
#include "particle/particle.h"

using namespace game;

namespace {

constexpr double kExplosionDepth = -46;
constexpr double kWindowDepth = -7;

class ParticleBurstTest : public ModulesTest {
 protected:
  ParticleBurstTest() {
    host_.SetRoomSpeed(60);
    Global(gv::ExplosionDepth) = kExplosionDepth;
    Global(gv::WindowParticleDepth) = kWindowDepth;
    Global(gv::TimeScale) = 1;
    ship_ = Ship(1000, 1000);
  }
  // The burst made by one call, configured.
  CInstance* OnShip(double type, double fore = 100, double starboard = 50, double direction = 0) {
    BurstWatch watch;
    Run(qsl_Script_CreateParticlesOnShip, {type, fore, starboard, direction, ship_->id});
    const auto made = watch.Made();
    return made.empty() ? nullptr : made[0].burst;
  }
  static double System(CInstance* b) { return On(b->id, iv::ParticleSystem).Real(); }
  static CParticleSystem* SystemOf(CInstance* b) { return ParticleSystem_Get(static_cast<int32_t>(System(b))); }
  static int Particles(CInstance* b) {
    int n = 0;
    if (CParticleSystem* s = SystemOf(b))
      for (const CParticle& p : s->particles) n += p.alive;
    return n;
  }
  static CParticleType* TypeOf(CInstance* b, int i) {
    return ParticleType_Get(static_cast<int32_t>(On(b->id, iv::ParticleTypes)[i].Real()));
  }
  // One frame of the bursts' end steps.
  void Frame() {
    On(ship_->id, iv::Updated) = 0;
    for (CInstance* b : LiveInstancesOf(oParticleBurst)) {
      On(b->id, iv::Updated) = 0;  // the begin step's
      RunEvent(b, 3, 2);
    }
    On(oTime, iv::Step) += 1;
  }

  CInstance* ship_;
};

// One row per effect type: the types recorded, the one emitter, the particles made at once, and
// whether the burst stands still with the game.
TEST_F(ParticleBurstTest, EveryEffectTypeMakesItsTypesEmitterAndParticles) {
  const struct {
    int type, types, least, most;
    bool pauses;
  } rows[] = {
      {1, 1, 3, 5, true},     {2, 2, 4, 10, true},    {3, 2, 15, 15, true},   {4, 3, 13, 13, true},
      {5, 2, 4, 4, true},     {6, 1, 4, 4, true},     {7, 1, 4, 4, true},     {8, 1, 10, 10, true},
      {9, 1, 10, 10, true},   {10, 3, 17, 17, true},  {11, 2, 15, 15, true},  {12, 3, 20, 20, true},
      {13, 3, 15, 19, true},  {14, 3, 10, 10, true},  {15, 3, 15, 15, true},  {16, 3, 31, 35, true},
      {17, 1, 1, 1, true},    {18, 3, 16, 16, true},  {19, 3, 15, 15, true},  {20, 3, 121, 121, true},
      {21, 2, 200, 200, true}, {22, 3, 45, 45, false}, {23, 3, 45, 45, false},
  };
  for (const auto& r : rows) {
    std::set<int> counts;
    for (int repeat = 0; repeat < 40; ++repeat) {
      CInstance* b = OnShip(r.type);
      ASSERT_NE(b, nullptr) << r.type;
      ASSERT_EQ(Real(b, iv::ParticleTypeCount), r.types) << r.type;
      ASSERT_EQ(Real(b, iv::ParticleEmitterCount), 1) << r.type;
      EXPECT_GE(On(b->id, iv::ParticleEmitters)[0].Real(), 0) << r.type;
      for (int i = 0; i < r.types; ++i) EXPECT_NE(TypeOf(b, i), nullptr) << r.type << " type " << i;
      EXPECT_EQ(Real(b, iv::PauseWithGame), r.pauses ? 1 : 0) << r.type;
      EXPECT_EQ(Real(b, bv::depth), kExplosionDepth) << r.type;
      EXPECT_EQ(SystemOf(b)->depth, r.type == 21 ? kWindowDepth : kExplosionDepth) << r.type;
      EXPECT_FALSE(SystemOf(b)->autoUpdate) << r.type;
      EXPECT_EQ(EffectOfBurst(b), r.type == 9 ? 8 : r.type) << r.type;
      counts.insert(Particles(b));
      Destroy(b);
    }
    EXPECT_EQ(*counts.begin(), r.least) << r.type;
    EXPECT_EQ(*counts.rbegin(), r.most) << r.type;
  }
}

// The hammer's blow read back from its new types: five rings flashing in place, and five glints
// stretched ten times along their motion, drifting out every way at one pixel a step while slowing
// by a tenth and turning to and fro by up to 20 degrees, with nothing pulling them.
TEST_F(ParticleBurstTest, TheHammersRingsStandAndItsGlintsDriftOutEveryWay) {
  CInstance* b = OnShip(12);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(Real(b, iv::ParticleTypeCount), 3);
  const CParticleType* rings = TypeOf(b, 1);
  const CParticleType* glints = TypeOf(b, 2);
  ASSERT_NE(rings, nullptr);
  ASSERT_NE(glints, nullptr);
  EXPECT_EQ(rings->speedMin, 0);
  EXPECT_EQ(rings->speedMax, 0);
  EXPECT_EQ(rings->gravityAmount, 0);
  EXPECT_TRUE(rings->additive);
  EXPECT_EQ(glints->xscale, 10);
  EXPECT_EQ(glints->yscale, 1);
  EXPECT_EQ(glints->speedMin, 1);
  EXPECT_EQ(glints->speedMax, 1);
  EXPECT_FLOAT_EQ(glints->speedIncrement, -0.1f);
  EXPECT_EQ(glints->directionMin, 0);
  EXPECT_EQ(glints->directionMax, 359);
  EXPECT_EQ(glints->directionIncrement, 0);
  EXPECT_EQ(glints->directionWiggle, 0);
  EXPECT_EQ(glints->orientationMin, 0);
  EXPECT_EQ(glints->orientationMax, 0);
  EXPECT_EQ(glints->orientationIncrement, 0);
  EXPECT_EQ(glints->orientationWiggle, 20);
  EXPECT_TRUE(glints->orientationRelative);
  EXPECT_EQ(glints->gravityAmount, 0);
  EXPECT_TRUE(glints->additive);
  Destroy(b);
}

// The burst direction is the burst's angle plus its ship's, with the sign of the sum kept; a
// burst without a ship keeps its own angle. Type 22 streams exactly along it.
TEST_F(ParticleBurstTest, TheDirectionAddsTheShipsAngle) {
  const struct {
    double burst, ship, direction;
  } cases[] = {{350, 30, 20}, {-90, 0, -90}, {100, 45, 145}, {-30, 0, -30}};
  for (const auto& c : cases) {
    On(ship_->id, iv::MyImageAngle) = c.ship;
    CInstance* b = OnShip(22, 100, 50, c.burst);
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(TypeOf(b, 0)->directionMin, c.direction) << c.burst << " on " << c.ship;
    EXPECT_FLOAT_EQ(TypeOf(b, 0)->directionMax, c.direction) << c.burst << " on " << c.ship;
    for (const CParticle& p : SystemOf(b)->particles)
      if (p.alive) { EXPECT_FLOAT_EQ(p.direction, c.direction); }
  }
  // In space: its own angle, even above a turn.
  CInstance* free = Create(oParticleBurst, 500, 500);
  On(free->id, iv::MyImageAngle) = 400;
  EXPECT_EQ(Run(qsl_Script_ConfigureParticleBurst, {21, free->id}).Real(), free->id);
  EXPECT_FLOAT_EQ(TypeOf(free, 0)->directionMin, 370);
  EXPECT_FLOAT_EQ(TypeOf(free, 1)->directionMax, 415);
}

// Type 21's fans and type 10's spray: bounds passed unwrapped.
TEST_F(ParticleBurstTest, DirectionBoundsAreNotWrapped) {
  CInstance* shards = OnShip(21, 100, 50, 350);
  EXPECT_FLOAT_EQ(TypeOf(shards, 0)->directionMin, 320);
  EXPECT_FLOAT_EQ(TypeOf(shards, 0)->directionMax, 380);
  EXPECT_FLOAT_EQ(TypeOf(shards, 1)->directionMin, 335);
  EXPECT_FLOAT_EQ(TypeOf(shards, 1)->directionMax, 365);
  CInstance* spray = OnShip(10, 100, 50, 300);
  EXPECT_FLOAT_EQ(TypeOf(spray, 0)->directionMin, 450);
  EXPECT_FLOAT_EQ(TypeOf(spray, 0)->directionMax, 510);
}

// An offset moves the point along the direction in the ship's frame.
TEST_F(ParticleBurstTest, AnOffsetMovesThePointAlongTheDirection) {
  const struct {
    double direction, fore, starboard;
  } cases[] = {{0, 130, 50}, {90, 100, 20}, {180, 70, 50}, {270, 100, 80}};
  for (const auto& c : cases) {
    BurstWatch watch;
    Run(qsl_Script_CreateParticlesOnShipWithOffset, {13, 100, 50, c.direction, 30, ship_->id});
    ASSERT_EQ(watch.Made().size(), 1u);
    EXPECT_NEAR(watch.Made()[0].fore, c.fore, 1e-9) << c.direction;
    EXPECT_NEAR(watch.Made()[0].starboard, c.starboard, 1e-9) << c.direction;
    EXPECT_EQ(watch.Made()[0].parent, ship_->id);
  }
}

// The burst keeps its point of the ship's frame while the ship turns, and its particles move
// with it.
TEST_F(ParticleBurstTest, ABurstKeepsItsShipFramePointWhileTheShipTurns) {
  CInstance* b = OnShip(18, 100, 0, 0);
  EXPECT_NEAR(Real(b, bv::x), 1100, 1e-9);
  EXPECT_NEAR(Real(b, bv::y), 1000, 1e-9);
  EXPECT_FLOAT_EQ(SystemOf(b)->x, 1100);
  On(ship_->id, iv::MyImageAngle) = 90;
  Frame();
  EXPECT_NEAR(Real(b, bv::x), 1000, 1e-6);
  EXPECT_NEAR(Real(b, bv::y), 900, 1e-6);
  EXPECT_NEAR(SystemOf(b)->x, 1000, 1e-3);
  EXPECT_NEAR(SystemOf(b)->y, 900, 1e-3);
  EXPECT_EQ(Real(b, iv::Fore), 100);
}

// Type 0 makes nothing; an unknown type is reported, makes nothing and the burst soon goes; a
// type within 1e-10 of a number is that number.
TEST_F(ParticleBurstTest, TypesThatNameNoEffect) {
  EXPECT_EQ(OnShip(0), nullptr);
  BurstWatch watch;
  Run(qsl_Script_CreateParticlesOnShipWithOffset, {0, 100, 50, 0, 30, ship_->id});
  CInstance* guard = Aboard(ship_, oEnemy, 100, 50);
  Run(qsl_Script_CreateParticlesFollowingObject, {0, guard->id});
  EXPECT_TRUE(watch.Made().empty());

  const struct {
    double type;
    const char* shown;
  } unknown[] = {{1.5, "1.50"}, {24, "24"}, {-3, "-3"}};
  for (const auto& [type, shown] : unknown) {
    CInstance* b = Create(oParticleBurst, 500, 500);
    EXPECT_EQ(Run(qsl_Script_ConfigureParticleBurst, {type, b->id}).Real(), oNoone) << type;
    EXPECT_TRUE(Reported(std::string("Unexpected Effect Type: ") + shown)) << type;
    EXPECT_EQ(Real(b, iv::ParticleTypeCount), 0) << type;
    EXPECT_EQ(Real(b, iv::ParticleEmitterCount), 0) << type;
  }
  for (int i = 0; i < 7; ++i) Frame();
  EXPECT_TRUE(LiveInstancesOf(oParticleBurst).empty()) << "gone at their first check";
  CInstance* nearlyOne = OnShip(1 + 1e-11);
  ASSERT_NE(nearlyOne, nullptr);
  EXPECT_EQ(EffectOfBurst(nearlyOne), 1);
  // A station is no ship to burst on.
  CInstance* station = Make(oStation);
  BurstWatch none;
  Run(qsl_Script_CreateParticlesOnShip, {1, 100, 50, 0, station->id});
  EXPECT_TRUE(none.Made().empty());
}

// A burst following a guard is carried with it and keeps its last point once the guard is gone.
TEST_F(ParticleBurstTest, AFollowingBurstTravelsWithItsInstance) {
  CInstance* guard = Aboard(ship_, oEnemy, 100, 50);
  Run(qsl_Script_SetXYFromForeStarboard, {guard->id});
  BurstWatch watch;
  Run(qsl_Script_CreateParticlesFollowingObject, {16, guard->id});
  ASSERT_EQ(watch.Made().size(), 1u);
  CInstance* b = watch.Made()[0].burst;
  EXPECT_EQ(Real(b, iv::FollowObject), guard->id);
  EXPECT_EQ(Real(b, iv::Parent), ship_->id);
  On(guard->id, iv::Fore) = 160;
  Run(qsl_Script_SetXYFromForeStarboard, {guard->id});
  Frame();
  EXPECT_NEAR(Real(b, iv::Fore), 160, 1e-6);
  host_.Destroy(guard);
  On(ship_->id, iv::MyImageAngle) = 180;
  Frame();
  EXPECT_NEAR(Real(b, iv::Fore), 160, 1e-6);
  EXPECT_NEAR(Real(b, bv::x), 840, 1e-6);
}

// While no game time passes the particles stand still, but the teleport's sparks move on and
// end on time.
TEST_F(ParticleBurstTest, BurstsStandStillWithTheGameButTheTeleportsSparks) {
  CInstance* ricochet = OnShip(1);
  CInstance* sparks = OnShip(22);
  Global(gv::TimeScale) = 0;
  const CParticle before = SystemOf(ricochet)->particles[0];
  for (int i = 0; i < 70; ++i) Frame();
  EXPECT_EQ(SystemOf(ricochet)->particles[0].age, before.age);
  EXPECT_FLOAT_EQ(SystemOf(ricochet)->particles[0].x, before.x);
  EXPECT_FALSE(ricochet->marked);
  EXPECT_TRUE(sparks->marked) << "its 60 steps of life are over";
  Global(gv::TimeScale) = 1;
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_TRUE(ricochet->marked);
}

// Once many bursts of every type have ended, no system, type or emitter of theirs is left.
TEST_F(ParticleBurstTest, EndedBurstsLeaveNothingBehind) {
  std::vector<double> systems;
  std::vector<double> types;
  for (int round = 0; round < 3; ++round)
    for (int type = 1; type <= 23; ++type) {
      CInstance* b = OnShip(type, 100, 50, 15 * type);
      systems.push_back(System(b));
      for (int i = 0; i < Real(b, iv::ParticleTypeCount); ++i) types.push_back(On(b->id, iv::ParticleTypes)[i].Real());
    }
  for (int i = 0; i < 700 && !LiveInstancesOf(oParticleBurst).empty(); ++i) Frame();
  EXPECT_TRUE(LiveInstancesOf(oParticleBurst).empty());
  for (double s : systems) EXPECT_EQ(ParticleSystem_Get(static_cast<int32_t>(s)), nullptr);
  for (double t : types) EXPECT_FALSE(ParticleType_Exists(static_cast<int32_t>(t)));
  EXPECT_TRUE(ContentsOf(ship_).empty());
}

}  // namespace

// The pieces a destroyed pod flies apart into: each spins at a rate fixed when it is made, is drawn
// white and whole at its place and angle, and goes once it is outside the room (its edges still
// inside). The old explosion object says it is no longer made, bursts on its first draw, carries
// its particles along as it moves, and ends 2 game seconds after it was made.
namespace {

class ShrapnelTest : public ModulesTest {
 protected:
  ShrapnelTest() {
    host_.SetRoomSpeed(60);
    Global(gv::TimeScale) = 1;
    Global(gv::ExplosionDepth) = -46;
  }
  double StepSeconds() { return Run(qsl_Script_GameSecondsPassed).Real(); }
};

TEST_F(ShrapnelTest, APieceSpinsAtItsOwnRateAndGoesOnlyOnceOutsideTheRoom) {
  const double step = StepSeconds();
  ASSERT_GT(step, 0);
  CInstance* probe = Create(oShrapnel, 10, 10);
  const double width = On(probe->id, bv::room_width).Real(), height = On(probe->id, bv::room_height).Real();
  ASSERT_GT(width, 2);
  ASSERT_GT(height, 2);
  const struct {
    double x, y;
    bool stays;
  } places[] = {
      {10, 10, true},          {0, 10, true},          {width, 10, true},          {10, 0, true},
      {10, height, true},      {-1, 10, false},        {width + 1, 10, false},     {10, -1, false},
      {10, height + 1, false},
  };
  for (const auto& p : places) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    CInstance* piece = Create(oShrapnel, p.x, p.y);
    const double spin = Real(piece, iv::Spin);
    EXPECT_GE(spin, 180 * step);
    EXPECT_LT(spin, 360 * step);
    EXPECT_EQ(Real(piece, iv::MyImageAngle), 0);
    RunEvent(piece, 3, 0);
    EXPECT_EQ(piece->marked, !p.stays);
    // A piece that went has no fields left to read.
    if (p.stays) {
      EXPECT_DOUBLE_EQ(Real(piece, iv::MyImageAngle), spin);
      RunEvent(piece, 3, 0);
      EXPECT_DOUBLE_EQ(Real(piece, iv::MyImageAngle), 2 * spin);
    }
  }
}

TEST_F(ShrapnelTest, APieceIsDrawnWhiteAndWholeAtItsPlaceScaleAndAngle) {
  CInstance* piece = Create(oShrapnel, 300, 400);
  On(piece->id, bv::image_xscale) = 0.5;
  On(piece->id, bv::image_yscale) = 0.75;
  On(piece->id, bv::image_angle) = 30;
  DeviceCalls().clear();
  RunEvent(piece, 8, 0);
  const std::vector<CameraCall> drawn = DeviceCalls("draw_sprite_ext");
  ASSERT_EQ(drawn.size(), 1u);
  const std::vector<double> want = {Real(piece, bv::sprite_index), 0, 300, 400, 0.5, 0.75, 30, 16777215, 1};
  ASSERT_EQ(drawn[0].args.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_DOUBLE_EQ(std::stod(drawn[0].args[i]), want[i]) << i;
}

TEST_F(ShrapnelTest, TheOldExplosionReportsItselfBurstsOnceFollowsAndEndsAfterTwoSeconds) {
  CInstance* blast = Create(oExplosion, 500, 600);
  EXPECT_TRUE(Reported("oExplosion is deprecated, use oParticleBurst and EffectType.Explosion instead"));
  EXPECT_EQ(Real(blast, bv::depth), -46);
  EXPECT_EQ(Real(blast, iv::ParticleSystem), oNoone);
  EXPECT_EQ(Real(blast, iv::SecondsLeft), 2);

  RunEvent(blast, 8, 0);
  const double system = Real(blast, iv::ParticleSystem);
  ASSERT_NE(system, oNoone);
  EXPECT_EQ(Real(blast, iv::InitialX), 500);
  EXPECT_EQ(Real(blast, iv::InitialY), 600);
  // Moved, it carries its particles along by as much; the burst is not made again.
  blast->x = 530;
  blast->y = 560;
  RunEvent(blast, 8, 0);
  EXPECT_EQ(Real(blast, iv::ParticleSystem), system);
  EXPECT_EQ(Real(blast, iv::InitialX), 500);
  CParticleSystem* particles = ParticleSystem_Get(static_cast<int32_t>(system));
  ASSERT_NE(particles, nullptr);
  EXPECT_FLOAT_EQ(particles->x, 30);
  EXPECT_FLOAT_EQ(particles->y, -40);

  const double step = StepSeconds();
  int steps = 0;
  while (!blast->marked && steps < 1000) {
    RunEvent(blast, 3, 0);
    ++steps;
  }
  // Ended on the step that took it below nothing: 2 seconds are not yet enough.
  EXPECT_EQ(steps, static_cast<int>(2 / step + 1e-9) + 1);
}

}  // namespace
