// The pod's wake segments (their alpha, width, colour and life) and the exhaust trails of
// thrusters and missiles: the trail instance, its ring of particle types, the strength smoothed
// from the thrust level, emission only while game time passes, and the trail outliving its owner
// until its last particle has died. And a picture: a pod's wake laid along a turn, stepped and drawn
// on the game test host with the drawing recorded, replayed on the off-screen OpenGL device with
// the game's art, compared with the golden image in golden/ beside this file and written to
// wake_pictures/ in the build folder; DW_UPDATE_GOLDEN=1 rewrites the golden image from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/pod/pod_fixture.h"
#include "game/support/bursts_seen.h"
#include "game/ships/ship_draw_record.h"
#include "game/ships/ship_picture.h"
#include "support/fuzz_corpus.h"
#include "support/golden_picture.h"
#include "support/image_encode.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "particle/particle.h"
#include "support/builtin_harness.h"

using namespace game;

namespace {

class WakeAndExhaustTest : public PodTest {
 protected:
  WakeAndExhaustTest() {
    Global(gv::VapourTrailDepth) = 7;
    Global(gv::ParticleTrails) = 1;
    Global(gv::TimeScale) = 1;
    pod_ = NewPod(0, 0);
    Global(gv::PlayerShip) = pod_->id;
  }
  static double Real(const Value& id, InstanceSlot slot) { return Value(On(id, slot)).Real(); }
  static double Real(const Value& id, BuiltinVar var) { return Value(On(id, var)).Real(); }
  CInstance* pod_;
};

TEST_F(WakeAndExhaustTest, AWakeSegmentAtFullStrengthWidensAndFades) {
  Run(qsl_Script_SetTrailColour, {0x0000FF, 0xFF0000}, pod_);
  On(pod_->id, iv::VapourLifeRatio) = 1;
  Run(qsl_Script_LeaveVapourWake, {1, oVapourWake}, pod_);
  const Value segment = On(pod_->id, iv::LastVapour);
  ASSERT_EQ(Real(segment, bv::object_index), oVapourWake);
  EXPECT_EQ(Real(segment, bv::image_alpha), 0);  // hidden until its first step
  EXPECT_EQ(Real(segment, iv::LifeInSeconds), 2);
  EXPECT_EQ(Real(segment, iv::StandardLife), 2);
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(segment.Int()));
  // (steps run, alpha, y scale, blend); the first step sees ratio 1, sixty steps on one second has passed.
  const struct {
    int steps;
    double alpha, yscale;
    double blend;
  } cases[] = {{1, 1, 0.5, 0x0000FF}, {61, 0.75, 20, -1}};
  int stepped = 0;
  for (const auto& c : cases) {
    for (; stepped < c.steps; ++stepped) Run(qsl_Object_oVapourWake_Step_0, {}, in);
    EXPECT_NEAR(Real(segment, bv::image_alpha), c.alpha, 1e-9) << c.steps;
    EXPECT_NEAR(Real(segment, bv::image_yscale), c.yscale, 1e-9) << c.steps;
    EXPECT_GE(Real(segment, bv::image_xscale), Real(segment, bv::image_yscale));
    if (c.blend >= 0) { EXPECT_EQ(Real(segment, bv::image_blend), c.blend); }
  }
}

// A segment's last step: the trail's goes while its life is below 0, the wake's once it reaches 0.
// Each is given exactly one step of life, or two, and stepped once.
TEST_F(WakeAndExhaustTest, ATrailSegmentOutlivesALifeOfZeroAndAWakeSegmentDoesNot) {
  const double step = Run(qsl_Script_GameSecondsPassed).Real();
  ASSERT_GT(step, 0);
  const struct {
    int32_t object;
    double steps;
    bool gone;
  } cases[] = {{oVapourWake, 1, true}, {oVapourWake, 2, false}, {oVapourTrail, 1, false}, {oVapourTrail, 2, false}};
  for (const auto& c : cases) {
    CInstance* in = Make(c.object);
    Run(c.object == oVapourWake ? qsl_Object_oVapourWake_Create_0 : qsl_Object_oVapourTrail_Create_0, {}, in);
    On(in->id, iv::LifeInSeconds) = c.steps * step;
    On(in->id, iv::InitialLife) = c.steps * step;
    Run(c.object == oVapourWake ? qsl_Object_oVapourWake_Step_0 : qsl_Object_oVapourTrail_Step_0, {}, in);
    EXPECT_EQ(Real(in->id, iv::LifeInSeconds), (c.steps - 1) * step) << c.object << " " << c.steps;
    EXPECT_EQ(in->marked, c.gone) << c.object << " " << c.steps;
  }
}

