// A picture of the effects aboard a seeded Foundry ship's interior: a scorch and blood splats lying
// on the floor, and particle bursts of several effect types (an explosion over the scorch, a blood
// spray over the blood, a ricochet, a muzzle flash, a knockout blow, a frazzler's fizz) a few steps
// into their lives and then held there while no game time passes. The ship, the splats and the
// bursts are made and run by the game's own scripts on the game test host; the ship and the
// splatters' draw events are recorded there and replayed on the off-screen device (the ship
// pictures' recorder), where the bursts' particle systems, copied as they stood, are drawn over
// them as the runner draws its systems. The picture is compared with the golden image in golden/
// beside this file and written to effects_pictures/ in the build folder; DW_UPDATE_GOLDEN=1
// rewrites the golden image from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bursts_seen.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"
#include "game/ships/ship_picture.h"
#include "particle/particle.h"
#include "shipgen_fixture.h"
#include "support/fuzz_corpus.h"
#include "support/golden_picture.h"
#include "support/image_encode.h"
#include "object/instance_id_map.h"
#include "value/random.h"

using namespace game;

namespace effects_picture_local {

constexpr int kPicture = 320;
constexpr double kShown = 520;  // room pixels a side around the scene's middle
constexpr int kLiveSteps = 9;   // steps of game time the bursts run before time stops

// A burst's particle system as it stood, with the types its particles are of.
struct HeldSystem {
  CParticleSystem system;
  std::map<int32_t, CParticleType> types;
};

struct Scene {
  ship_picture::Recording recording;
  std::vector<HeldSystem> systems;
  std::vector<int> effects;  // the effect type of each burst, as its particle types tell it
  int splats = 0, scorchMarks = 0;
  bool heldStill = false;  // no particle moved or aged while time stood still
};

int LiveParticles(const CParticleSystem& s) {
  return static_cast<int>(std::count_if(s.particles.begin(), s.particles.end(), [](const CParticle& p) { return p.alive; }));
}

class EffectsRecorder : public ShipgenTest {
 public:
  void TestBody() override {}

  Scene Record() {
    Scene scene;
    Random_SetSeed(11);
    CInstance* ship = NewShip(1);
    GenerateAtOnce(ship);
    EndFrame();
    const Value id = ship->id;
    host_.SetRoomSpeed(60);
    Global(gv::TimeScale) = 1;
    Global(gv::ExplosionDepth) = -46;
    Global(gv::WindowParticleDepth) = -7;
    Global(gv::BloodSplatterDepth) = -3;
    On(id, iv::InteriorRevealed) = 1;
    time_ = Make(oTime);
    On(time_->id, iv::Step) = 0;
    ship_picture::PrepareShip(ship, Make(oCamera), true, false);

    // The middle of the widest open floor: the 24-pixel cell with the most open cells around it.
    const double length = (On(id, iv::ModulesLong) * On(id, iv::ModuleLength)).Real();
    const double width = (On(id, iv::ModulesWide) * On(id, iv::ModuleWidth)).Real();
    auto open = [&](double fore, double starboard) {
      return !(Run(qsl_Script_CollisionAtShipwisePoint, {fore, starboard, id}).Real() > 0.5);
    };
    double bestFore = 0, bestStarboard = 0;
    int best = -1;
    for (double f = 96; f < length - 96; f += 24)
      for (double s = 96; s < width - 96; s += 24) {
        if (!open(f, s)) continue;
        int around = 0;
        for (double df = -96; df <= 96; df += 48)
          for (double ds = -96; ds <= 96; ds += 48) around += open(f + df, s + ds);
        if (around > best) best = around, bestFore = f, bestStarboard = s;
      }
    if (best < 0) return scene;

    const Value scorch = Run(qsl_Script_CreateExplosionScorch, {bestFore, bestStarboard, id});
    const Value blood = Run(qsl_Script_CreateBloodSplatter, {bestFore - 70, bestStarboard + 80, id});
    // The splatter's sprite, as its object gives it (this host's creation leaves it to the test).
    On(blood, bv::sprite_index) = sBloodSplat;
    scene.scorchMarks = static_cast<int>(On(scorch, iv::BloodParticleCount).Real());
    scene.splats = static_cast<int>(On(blood, iv::BloodParticleCount).Real());

    // The explosion over the scorch, the blood spray over the blood, and the others round about on
    // the nearest open floor along their spokes, each pointing across the picture.
    const struct {
      int type;
      double spoke, direction;
    } bursts[] = {{3, 0, 200}, {1, 60, 135}, {13, 150, 30}, {10, 210, 250}, {16, 300, 0}};
    BurstWatch watch;
    Run(qsl_Script_CreateParticlesOnShip, {18, bestFore, bestStarboard, 0, id});
    for (const auto& b : bursts) {
      for (double r : {0.0, 130.0, 100.0, 160.0, 70.0}) {
        double f = bestFore + r * std::cos(b.spoke * M_PI / 180), s = bestStarboard + r * std::sin(b.spoke * M_PI / 180);
        if (b.type == 3) f = bestFore - 70, s = bestStarboard + 80;
        else if (r == 0) continue;
        if (!open(f, s)) continue;
        Run(qsl_Script_CreateParticlesOnShip, {b.type, f, s, b.direction, id});
        break;
      }
    }
    const std::vector<SeenBurst> made = watch.Made();
    for (const SeenBurst& b : made) scene.effects.push_back(b.effect);

    for (int step = 0; step < kLiveSteps; ++step) Step(made, blood, scorch, ship);
    // Game time stops: the bursts hold their particles as they are.
    Global(gv::TimeScale) = 0;
    std::vector<CParticleSystem> before;
    for (const SeenBurst& b : made) before.push_back(Held(b.burst));
    for (int step = 0; step < 5; ++step) Step(made, blood, scorch, ship);
    scene.heldStill = true;
    for (size_t i = 0; i < made.size(); ++i) {
      const CParticleSystem now = Held(made[i].burst);
      if (now.particles.size() != before[i].particles.size()) scene.heldStill = false;
      for (size_t k = 0; scene.heldStill && k < now.particles.size(); ++k)
        if (now.particles[k].x != before[i].particles[k].x || now.particles[k].age != before[i].particles[k].age)
          scene.heldStill = false;
      HeldSystem held{now, {}};
      for (const CParticle& p : now.particles)
        if (p.alive && !held.types.count(p.type)) held.types[p.type] = *ParticleType_Get(p.type);
      scene.systems.push_back(held);
    }

    const int modules = static_cast<int>(On(id, iv::ModuleCount).Int());
    std::vector<CInstance*> aboard;
    for (const Value& s : {scorch, blood}) aboard.push_back(Instance(s));
    scene.recording = ship_picture::RecordShip(ship, Spawn(oShipSurfaceManager), modules + 4, aboard);
    scene.recording.centreX = GetX(bestFore, bestStarboard, id);
    scene.recording.centreY = GetY(bestFore, bestStarboard, id);
    scene.recording.side = kShown;
    return scene;
  }

