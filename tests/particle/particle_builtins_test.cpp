// The "part_" and "effect_" builtins in a running game: their results, the particle pass of
// the step, the effects' speed factor and systems, and the room drawing the systems.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>
#include <optional>

#include "code/builtin_table.h"
#include "particle/particle.h"
#include "particle/particle_effects.h"
#include "platform/video/recording/recording_device.h"
#include "room/game_room.h"
#include "room/run_state.h"
#include "graphics/room_draw_source.h"
#include "graphics/vertex_forms.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"

namespace {

// Each test runs in a game of its own, with one room, started in SetUp and ended in TearDown. The
// room's speed of 60 is what the speed factor checks start from, so changing it changes their
// numbers.
class ParticleBuiltins : public ::testing::Test {
 protected:
  void SetUp() override {
    TestGame game;
    game.AddRoom("rRoom", 60);
    host_.emplace();
    // A failed start ends the set-up, and GoogleTest then skips the test's body.
    ASSERT_TRUE(host_->Start(game));
  }
  void TearDown() override { host_.reset(); }
  // Optional, so that SetUp decides when the host is made and TearDown when it goes.
  std::optional<TestHost> host_;
};

// For builtins whose result is a number. Setters leave their result undefined, so the tests call
// those through CallBuiltin.
double Call(const char* name, std::initializer_list<TestValue> args) { return CallBuiltin(name, args).Real(); }

TEST_F(ParticleBuiltins, TypeSettersByEveryName) {
  const int t = static_cast<int>(Call("part_type_create", {}));
  EXPECT_EQ(1, Call("part_type_exists", {t}));
  // Refers to the live type, so each check below reads what the call before it stored.
  const CParticleType& type = *ParticleType_Get(t);
  // Four names for one setter. No row repeats a colour, so a call that did nothing would leave the
  // former row's numbers and fail.
  const struct {
    const char* name;
    uint32_t c1, c2, c3;
  } threes[] = {{"part_type_color", 1, 2, 3}, {"part_type_colour3", 4, 5, 6}, {"part_type_color3", 7, 8, 9},
                {"part_type_colour", 10, 11, 12}};
  for (const auto& c : threes) {
    CallBuiltin(c.name, {t, double(c.c1), double(c.c2), double(c.c3)});
    EXPECT_EQ(2, type.colourMode) << c.name;
    EXPECT_EQ(c.c1, type.colours[0]) << c.name;
    EXPECT_EQ(c.c2, type.colours[1]) << c.name;
    EXPECT_EQ(c.c3, type.colours[2]) << c.name;
  }
  CallBuiltin("part_type_alpha", {t, 0.1, 0.2, 0.3});
  EXPECT_FLOAT_EQ(0.1f, type.alpha[0]);
  EXPECT_FLOAT_EQ(0.3f, type.alpha[2]);
  // Each of the three alphas from its own argument, by both names.
  for (const char* name : {"part_type_alpha", "part_type_alpha3"}) {
    CallBuiltin(name, {t, 0.25, 0.5, 0.75});
    EXPECT_FLOAT_EQ(0.25f, type.alpha[0]) << name;
    EXPECT_FLOAT_EQ(0.5f, type.alpha[1]) << name;
    EXPECT_FLOAT_EQ(0.75f, type.alpha[2]) << name;
  }
  // Given two alphas, the middle one is expected halfway: (1 + 0) / 2 = 0.5.
  CallBuiltin("part_type_alpha2", {t, 1, 0});
  EXPECT_FLOAT_EQ(0.5f, type.alpha[1]);
  // This setter moves the colour mode from 2 to 4; the last of its six numbers lands in the last
  // colour slot.
  CallBuiltin("part_type_colour_hsv", {t, 1, 2, 3, 4, 5, 6});
  EXPECT_EQ(4, type.colourMode);
  EXPECT_EQ(6u, type.colours[5]);
  CallBuiltin("part_type_orientation", {t, 1, 2, 3, 4, TestValue::Bool(true)});
  EXPECT_TRUE(type.orientationRelative);
  EXPECT_FLOAT_EQ(4, type.orientationWiggle);
  // After the type come the sprite, then animate, stretch and random as 0 or 1: here off, on, on.
  CallBuiltin("part_type_sprite", {t, 0, 0, 1, 1});
  EXPECT_FALSE(type.animate);
  EXPECT_TRUE(type.stretch && type.randomFrame);
  // Results of setters stay untouched: undefined.
  EXPECT_TRUE(CallBuiltin("part_type_blend", {t, 1}).IsUndefined());
  EXPECT_TRUE(type.additive);
  CallBuiltin("part_type_destroy", {t});
  EXPECT_EQ(0, Call("part_type_exists", {t}));
}

TEST_F(ParticleBuiltins, SystemsParticlesAndEmittersByTheirIds) {
  const int ps = static_cast<int>(Call("part_system_create", {}));
  const int t = static_cast<int>(Call("part_type_create", {}));
  CallBuiltin("part_particles_create_colour", {ps, 3, 4, t, 0x00FF00, 2});
  EXPECT_EQ(2, Call("part_particles_count", {ps}));
  // The second particle is read, so a colour given only to the first would fail.
  EXPECT_EQ(0x00FF00u, ParticleSystem_Get(ps)->particles[1].colour);
  // No system has this id, so the answer is -1 and not an emitter.
  EXPECT_EQ(-1, Call("part_emitter_create", {ps + 9}));
  const int e = static_cast<int>(Call("part_emitter_create", {ps}));
  EXPECT_EQ(1, Call("part_emitter_exists", {ps, e}));
  CallBuiltin("part_emitter_region", {ps, e, 0, 10, 0, 10, 1, 0});
  CallBuiltin("part_emitter_burst", {ps, e, t, 5});
  // The 2 made by hand plus the burst of 5.
  EXPECT_EQ(7, Call("part_particles_count", {ps}));
  CallBuiltin("part_system_automatic_update", {ps, 0});
  // With automatic updating off, two steps of the game leave the age at 0; only the explicit
  // update moves it to 1.
  host_->Step(2);
  EXPECT_EQ(0, ParticleSystem_Get(ps)->particles[0].age);
  CallBuiltin("part_system_update", {ps});
  EXPECT_EQ(1, ParticleSystem_Get(ps)->particles[0].age);
  CallBuiltin("part_system_destroy", {ps});
  EXPECT_EQ(0, Call("part_system_exists", {ps}));
  // Asking a destroyed system for its count gives 0.
  EXPECT_EQ(0, Call("part_particles_count", {ps}));
  // Calls on the missing system do nothing.
  CallBuiltin("part_system_update", {ps});
  CallBuiltin("part_system_drawit", {ps});
}

TEST_F(ParticleBuiltins, MissingSystemsTypesAndEmittersAreLogged) {
  const int ps = static_cast<int>(Call("part_system_create", {}));
  // Each call breaks one link: the system, then the type, then the system and the emitter of a
  // stream. The message names the builtin and what it didn't find, and the game goes on.
  CallBuiltin("part_particles_create", {ps + 3, 0, 0, 0, 1});
  EXPECT_TRUE(host_->MainLogHas("part_particles_create :: particle system does not exist!"));
  CallBuiltin("part_particles_create", {ps, 0, 0, 40, 1});
  EXPECT_TRUE(host_->MainLogHas("part_particles_create :: particle type does not exist!"));
  CallBuiltin("part_emitter_stream", {ps + 3, 0, 0, 1});
  EXPECT_TRUE(host_->MainLogHas("part_emitter_stream :: particle system does not exist!"));
  CallBuiltin("part_emitter_stream", {ps, 4, 0, 1});
  EXPECT_TRUE(host_->MainLogHas("part_emitter_stream :: specified emitter does not exist"));
}

TEST_F(ParticleBuiltins, TheStepUpdatesAutomaticSystems) {
  const int ps = static_cast<int>(Call("part_system_create", {}));
  const int t = static_cast<int>(Call("part_type_create", {}));
  // Least and greatest life are both 3, so the moment of death is fixed: all four live through two
  // steps and go in the third.
  CallBuiltin("part_type_life", {t, 3, 3});
  CallBuiltin("part_particles_create", {ps, 0, 0, t, 4});
  host_->Step(2);
  EXPECT_EQ(4, Call("part_particles_count", {ps}));
  host_->Step(1);
  EXPECT_EQ(0, Call("part_particles_count", {ps}));
}

TEST_F(ParticleBuiltins, SpeedFactorFollowsTheRoomSpeedAndTheFramesCounted) {
  // With a room speed of 60 the factor is 30 / 60 = 0.5. A count of 55 still gives 0.5 and not 30
  // / 55, so a small shortfall is passed over; 45 is far enough below to give 30 / 45.
  const struct {
    int fps;
    double want;
  } cases[] = {{60, 0.5}, {55, 0.5}, {45, 30.0 / 45}, {30, 1.0}};
  for (const auto& c : cases) {
    // Written by hand, with no step in between that could count frames anew.
    g_Run.fps = c.fps;
    EXPECT_NEAR(c.want, Effect_SpeedFactor(), 1e-9) << c.fps;
  }
  // The room's speed now holds the factor at 30 / 30 = 1, though 60 frames are counted.
  Run_CurrentRoom()->speed = 30;
  g_Run.fps = 60;
  EXPECT_EQ(1.0, Effect_SpeedFactor());
}

TEST_F(ParticleBuiltins, ASmallExplosionAtSixtyIsTunedToTheGameSpeed) {
  // Gives a speed factor of 0.5, so the speed, life and slow-down checked below are the ones tuned
  // for sixty steps a second.
  g_Run.fps = 60;
  // The arguments are kind, x, y, size and colour; size 0 is the small one.
  CallBuiltin("effect_create_below", {EF_EXPLOSION, 50, 60, 0, 0x0000FF});
  const int32_t below = Effect_BelowSystem();
  ASSERT_GE(below, 0);
  EXPECT_FLOAT_EQ(100000, ParticleSystem_Get(below)->depth);
  const CParticleSystem& s = *ParticleSystem_Get(below);
  // Twenty particles in the colour asked and, as the last, one black one with a life of 30.
  ASSERT_EQ(21u, s.particles.size());
  for (size_t i = 0; i < 20; ++i) {
    EXPECT_FLOAT_EQ(1, s.particles[i].speed);
    EXPECT_TRUE(s.particles[i].life >= 20 && s.particles[i].life <= 30) << s.particles[i].life;
    EXPECT_EQ(0x0000FFu, s.particles[i].colour);
  }
  EXPECT_EQ(0u, s.particles[20].colour);
  EXPECT_EQ(30, s.particles[20].life);
  EXPECT_FLOAT_EQ(-0.05f, ParticleType_Get(s.particles[0].type)->speedIncrement);
}

TEST_F(ParticleBuiltins, EffectKindsSizesAndSystems) {
  // Room speed and counted frames both at 30 make the speed factor 1, so the lives and counts
  // below aren't scaled.
  g_Run.fps = 30;
  Run_CurrentRoom()->speed = 30;
  CallBuiltin("effect_create_above", {EF_RING, 100, 100, 1, 0xFFFFFF});
  const int32_t above = Effect_AboveSystem();
  ASSERT_GE(above, 0);
  EXPECT_FLOAT_EQ(-100000, ParticleSystem_Get(above)->depth);
  EXPECT_EQ(1, ParticleSystem_ParticleCount(above));
  // Size 5 is medium: 150 firework particles.
  CallBuiltin("effect_create_above", {EF_FIREWORK, 100, 100, 5, 0xFFFFFF});
  EXPECT_EQ(151, ParticleSystem_ParticleCount(above));
  // No effect answers to kind 12: the count stays at 151.
  CallBuiltin("effect_create_above", {12, 100, 100, 1, 0xFFFFFF});
  EXPECT_EQ(151, ParticleSystem_ParticleCount(above));
  CallBuiltin("effect_clear", {});
  EXPECT_EQ(0, ParticleSystem_ParticleCount(above));
  // Rain ignores the position and falls from above the room across 1.2 times its width.
  CallBuiltin("effect_create_above", {EF_RAIN, 5000, 5000, 2, 0xFFFFFF});
  ASSERT_EQ(9, ParticleSystem_ParticleCount(above));
  // The room is 640 wide: 640 * 1.2 = 768, so x runs from 0 up to 768, though the call asked for
  // 5000.
  for (const CParticle& p : ParticleSystem_Get(above)->particles) {
    EXPECT_TRUE(p.x >= 0 && p.x < 640 * 1.2f) << p.x;
    EXPECT_TRUE(p.y >= -30 && p.y < -10) << p.y;
    EXPECT_EQ(96, p.life);
    EXPECT_FLOAT_EQ(260, p.direction);
  }
  // A destroyed below system is made again at its depth.
  CallBuiltin("effect_create_below", {EF_STAR, 0, 0, 0, 0xFFFFFF});
  const int32_t below = Effect_BelowSystem();
  CallBuiltin("part_system_destroy", {below});
  // A system made between the destroying and the next effect could be given the freed id. The
  // checks after it ask that the effect doesn't land there but in a system of its own.
  const int other = static_cast<int>(Call("part_system_create", {}));
  CallBuiltin("effect_create_below", {EF_SPARK, 0, 0, 0, 0xFFFFFF});
  ASSERT_GE(Effect_BelowSystem(), 0);
  EXPECT_NE(other, Effect_BelowSystem());
  EXPECT_EQ(0, Call("part_particles_count", {other}));
  EXPECT_FLOAT_EQ(100000, ParticleSystem_Get(Effect_BelowSystem())->depth);
  EXPECT_EQ(1, ParticleSystem_ParticleCount(Effect_BelowSystem()));
}

TEST_F(ParticleBuiltins, EffectTypesComeBackAfterTheTypeTableIsEmptied) {
  CallBuiltin("effect_create_above", {EF_STAR, 0, 0, 0, 0xFFFFFF});
  // Empties the tables under the effects, which must then notice that what they made earlier is
  // gone. A count of 1 afterwards, not 2, shows that the first star went too.
  Particles_Init();
  CallBuiltin("effect_create_above", {EF_STAR, 0, 0, 0, 0xFFFFFF});
  ASSERT_GE(Effect_AboveSystem(), 0);
  EXPECT_EQ(1, ParticleSystem_ParticleCount(Effect_AboveSystem()));
  // Making one star has put 35 types back, so the effects' types come as a set and not one by one.
  EXPECT_EQ(35, ParticleType_Count());
}

TEST_F(ParticleBuiltins, ARoomStartEmptiesTheEffects) {
  CallBuiltin("effect_create_above", {EF_SMOKE, 0, 0, 2, 0xFFFFFF});
  const int32_t above = Effect_AboveSystem();
  // A smoke of size 2 is 16 particles; without this check an effect that made none would pass the
  // test.
  ASSERT_EQ(16, ParticleSystem_ParticleCount(above));
  CallBuiltin("room_restart", {});
  // Gives the restart a step to take place in.
  host_->Step(1);
  EXPECT_EQ(0, ParticleSystem_ParticleCount(above));
}

TEST_F(ParticleBuiltins, TheRoomDrawsAutoDrawnSystemsByDepth) {
  RoomDrawSource* source = RoomDraw_Source();
  ASSERT_NE(nullptr, source);
  // With nothing to draw, the greatest depth is far below that of both effect systems.
  EXPECT_FLOAT_EQ(-1e9f, source->ParticleMaxDepth());
  CallBuiltin("effect_create_above", {EF_FLARE, 100, 100, 2, 0xFFFFFF});
  CallBuiltin("effect_create_below", {EF_STAR, 100, 100, 2, 0xFFFFFF});
  EXPECT_FLOAT_EQ(100000, source->ParticleMaxDepth());
  // Asks for the next depth down from 100000, which is the above system's; in this way the systems
  // can be walked from back to front.
  EXPECT_FLOAT_EQ(-100000, source->ParticleNextDepth(100000));
  // Drops the calls recorded so far, so that only what the next step draws is counted.
  host_->Device().ClearCalls();
  host_->Step(1);
  int quads = 0;
  // Vertices of 24 bytes, six to a quad: a call with 288 bytes of them counts as 288 / 24 / 6 = 2.
  for (const RecordedCall* call : host_->Device().Find("DrawUser"))
    if (call->args[2] == 24) quads += static_cast<int>(call->data.size() / 24 / 6);
  EXPECT_GE(quads, 2);
  // After the drawing, the textures of shapes 4 and 8 must be there.
  EXPECT_NE(nullptr, ParticleShapes_Texture(4));
  EXPECT_NE(nullptr, ParticleShapes_Texture(8));
}

// A shape turned by exactly the smallest angle that turns one (a hundredth of a degree) is drawn
// turned: its corners leave the axes.
TEST_F(ParticleBuiltins, AShapeTurnedByAHundredthOfADegreeIsDrawnTurned) {
  const int ps = static_cast<int>(Call("part_system_create", {}));
  const int t = static_cast<int>(Call("part_type_create", {}));
  CallBuiltin("part_type_shape", {t, 0});
  // Least and greatest angle are the same, with no increment or wiggle, so the orientation is 0.01
  // and not left to chance.
  CallBuiltin("part_type_orientation", {t, 0.01, 0.01, 0, 0, TestValue::Bool(false)});
  CallBuiltin("part_particles_create", {ps, 100, 100, t, 1});
  ASSERT_FLOAT_EQ(0.01f, ParticleSystem_Get(ps)->particles[0].orientation);
  host_->Device().ClearCalls();
  CallBuiltin("part_system_drawit", {ps});
  host_->Step(1);
  std::vector<Vertex24> corners;
  for (const RecordedCall* call : host_->Device().Find("DrawUser"))
    if (call->args[2] == 24)
      for (size_t at = 0; at + sizeof(Vertex24) <= call->data.size(); at += sizeof(Vertex24)) {
        Vertex24 v;
        // Copied out because the recorded bytes needn't be aligned for a Vertex24.
        std::memcpy(&v, call->data.data() + at, sizeof v);
        corners.push_back(v);
      }
  ASSERT_GE(corners.size(), 6u);
  // Unturned, the first corner of a shape of size 1 lies at (100 - 32, 100 - 32) exactly;
  // turned, it lies a few thousandths of a pixel off.
  EXPECT_NE(68.0f, corners[0].x);
  // A turn of 0.01 degrees is about 0.000175 radians; over 32 pixels that moves the corner by
  // about 0.0056, inside the 0.01 allowed.
  EXPECT_NEAR(68.0f, corners[0].x, 0.01f);
  EXPECT_NE(68.0f, corners[0].y);
  EXPECT_NEAR(68.0f, corners[0].y, 0.01f);
}

// Every particle builtin by the name scripts call, with the argument count its table gives.
TEST_F(ParticleBuiltins, EveryBuiltinIsRegisteredWithItsArgumentCount) {
  // The count includes the id or ids that come first. Both spellings, color and colour, have rows
  // of their own because each name is looked up by itself.
  const struct {
    const char* name;
    int count;
  } rows[] = {
      {"part_type_create", 0}, {"part_type_destroy", 1}, {"part_type_exists", 1}, {"part_type_clear", 1},
      {"part_type_shape", 2}, {"part_type_sprite", 5}, {"part_type_size", 5}, {"part_type_scale", 3},
      {"part_type_life", 3}, {"part_type_step", 3}, {"part_type_death", 3}, {"part_type_speed", 5},
      {"part_type_direction", 5}, {"part_type_orientation", 6}, {"part_type_gravity", 3},
      {"part_type_color_mix", 3}, {"part_type_colour_mix", 3}, {"part_type_color_rgb", 7},
      {"part_type_colour_rgb", 7}, {"part_type_color_hsv", 7}, {"part_type_colour_hsv", 7},
      {"part_type_color1", 2}, {"part_type_colour1", 2}, {"part_type_color2", 3}, {"part_type_colour2", 3},
      {"part_type_color3", 4}, {"part_type_color", 4}, {"part_type_colour3", 4}, {"part_type_colour", 4},
      {"part_type_alpha1", 2}, {"part_type_alpha2", 3}, {"part_type_alpha3", 4}, {"part_type_alpha", 4},
      {"part_type_blend", 2}, {"part_system_create", 0}, {"part_system_destroy", 1}, {"part_system_exists", 1},
      {"part_system_clear", 1}, {"part_system_draw_order", 2}, {"part_system_depth", 2},
      {"part_system_position", 3}, {"part_system_automatic_update", 2}, {"part_system_automatic_draw", 2},
      {"part_system_update", 1}, {"part_system_drawit", 1}, {"part_particles_create", 5},
      {"part_particles_create_color", 6}, {"part_particles_create_colour", 6}, {"part_particles_clear", 1},
      {"part_particles_count", 1}, {"part_emitter_create", 1}, {"part_emitter_destroy", 2},
      {"part_emitter_destroy_all", 1}, {"part_emitter_exists", 2}, {"part_emitter_clear", 2},
      {"part_emitter_region", 8}, {"part_emitter_burst", 4}, {"part_emitter_stream", 4},
      {"effect_create_below", 5}, {"effect_create_above", 5}, {"effect_clear", 0},
  };
  for (const auto& r : rows) {
    const BuiltinEntry* e = BuiltinTable_Entry(BuiltinTable_Find(r.name));
    // Stops the test at the first unknown name, as the next line reads the entry.
    ASSERT_NE(e, nullptr) << r.name;
    EXPECT_EQ(e->argumentCount, r.count) << r.name;
  }
}

TEST_F(ParticleBuiltins, ClearingParticlesEmptiesTheNamedSystemOnly) {
  const int ps = static_cast<int>(Call("part_system_create", {}));
  const int other = static_cast<int>(Call("part_system_create", {}));
  const int t = static_cast<int>(Call("part_type_create", {}));
  // Unlike counts, 3 and 2, so that clearing or counting the wrong system shows.
  CallBuiltin("part_particles_create", {ps, 1, 1, t, 3});
  CallBuiltin("part_particles_create", {other, 1, 1, t, 2});
  EXPECT_TRUE(CallBuiltin("part_particles_clear", {ps}).IsUndefined());
  EXPECT_EQ(0, Call("part_particles_count", {ps}));
  EXPECT_EQ(2, Call("part_particles_count", {other}));
}

// Each setter by each of its names, each argument given its own value and read back from the field
// it sets, so that an argument taken from the wrong place or a field left as it was fails its row.
TEST_F(ParticleBuiltins, EachTypeSetterArgumentLandsInItsOwnField) {
  using Fields = std::vector<double>;
  // Each row's reader gives the fields in the order of the arguments, so the loop below can
  // compare the two lists by position. The values within a row differ, which shows up a swap of
  // two arguments.
  const struct {
    const char* name;
    std::vector<double> args;  // after the type's index
    int mode;                  // the colour mode it leaves, or -1 when it leaves the mode alone
    Fields (*read)(const CParticleType&);
  } rows[] = {
      {"part_type_size", {0.25, 1.5, 0.125, 0.75}, -1,
       [](const CParticleType& t) { return Fields{t.sizeMin, t.sizeMax, t.sizeIncrement, t.sizeWiggle}; }},
      {"part_type_scale", {2.5, 0.5}, -1, [](const CParticleType& t) { return Fields{t.xscale, t.yscale}; }},
      {"part_type_step", {-7, 3}, -1, [](const CParticleType& t) { return Fields{double(t.stepNumber), double(t.stepType)}; }},
      {"part_type_death", {5, 4}, -1,
       [](const CParticleType& t) { return Fields{double(t.deathNumber), double(t.deathType)}; }},
      {"part_type_speed", {1.25, 3.5, -0.25, 0.5}, -1,
       [](const CParticleType& t) { return Fields{t.speedMin, t.speedMax, t.speedIncrement, t.speedWiggle}; }},
      {"part_type_direction", {10, 80, 1.5, 4}, -1, [](const CParticleType& t) {
         return Fields{t.directionMin, t.directionMax, t.directionIncrement, t.directionWiggle};
       }},
      {"part_type_gravity", {0.375, 90}, -1, [](const CParticleType& t) { return Fields{t.gravityAmount, t.gravityDirection}; }},
      {"part_type_alpha1", {0.625}, -1,
       [](const CParticleType& t) { return Fields{t.alpha[0], t.alpha[1], t.alpha[2]}; }},
      {"part_type_color1", {0x102030}, 0, [](const CParticleType& t) { return Fields{double(t.colours[0])}; }},
      {"part_type_colour1", {0x405060}, 0, [](const CParticleType& t) { return Fields{double(t.colours[0])}; }},
      {"part_type_color2", {0x010203, 0x040506}, 1,
       [](const CParticleType& t) { return Fields{double(t.colours[0]), double(t.colours[1])}; }},
      {"part_type_colour2", {0x070809, 0x0A0B0C}, 1,
       [](const CParticleType& t) { return Fields{double(t.colours[0]), double(t.colours[1])}; }},
      {"part_type_color_mix", {0x111111, 0x222222}, 5,
       [](const CParticleType& t) { return Fields{double(t.colours[0]), double(t.colours[1])}; }},
      {"part_type_colour_mix", {0x333333, 0x444444}, 5,
       [](const CParticleType& t) { return Fields{double(t.colours[0]), double(t.colours[1])}; }},
      {"part_type_color_rgb", {1, 2, 3, 4, 5, 6}, 3, [](const CParticleType& t) {
         return Fields{double(t.colours[0]), double(t.colours[1]), double(t.colours[2]),
                       double(t.colours[3]), double(t.colours[4]), double(t.colours[5])};
       }},
      {"part_type_colour_rgb", {11, 12, 13, 14, 15, 16}, 3, [](const CParticleType& t) {
         return Fields{double(t.colours[0]), double(t.colours[1]), double(t.colours[2]),
                       double(t.colours[3]), double(t.colours[4]), double(t.colours[5])};
       }},
  };
  for (const auto& r : rows) {
    // A new type for each row, so nothing set by an earlier row can make a later one pass.
    const int t = static_cast<int>(Call("part_type_create", {}));
    std::vector<TestValue> args{t};
    for (double a : r.args) args.emplace_back(a);
    const CParticleType& type = *ParticleType_Get(t);
    // Taken before the call: a row with mode -1 expects this same mode afterwards.
    const int modeBefore = type.colourMode;
    CallBuiltin(r.name, args);
    Fields want = r.args;
    // One alpha is given but all three are set from it, so the list is stretched to 0.625 three
    // times.
    if (std::string(r.name) == "part_type_alpha1") want = {r.args[0], r.args[0], r.args[0]};
    const Fields got = r.read(type);
    // Keeps the loop below from reading past the shorter list.
    ASSERT_EQ(want.size(), got.size()) << r.name;
    // Compared as float, which loses nothing for the colours: the largest, 0x444444, is below
    // 2^24, so float holds it exactly.
    for (size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(float(want[i]), float(got[i])) << r.name << " argument " << i + 1;
    EXPECT_EQ(r.mode < 0 ? modeBefore : r.mode, type.colourMode) << r.name;
    CallBuiltin("part_type_destroy", {t});
  }
}

// Clearing a type puts every field back as a new type has it.
TEST_F(ParticleBuiltins, AClearedTypeIsAsNew) {
  const int t = static_cast<int>(Call("part_type_create", {}));
  CallBuiltin("part_type_size", {t, 3, 4, 1, 1});
  CallBuiltin("part_type_colour_mix", {t, 0x123456, 0x654321});
  CallBuiltin("part_type_gravity", {t, 2, 45});
  CallBuiltin("part_type_clear", {t});
  const CParticleType& type = *ParticleType_Get(t);
  // A default-made type is the standard to compare with, so the defaults themselves aren't written
  // out here.
  const CParticleType fresh;
  EXPECT_EQ(fresh.sizeMin, type.sizeMin);
  EXPECT_EQ(fresh.sizeMax, type.sizeMax);
  EXPECT_EQ(fresh.colourMode, type.colourMode);
  EXPECT_EQ(fresh.colours[0], type.colours[0]);
  EXPECT_EQ(fresh.gravityAmount, type.gravityAmount);
  EXPECT_EQ(fresh.gravityDirection, type.gravityDirection);
  // Cleared, not destroyed: the id still stands.
  EXPECT_EQ(1, Call("part_type_exists", {t}));
}

// The system's setters, each read back from the system named and not from another one.
TEST_F(ParticleBuiltins, SystemSettersChangeTheNamedSystemOnly) {
  const int ps = static_cast<int>(Call("part_system_create", {}));
  // The second system takes no setter calls; it shows the defaults and would show a change that
  // went astray.
  const int other = static_cast<int>(Call("part_system_create", {}));
  const int t = static_cast<int>(Call("part_type_create", {}));
  CallBuiltin("part_system_draw_order", {ps, TestValue::Bool(false)});
  CallBuiltin("part_system_depth", {ps, -250});
  CallBuiltin("part_system_position", {ps, 12.5, -7.25});
  CallBuiltin("part_system_automatic_draw", {ps, TestValue::Bool(false)});
  const CParticleSystem& s = *ParticleSystem_Get(ps);
  EXPECT_FALSE(s.oldToNew);
  EXPECT_FLOAT_EQ(-250, s.depth);
  EXPECT_FLOAT_EQ(12.5f, s.x);
  EXPECT_FLOAT_EQ(-7.25f, s.y);
  EXPECT_FALSE(s.autoDraw);
  const CParticleSystem& o = *ParticleSystem_Get(other);
  EXPECT_TRUE(o.oldToNew);
  EXPECT_EQ(0, o.depth);
  EXPECT_TRUE(o.autoDraw);
  // Set back to true, so that both directions are tested; s refers to the live system and shows
  // it.
  CallBuiltin("part_system_draw_order", {ps, TestValue::Bool(true)});
  CallBuiltin("part_system_automatic_draw", {ps, TestValue::Bool(true)});
  EXPECT_TRUE(s.oldToNew);
  EXPECT_TRUE(s.autoDraw);
  // Clearing a system takes its particles and emitters; the other keeps its own.
  CallBuiltin("part_particles_create", {ps, 1, 1, t, 3});
  CallBuiltin("part_particles_create", {other, 1, 1, t, 2});
  Call("part_emitter_create", {ps});
  const int kept = static_cast<int>(Call("part_emitter_create", {other}));
  CallBuiltin("part_system_clear", {ps});
  EXPECT_EQ(0, Call("part_particles_count", {ps}));
  EXPECT_EQ(2, Call("part_particles_count", {other}));
  EXPECT_EQ(1, Call("part_emitter_exists", {other, kept}));
  // The system itself outlives its clearing.
  EXPECT_EQ(1, Call("part_system_exists", {ps}));
}

// An emitter destroyed, cleared, or all of a system's emitters at once.
TEST_F(ParticleBuiltins, EmittersDestroyedClearedAndDestroyedAll) {
  const int ps = static_cast<int>(Call("part_system_create", {}));
  const int other = static_cast<int>(Call("part_system_create", {}));
  const int t = static_cast<int>(Call("part_type_create", {}));
  const int a = static_cast<int>(Call("part_emitter_create", {ps}));
  const int b = static_cast<int>(Call("part_emitter_create", {ps}));
  const int elsewhere = static_cast<int>(Call("part_emitter_create", {other}));
  // Gives the emitter non-zero fields first, so that the zeros read after the clearing come from
  // it.
  CallBuiltin("part_emitter_region", {ps, b, 5, 15, 6, 16, 1, 1});
  CallBuiltin("part_emitter_stream", {ps, b, t, 4});
  CallBuiltin("part_emitter_clear", {ps, b});
  EXPECT_EQ(1, Call("part_emitter_exists", {ps, b}));
  // An emitter's id is its place in the system's emitters.
  const CParticleEmitter& cleared = ParticleSystem_Get(ps)->emitters[size_t(b)];
  EXPECT_EQ(0, cleared.xmin);
  EXPECT_EQ(0, cleared.xmax);
  EXPECT_EQ(0, cleared.streamNumber);
  EXPECT_EQ(0, cleared.shape);
  CallBuiltin("part_emitter_destroy", {ps, a});
  EXPECT_EQ(0, Call("part_emitter_exists", {ps, a}));
  // Destroying the first emitter doesn't renumber the second: b still works.
  EXPECT_EQ(1, Call("part_emitter_exists", {ps, b}));
  CallBuiltin("part_emitter_destroy_all", {ps});
  EXPECT_EQ(0, Call("part_emitter_exists", {ps, b}));
  // Only the named system lost its emitters.
  EXPECT_EQ(1, Call("part_emitter_exists", {other, elsewhere}));
}

// A cloud at each size: one particle of its own colour, its type an ellipse half as high as wide,
// fading in and out, of the size's figure; snow at each size: the size's number of flakes from
// above the room, drifting down, each of the colour asked.
TEST_F(ParticleBuiltins, CloudsAndSnowAtEachSize) {
  // A speed factor of 1, so life and speed are the effects' plain figures.
  g_Run.fps = 30;
  Run_CurrentRoom()->speed = 30;
  // The cloud doubles with each size, 2, 4, 8; the flakes number 1, 3 and 7.
  const struct {
    int size;
    float cloudSize;
    size_t flakes;
  } sizes[] = {{0, 2, 1}, {1, 4, 3}, {2, 8, 7}};
  for (const auto& c : sizes) {
    SCOPED_TRACE(c.size);
    // Without this the former size's cloud could still be there and be counted.
    CallBuiltin("effect_clear", {});
    CallBuiltin("effect_create_above", {EF_CLOUD, 120, 80, c.size, 0x3366CC});
    const CParticleSystem& above = *ParticleSystem_Get(Effect_AboveSystem());
    ASSERT_EQ(1u, above.particles.size());
    const CParticle& cloud = above.particles[0];
    EXPECT_EQ(0x3366CCu, cloud.colour);
    EXPECT_FLOAT_EQ(120, cloud.x);
    EXPECT_FLOAT_EQ(80, cloud.y);
    EXPECT_EQ(100, cloud.life);
    EXPECT_FLOAT_EQ(c.cloudSize, cloud.size);
    const CParticleType& t = *ParticleType_Get(cloud.type);
    EXPECT_EQ(10, t.shape);
    EXPECT_FLOAT_EQ(1, t.xscale);
    EXPECT_FLOAT_EQ(0.5f, t.yscale);
    EXPECT_FLOAT_EQ(0, t.alpha[0]);
    EXPECT_FLOAT_EQ(0.3f, t.alpha[1]);
    EXPECT_FLOAT_EQ(0, t.alpha[2]);
    // Both ends are the same, so the cloud's size isn't left to chance.
    EXPECT_FLOAT_EQ(c.cloudSize, t.sizeMin);
    EXPECT_FLOAT_EQ(c.cloudSize, t.sizeMax);

    CallBuiltin("effect_clear", {});
    // The position asked is far outside the room; the checks below show that snow doesn't use it.
    CallBuiltin("effect_create_below", {EF_SNOW, 5000, 5000, c.size, 0x00AA11});
    const CParticleSystem& below = *ParticleSystem_Get(Effect_BelowSystem());
    ASSERT_EQ(c.flakes, below.particles.size());
    for (const CParticle& p : below.particles) {
      EXPECT_EQ(0x00AA11u, p.colour);
      // The span is rain's 768 moved 60 to the left: from -60 up to 708.
      EXPECT_TRUE(p.x >= -60 && p.x < 640 * 1.2f - 60) << p.x;
      EXPECT_TRUE(p.y >= -30 && p.y < -10) << p.y;
      EXPECT_EQ(240, p.life);
      // Thirty degrees to either side of 270, straight down.
      EXPECT_TRUE(p.direction >= 240 && p.direction <= 300) << p.direction;
      EXPECT_TRUE(p.speed >= 2.5f && p.speed <= 3) << p.speed;
      EXPECT_TRUE(p.size >= 0.1f && p.size <= 0.25f) << p.size;
      EXPECT_FLOAT_EQ(0.6f, p.alpha);
      const CParticleType& flake = *ParticleType_Get(p.type);
      EXPECT_EQ(13, flake.shape);
      EXPECT_FLOAT_EQ(20, flake.directionWiggle);
      EXPECT_FLOAT_EQ(360, flake.orientationMax);
    }
  }
}

// Every field of the rain's and the snow's particle types as the weather effects set them, and the
// number of drops or flakes each size makes; the rest of each type as a new type has it.
TEST_F(ParticleBuiltins, EveryFieldOfTheWeatherTypesAtEachSize) {
  g_Run.fps = 30;
  Run_CurrentRoom()->speed = 30;
  // Writes a type's fields as one line, so a single comparison covers them and a failure prints
  // both lines to read side by side. Of the colours only the mode is written.
  auto fields = [](const CParticleType& t) {
    std::ostringstream out;
    out << "sprite " << t.sprite << " animate " << t.animate << " stretch " << t.stretch << " random "
        << t.randomFrame << " shape " << t.shape << " size " << t.sizeMin << " " << t.sizeMax << " "
        << t.sizeIncrement << " " << t.sizeWiggle << " scale " << t.xscale << " " << t.yscale << " life "
        << t.lifeMin << " " << t.lifeMax << " death " << t.deathType << " " << t.deathNumber << " step "
        << t.stepType << " " << t.stepNumber << " speed " << t.speedMin << " " << t.speedMax << " "
        << t.speedIncrement << " " << t.speedWiggle << " direction " << t.directionMin << " " << t.directionMax
        << " " << t.directionIncrement << " " << t.directionWiggle << " gravity " << t.gravityAmount << " "
        << t.gravityDirection << " orientation " << t.orientationMin << " " << t.orientationMax << " "
        << t.orientationIncrement << " " << t.orientationWiggle << " " << t.orientationRelative << " colour "
        << t.colourMode << " alpha " << t.alpha[0] << " " << t.alpha[1] << " " << t.alpha[2] << " additive "
        << t.additive;
    return out.str();
  };
  // Starts as a new type: each field not assigned here is expected to keep its default.
  CParticleType rain;
  rain.shape = 3;
  rain.sizeMin = 0.2f, rain.sizeMax = 0.3f;
  rain.orientationRelative = true;
  rain.speedMin = rain.speedMax = 7;
  rain.directionMin = rain.directionMax = 260;
  rain.alpha[0] = rain.alpha[1] = rain.alpha[2] = 0.4f;
  rain.lifeMin = rain.lifeMax = 96;  // a fifth of the room's 480
  CParticleType snow;
  snow.shape = 13;
  snow.sizeMin = 0.1f, snow.sizeMax = 0.25f;
  snow.alpha[0] = snow.alpha[1] = snow.alpha[2] = 0.6f;
  snow.orientationMin = 0, snow.orientationMax = 360;
  snow.speedMin = 2.5f, snow.speedMax = 3;
  snow.directionMin = 240, snow.directionMax = 300, snow.directionWiggle = 20;
  snow.lifeMin = snow.lifeMax = 240;  // half the room's 480
  const struct {
    int kind;
    const CParticleType* type;
    // Particles made at sizes 0, 1 and 2, indexed by the size itself.
    size_t counts[3];
  } kinds[] = {{EF_RAIN, &rain, {2, 5, 9}}, {EF_SNOW, &snow, {1, 3, 7}}};
  for (const auto& k : kinds)
    for (int size = 0; size < 3; ++size) {
      // The runs share the above system; left alone, rain would count 2, then 2 + 5 = 7.
      CallBuiltin("effect_clear", {});
      CallBuiltin("effect_create_above", {k.kind, 100, 100, size, 0x102030});
      const CParticleSystem& above = *ParticleSystem_Get(Effect_AboveSystem());
      // Also makes sure that there is a first particle, whose type is read next.
      ASSERT_EQ(k.counts[size], above.particles.size()) << k.kind << " size " << size;
      EXPECT_EQ(fields(*k.type), fields(*ParticleType_Get(above.particles[0].type))) << k.kind << " size " << size;
    }
}

}  // namespace
