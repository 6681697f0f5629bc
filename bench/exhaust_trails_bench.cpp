// Exhaust trails emitting: 200 owners flying circles, each with a trail as a thruster's or a
// missile's creation gives it, and one game step of them all: each owner's call for its particle
// (the ring's type set up, the streak aimed back along the way flown, one particle burst), then
// each trail's step (its system updated, the check for a trail outliving its owner). The rings are
// full before timing starts, so the particles alive are those of a trail in steady flight. Goal
// under 0.4 ms a step. The 100-trail figure beside it shows the cost grows with the trails and no
// faster. The scripts run as the game calls them, on the game test host with the pod tests' fixture. Run it from the build
// folder, interleaved:
//   ./exhaust_trails_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "code/builtin_table.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/pod/pod_fixture.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "support/builtin_harness.h"

using namespace game;

namespace {

// The host's container holds no sprites: sVapourParticle's width is the manifest's 64.
void TrailSpriteWidth(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(r, 64); }

class TrailsBench : public PodTest {
 public:
  TrailsBench() {
    saved_ = BuiltinTable_Entry(BuiltinTable_Find("sprite_get_width"))->body;
    BuiltinTable_ReplaceBody("sprite_get_width", TrailSpriteWidth);
    host_.SetRoomSpeed(60);
    Global(gv::ParticleTrails) = 1;
    Global(gv::TimeScale) = 1;
    Global(gv::VapourTrailDepth) = 7;
  }
  // The trails' destroy events free their types and systems, so that the next run's trails find
  // the runner's tables as short as this one's did.
  ~TrailsBench() override {
    for (CInstance* trail : trails_) Run(qsl_Object_oParticleTrail_Destroy_0, {}, trail);
    BuiltinTable_ReplaceBody("sprite_get_width", saved_);
  }
  void TestBody() override {}

  // Owners in turn a thruster's (2048 pixels, a second's particles) and a missile's (512, half a
  // second), in a ring.
  void MakeOwners(int count) {
    for (int i = 0; i < count; ++i) {
      CInstance* owner = Make(oEverything, static_cast<float>(i * 300), 0);
      const bool thruster = i % 2 == 0;
      Run(qsl_Script_GiveParticleTrail, {sVapourParticle, thruster ? 2048 : 512, thruster ? 1 : 0.5}, owner);
      Run(qsl_Script_SetMyParticleTrailColour, {0xFF8040, 0x40A0FF}, owner);
      owners_.push_back(owner);
      trails_.push_back(InstanceTable_Lookup(static_cast<int32_t>(Value(On(owner->id, iv::MyTrail)).Int())));
    }
  }
  // One game step: each owner a little further round its circle, asking for its particle; then
  // each trail's step.
  void Step() {
    const double turn = step_ * 0.02;
    for (size_t i = 0; i < owners_.size(); ++i) {
      CInstance* owner = owners_[i];
      owner->x = static_cast<float>(i * 300 + 200 * std::cos(turn + i));
      owner->y = static_cast<float>(200 * std::sin(turn + i));
      Run(qsl_Script_LeaveParticleTrail, {1, 1}, owner);
    }
    for (CInstance* trail : trails_) Run(qsl_Object_oParticleTrail_Step_2, {}, trail);
    On(oTime, iv::Step) = ++step_;
  }
  double Particles() {
    double n = 0;
    for (CInstance* trail : trails_)
      n += CallBuiltin("part_particles_count", {TestValue(Value(On(trail->id, iv::ParticleSystem)).Real())}).v.real;
    return n;
  }

 private:
  BuiltinFunction saved_ = nullptr;
  std::vector<CInstance*> owners_, trails_;
  int step_ = 0;
};

void BM_ExhaustTrailsStep(benchmark::State& state) {
  TrailsBench bench;
  bench.MakeOwners(static_cast<int>(state.range(0)));
  for (int i = 0; i < 150; ++i) bench.Step();  // past the full strength and the longest life
  const double before = bench.Particles();
  if (before <= 0) {
    state.SkipWithError("the trails emitted nothing");
    return;
  }
  for (auto _ : state) bench.Step();
  state.counters["particles"] = bench.Particles();
  state.counters["particles_before"] = before;
}
BENCHMARK(BM_ExhaustTrailsStep)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