 private:
  static CInstance* Instance(const Value& id) { return InstanceTable_Lookup(static_cast<int32_t>(id.Int())); }
  // The burst's particle system as it stands; one whose last particle died has ended with its
  // system, and holds none (its number may name another system since).
  static CParticleSystem Held(CInstance* burst) {
    if (burst->marked) return CParticleSystem();
    const CParticleSystem* s = ParticleSystem_Get(static_cast<int32_t>(On(burst->id, iv::ParticleSystem).Real()));
    return s ? *s : CParticleSystem();
  }
  double GetX(double fore, double starboard, const Value& ship) {
    return Run(qsl_Script_GetX, {fore, starboard, ship}).Real();
  }
  double GetY(double fore, double starboard, const Value& ship) {
    return Run(qsl_Script_GetY, {fore, starboard, ship}).Real();
  }
  // One frame of the splatters' steps and the bursts' end steps, the ship standing where it is.
  void Step(const std::vector<SeenBurst>& bursts, const Value& blood, const Value& scorch, CInstance* ship) {
    On(ship->id, iv::Updated) = 0;
    for (const Value& s : {blood, scorch})
      if (CInstance* in = Instance(s); in && !in->marked) Run(qsl_Object_oBloodSplatter_Step_0, {}, in);
    for (const SeenBurst& b : bursts) {
      if (b.burst->marked) continue;
      On(b.burst->id, iv::Updated) = 0;
      Run(qsl_Object_oParticleBurst_Step_2, {}, b.burst);
    }
    On(time_->id, iv::Step) += 1;
  }