constexpr double kWakeRadius = 400;

// Lays and steps a pod's wake, recording the last frame's drawing.
class WakePictureRecorder : public WakeAndExhaustTest {
 public:
  void TestBody() override {}
  // The pod flies a quarter turn at full thrust, 12 pixels a step: each frame the segments step and
  // take their place, then the pod lays the next one.
  ship_picture::Recording Record(size_t* segmentCount, double* podX, double* podY) {
    constexpr double kStep = 12;
    Run(qsl_Script_SetTrailColour, {0xFFC040, 0x801010}, pod_);
    On(pod_->id, iv::VapourLifeRatio) = 1;
    const int steps = static_cast<int>(kWakeRadius * M_PI / 2 / kStep);
    for (int step = 0; step <= steps; ++step) {
      for (CInstance* in : LiveInstancesOf(oVapourWake)) Run(qsl_Object_oVapourWake_Step_0, {}, in);
      for (CInstance* in : LiveInstancesOf(oVapourWake)) {
        On(in->id, iv::Updated) = 0;
        Run(qsl_Script_UpdatePosition, {}, in);
      }
      const double a = step * kStep / kWakeRadius;
      pod_->x = static_cast<float>(kWakeRadius * std::cos(a));
      pod_->y = static_cast<float>(-kWakeRadius * std::sin(a));
      Run(qsl_Script_LeaveVapourWake, {1, oVapourWake}, pod_);
    }
    *podX = pod_->x;
    *podY = pod_->y;
    const std::vector<CInstance*> segments = LiveInstancesOf(oVapourWake);
    *segmentCount = segments.size();
    ship_picture::Recording recording;
    ships_drawing_local::DrawRecording drawing;
    for (CInstance* in : segments) {
      On(in->id, bv::sprite_index) = sVapourTrail;  // the object's sprite, which the test host does not give
      Run(qsl_Object_oVapourWake_Draw_0, {}, in);
    }
    recording.calls = ships_drawing_local::g_Drawn;
    EXPECT_EQ(ships_drawing_local::DrawRecording::Calls("draw_sprite_ext").size(), segments.size());
    return recording;
  }
};

// The last frame shows the wake narrow and bright at the pod, widening and fading to its final
// colour behind it.
TEST(WakePictures, TheWakeAlongATurn) {
  constexpr int kPicture = 320;
  ship_picture::Recording recording;
  size_t segments = 0;
  double podX = 0, podY = 0;
  {
    WakePictureRecorder recorder;
    recording = recorder.Record(&segments, &podX, &podY);
  }
  // A chain's first segments are laid weak and short-lived; the twenty or more since are all there.
  EXPECT_GE(segments, 20u);
  ship_picture::TurnedView view;
  // Segments widen to 20 times the sprite's 43 pixels: the view takes in the whole width.
  view.centreX = kWakeRadius * 0.5;
  view.centreY = -kWakeRadius * 0.5;
  view.side = kWakeRadius * 4;
  std::vector<int> unknown;
  const std::vector<uint32_t> picture = ship_picture::ReplayPictureThroughView(0, recording, kPicture, view, &unknown);
  EXPECT_TRUE(unknown.empty()) << "a sprite with no art: " << unknown.front();
  if (picture.empty()) return;
  // More of the picture is lit around the wake's older, widened part than around the pod.
  auto litAround = [&](double wx, double wy) {
    const int cx = static_cast<int>((wx - view.centreX + view.side / 2) / view.side * kPicture);
    const int cy = static_cast<int>((wy - view.centreY + view.side / 2) / view.side * kPicture);
    int lit = 0;
    for (int y = std::max(0, cy - 24); y < std::min(kPicture, cy + 24); ++y)
      for (int x = std::max(0, cx - 24); x < std::min(kPicture, cx + 24); ++x)
        lit += (picture[static_cast<size_t>(y) * kPicture + x] & 0xFFFFFF) != 0;
    return lit;
  };
  const double back = 0.4 * M_PI / 2;  // a point of the turn 40 % of the way along it
  EXPECT_GT(litAround(kWakeRadius * std::cos(back), -kWakeRadius * std::sin(back)), litAround(podX, podY));
  const std::string out = WriteBuildPicture("wake_pictures", "wake_turn", picture, kPicture, kPicture, false);
  EXPECT_FALSE(out.empty());
  CompareGoldenPicture(TestSourcePath(__FILE__).parent_path() / "golden" / "wake_turn.png", out, picture, kPicture,
                       kPicture, 16, kPicture * kPicture / 500);
}