  ship_picture::Drawing drawing_;
  CInstance* time_ = nullptr;
};

// Draws the held systems on the device as the runner draws a system, each made again from its
// copy with its types (their sprites the replay's), and frees them after.
void DrawHeldSystems(const std::vector<HeldSystem>& systems, const std::map<int, int32_t>& sprites) {
  for (const HeldSystem& held : systems) {
    std::map<int32_t, int32_t> typeOf;
    for (const auto& [recorded, type] : held.types) {
      const int32_t made = ParticleType_Create();
      CParticleType* t = ParticleType_Get(made);
      const uint64_t serial = t->serial;
      *t = type;
      t->serial = serial;
      if (type.sprite >= 0) {
        auto it = sprites.find(type.sprite);
        t->sprite = it == sprites.end() ? -1 : it->second;
      }
      typeOf[recorded] = made;
    }
    const int32_t system = ParticleSystem_Create();
    CParticleSystem* s = ParticleSystem_Get(system);
    ParticleSystem_SetAutoDraw(system, false);
    ParticleSystem_SetAutoUpdate(system, false);
    s->x = held.system.x;
    s->y = held.system.y;
    s->oldToNew = held.system.oldToNew;
    for (CParticle p : held.system.particles) {
      if (!p.alive) continue;
      p.type = typeOf[p.type];
      s->particles.push_back(p);
    }
    ParticleSystem_Draw(system);
    ParticleSystem_Destroy(system);
    for (const auto& [recorded, made] : typeOf) ParticleType_Destroy(made);
  }
}

TEST(EffectsPictureTest, BurstsHeldMidLifeOverBloodAndAScorch) {
  Scene scene;
  {
    EffectsRecorder recorder;
    scene = recorder.Record();
  }
  ASSERT_GT(scene.recording.lastFrame, 0u) << "no open floor on the ship";
  // Every burst was made and shows its effect; the splats and marks lie on open floor.
  EXPECT_EQ(scene.effects, (std::vector<int>{18, 3, 1, 13, 10, 16}));
  EXPECT_GT(scene.splats, 0);
  EXPECT_GT(scene.scorchMarks, 10);
  EXPECT_TRUE(scene.heldStill) << "a particle moved while no game time passed";
  int particles = 0;
  for (const HeldSystem& h : scene.systems) particles += LiveParticles(h.system);
  EXPECT_GT(particles, 50);
  // The splatters drew their splats and marks in the last frame.
  int blood = 0, scorch = 0;
  for (size_t i = scene.recording.lastFrame; i < scene.recording.calls.size(); ++i) {
    const auto& c = scene.recording.calls[i];
    if (c.name != "draw_sprite_ext") continue;
    blood += c.args[0] == sBloodSplat;
    scorch += c.args[0] == sTeleporterScorch;
  }
  EXPECT_EQ(blood, scene.splats);
  EXPECT_EQ(scorch, scene.scorchMarks);

  for (const HeldSystem& h : scene.systems)
    for (const auto& [index, type] : h.types)
      if (type.sprite >= 0) scene.recording.sprites.push_back(type.sprite);
  const std::vector<HeldSystem>& systems = scene.systems;
  scene.recording.afterRoom = [&systems](const std::map<int, int32_t>& sprites) { DrawHeldSystems(systems, sprites); };
  ship_picture::TurnedView view;
  view.centreX = scene.recording.centreX;
  view.centreY = scene.recording.centreY;
  view.side = kShown;
  std::vector<int> unknown;
  const std::vector<uint32_t> picture =
      ship_picture::ReplayPictureThroughView(1, scene.recording, kPicture, view, &unknown);
  if (picture.empty()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  // The generated ship's test fixture gives its cluster points and sentry decorations numbers of
  // its own, with no art.
  std::erase_if(unknown, [](int n) { return n == 920 || n == 921; });
  EXPECT_TRUE(unknown.empty()) << "a sprite with no art: " << unknown.front();
  const std::string out = WriteBuildPicture("effects_pictures", "bursts_blood_scorch", picture, kPicture, kPicture, false);
  EXPECT_FALSE(out.empty());
  // A burst or a splat out of place, a wrong colour or a system left undrawn changes far more than
  // another software renderer's rounding of a filtered edge.
  CompareGoldenPicture(TestSourcePath(__FILE__).parent_path() / "golden" / "bursts_blood_scorch.png", out, picture,
                       kPicture, kPicture, 16, kPicture * kPicture / 500);
}

// The runner's particle systems and types outlive the instances that made them: a game host starts
// and ends without any, so that no test reads another's through a number it still holds (as the
// picture once read a burst's, ended, through the number left in it).
TEST(EffectsHostParticles, AHostStartsAndLeavesWithoutParticleSystemsOrTypes) {
  const int32_t before = ParticleSystem_Create();  // left by something before the host
  int32_t system = -1, type = -1;
  {
    EffectsRecorder host;
    EXPECT_EQ(ParticleSystem_Get(before), nullptr) << "a system made before the host";
    EXPECT_EQ(ParticleSystem_Count(), 0);
    system = ParticleSystem_Create();
    type = ParticleType_Create();
    ASSERT_NE(ParticleSystem_Get(system), nullptr);
    ASSERT_TRUE(ParticleType_Exists(type));
  }
  EXPECT_EQ(ParticleSystem_Get(system), nullptr) << "a system made in the host";
  EXPECT_FALSE(ParticleType_Exists(type)) << "a type made in the host";
}

}  // namespace effects_picture_local