// With no pod to copy from, a segment is white.
TEST_F(WakeAndExhaustTest, AWakeSegmentMadeWithoutAPodIsWhite) {
  Global(gv::PlayerShip) = oNoone;
  CInstance* in = Make(oVapourWake);
  Run(qsl_Object_oVapourWake_Create_0, {}, in);
  On(in->id, iv::LifeInSeconds) = 2;
  On(in->id, iv::InitialLife) = 2;
  Run(qsl_Object_oVapourWake_Step_0, {}, in);
  EXPECT_EQ(Real(in->id, bv::image_blend), 0xFFFFFF);
  EXPECT_NEAR(Real(in->id, bv::image_alpha), 1, 1e-12);
}

// The host's container holds no sprites: sVapourParticle's width is the manifest's 64.
void ExhaustSpriteWidth(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(r, 64); }

class ExhaustTest : public WakeAndExhaustTest {
 protected:
  ExhaustTest() {
    saved_ = BuiltinTable_Entry(BuiltinTable_Find("sprite_get_width"))->body;
    BuiltinTable_ReplaceBody("sprite_get_width", ExhaustSpriteWidth);
  }
  ~ExhaustTest() override { BuiltinTable_ReplaceBody("sprite_get_width", saved_); }
  BuiltinFunction saved_ = nullptr;
  // An owner (a bare instance) given a trail as the missile's create event gives it.
  CInstance* Owner(double standardSize, double life, double colour) {
    CInstance* owner = Make(oEverything);
    Run(qsl_Script_GiveParticleTrail, {sVapourParticle, standardSize, life}, owner);
    Run(qsl_Script_SetMyParticleTrailColour, {colour, 0x40A0FF}, owner);
    return owner;
  }
  Value TrailOf(CInstance* owner) { return On(owner->id, iv::MyTrail); }
  double Count(const Value& trail) {
    return CallBuiltin("part_particles_count", {TestValue(Real(trail, iv::ParticleSystem))}).v.real;
  }
};

TEST_F(ExhaustTest, TheTrailsOfThrustersAndMissiles) {
  const struct {
    double size, life, standardScale, minScale, steps;
  } cases[] = {{2048, 1, 32, 8, 60}, {512, 0.5, 8, 8, 30}};
  for (const auto& c : cases) {
    CInstance* owner = Owner(c.size, c.life, 0xFF0000);
    const Value trail = TrailOf(owner);
    ASSERT_EQ(Real(trail, bv::object_index), oParticleTrail);
    EXPECT_EQ(Real(trail, iv::Object), owner->id);
    EXPECT_EQ(Real(trail, iv::SpriteLength), 64);
    EXPECT_EQ(Real(trail, iv::StandardScale), c.standardScale);
    EXPECT_EQ(Real(trail, iv::MinScale), c.minScale);
    EXPECT_EQ(Real(trail, iv::MaxParticleLifeInSteps), c.steps);
    const Value ring = On(trail, iv::ParticleTypes);
    ASSERT_EQ(ring.Length(), c.steps + 1);
    for (int i = 0; i <= c.steps; ++i) ASSERT_EQ(ring[i].Real(), -1);
    EXPECT_EQ(Real(trail, iv::InitialBlue), 255);
    EXPECT_EQ(Real(trail, iv::FinalRed), 255);
  }
}

// A missile's strength rises by 1/60 a step to 1; a thruster cut from full falls by 1/120 a step.
TEST_F(ExhaustTest, TheStrengthFollowsTheThrustLevel) {
  CInstance* missile = Owner(512, 0.5, 0xFFFFFF);
  const Value trail = TrailOf(missile);
  for (int step = 1; step <= 61; ++step) {
    Run(qsl_Script_LeaveParticleTrail, {1, 1}, missile);
    ASSERT_NEAR(Real(trail, iv::CurrentStrength), std::min(1.0, step / 60.0), 1e-9) << step;
  }
  for (int step = 1; step <= 121; ++step) {
    Run(qsl_Script_LeaveParticleTrail, {0, 1}, missile);
    ASSERT_NEAR(Real(trail, iv::CurrentStrength), std::max(0.0, 1 - step / 120.0), 1e-9) << step;
  }
}

TEST_F(ExhaustTest, EachParticleTakesTheNextTypeOfTheRing) {
  CInstance* missile = Owner(512, 0.5, 0xFFFFFF);
  const Value trail = TrailOf(missile);
  On(trail, iv::CurrentStrength) = 1;
  On(trail, iv::ParticleTypeIndex) = 29;
  Run(qsl_Script_LeaveParticleTrail, {1, 1}, missile);
  EXPECT_EQ(Real(trail, iv::ParticleTypeIndex), 0);
  EXPECT_NE(On(trail, iv::ParticleTypes)[29].Real(), -1);
  EXPECT_EQ(Count(trail), 1);
  Run(qsl_Script_LeaveParticleTrail, {1, 1}, missile);
  EXPECT_EQ(Real(trail, iv::ParticleTypeIndex), 1);
  EXPECT_EQ(Count(trail), 2);
  // Paused: no particle, the strength stays, the emitter's place is still kept.
  Global(gv::TimeScale) = 0;
  On(trail, iv::CurrentStrength) = 0.5;
  missile->x = 100;
  Run(qsl_Script_LeaveParticleTrail, {1, 1}, missile);
  EXPECT_EQ(Count(trail), 2);
  EXPECT_EQ(Real(trail, iv::CurrentStrength), 0.5);
  EXPECT_EQ(Real(trail, iv::LastEmitterX), 100);
  // Trails switched off: nothing at all.
  Global(gv::TimeScale) = 1;
  Global(gv::ParticleTrails) = 0;
  Run(qsl_Script_LeaveParticleTrail, {1, 1}, missile);
  EXPECT_EQ(Count(trail), 2);
  EXPECT_EQ(Real(trail, iv::CurrentStrength), 0.5);
}

// The owner gone, the trail stays while its particles live, then frees its system.
TEST_F(ExhaustTest, ATrailOutlivesItsOwnerUntilItsLastParticleDies) {
  CInstance* missile = Owner(512, 0.5, 0xFFFFFF);
  const Value trail = TrailOf(missile);
  On(trail, iv::CurrentStrength) = 1;
  Run(qsl_Script_LeaveParticleTrail, {1, 1}, missile);
  const double system = Real(trail, iv::ParticleSystem);
  ASSERT_EQ(Count(trail), 1);
  Run(qsl_Script_DestroyInstance, {}, missile);
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(trail.Int()));
  ASSERT_NE(in, nullptr);
  int steps = 0;
  while (!in->marked && steps < 200) {
    On(oTime, iv::Step) = steps;
    Run(qsl_Object_oParticleTrail_Step_2, {}, in);
    ++steps;
    if (CallBuiltin("part_particles_count", {TestValue(system)}).v.real > 0) { ASSERT_FALSE(in->marked) << steps; }
  }
  // The particle lived its 30 steps; the next check, within six steps, removed the trail.
  EXPECT_GE(steps, 30);
  EXPECT_LE(steps, 37);
  // The host's instance_destroy only marks: the destroy event, as the runner runs it then.
  Run(qsl_Object_oParticleTrail_Destroy_0, {}, in);
  EXPECT_EQ(CallBuiltin("part_system_exists", {TestValue(system)}).v.real, 0);
}

// Everything about a particle is fixed by the step that emits it, on a type of its own: additive,
// the trail's sprite played once, pointing back to the last emission point, four times the way
// since long (at least the shortest streak) and as wide up to the standard scale, its alpha and
// life in proportion to the strength, its colour from the fourth-power mix of the two colours to
// the final one; emitted from the owner's point.
TEST_F(ExhaustTest, AnEmittedParticlesTypeIsFixedByItsStep) {
  const struct {
    double size, x, y, strength;
    float xscale, yscale;
    int32_t life;
  } cases[] = {{512, 300, 400, 0.5, 31.25f, 8, 15},  {512, 30, 40, 0.5, 8, 8, 15},     {2048, 300, 400, 1, 31.25f, 31.25f, 30},
               {2048, 0, 640, 0.25, 40, 32, 7},       {512, -300, 400, 0.999, 31.25f, 8, 29}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " at " << c.x << "," << c.y << " strength " << c.strength);
    CInstance* missile = Owner(c.size, 0.5, 0xFF0000);
    const Value trail = TrailOf(missile);
    missile->x = static_cast<float>(c.x);
    missile->y = static_cast<float>(c.y);
    On(trail, iv::CurrentStrength) = c.strength;
    Run(qsl_Script_LeaveParticleTrail, {c.strength, 1}, missile);
    const int32_t typeId = static_cast<int32_t>(On(trail, iv::ParticleTypes)[0].Real());
    const CParticleType* type = ParticleType_Get(typeId);
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->additive);
    EXPECT_EQ(type->sprite, sVapourParticle);
    EXPECT_TRUE(type->animate);
    EXPECT_TRUE(type->stretch);
    EXPECT_FALSE(type->randomFrame);
    const double back = std::fmod(std::atan2(c.y, -c.x) * 180 / M_PI + 360, 360);
    EXPECT_NEAR(type->orientationMin, back, 1e-3);
    EXPECT_NEAR(type->orientationMax, back, 1e-3);
    EXPECT_EQ(type->orientationIncrement, 0);
    EXPECT_FALSE(type->orientationRelative);
    EXPECT_NEAR(type->xscale, c.xscale, 1e-4);
    EXPECT_NEAR(type->yscale, c.yscale, 1e-4);
    EXPECT_NEAR(type->alpha[0], c.strength, 1e-6);
    EXPECT_NEAR(type->alpha[2], 0, 1e-6);
    EXPECT_EQ(type->lifeMin, c.life);
    EXPECT_EQ(type->lifeMax, c.life);
    // From the mix of blue (0xFF0000) and 0x40A0FF by the strength to the fourth, to 0x40A0FF.
    const double mix = std::pow(c.strength, 4);
    const double want[3] = {255 * (1 - mix), 160 * (1 - mix), 255 * mix + 64 * (1 - mix)};
    const uint32_t start = type->colours[0];
    EXPECT_NEAR(start & 0xFF, want[0], 1);
    EXPECT_NEAR((start >> 8) & 0xFF, want[1], 1);
    EXPECT_NEAR((start >> 16) & 0xFF, want[2], 1);
    EXPECT_EQ(type->colours[1] & 0xFFFFFF, 0x40A0FFu);
    const CParticleSystem* system = ParticleSystem_Get(static_cast<int32_t>(Real(trail, iv::ParticleSystem)));
    ASSERT_NE(system, nullptr);
    const CParticleEmitter& emitter = system->emitters.at(static_cast<size_t>(Real(trail, iv::Emitter)));
    EXPECT_EQ(emitter.xmin, static_cast<float>(c.x));
    EXPECT_EQ(emitter.xmax, static_cast<float>(c.x));
    EXPECT_EQ(emitter.ymin, static_cast<float>(c.y));
    EXPECT_EQ(emitter.ymax, static_cast<float>(c.y));
    EXPECT_EQ(Real(trail, iv::LastEmitterX), c.x);
    EXPECT_EQ(Real(trail, iv::LastEmitterY), c.y);
  }
}

}  // namespace
