// The effects of play on the people tests' hand-built ship: 100 live particle bursts of mixed
// effect types, each frame advanced by their end steps and their systems drawn to the recording
// device (goal under 1 ms a frame); one burst of each effect type created and configured, then
// freed (goal under 20 us); and a blood splatter fed by a bleeding guard (two splats a step, as
// the guard's down state adds them at most), one step of the splatter and its draw, after 10 game
// seconds and after 10 game minutes of bleeding: the second should cost no more than the first.
// The scripts run as the game calls them, on the game test host. Run it from the build folder.
#include <benchmark/benchmark.h>

#include <vector>

#include "bursts_seen.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/guards/people_fixture.h"
#include "game/script/script.h"
#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "graphics/render_core.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "particle/particle.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"

using namespace game;

namespace {

constexpr int kLiveBursts = 100;

class EffectsBench : public PeopleTest {
 public:
  EffectsBench() {
    host_.SetRoomSpeed(60);
    Global(gv::ExplosionDepth) = -46;
    Global(gv::WindowParticleDepth) = -7;
    Global(gv::BloodSplatterDepth) = -3;
  }
  void TestBody() override {}

  // A burst of the effect type at a floor point of module 0, pointing along the run; its id is kept,
  // so that no step of the benchmark walks the whole instance table.
  void Burst(int type) {
    Run(qsl_Script_CreateParticlesOnShip, {type, 128, 128, 0, ship_->id});
    bursts_.push_back(host_.LastId());
  }
  // Tops the bursts up to the count, the types taken in turn.
  void TopUp(int& next) {
    while (bursts_.size() < kLiveBursts) {
      Burst(next % 23 + 1);
      next += 1;
    }
  }
  // One frame of every burst: its end step (which ends a burst whose particles are gone), then its
  // system drawn.
  void BurstFrame() {
    std::vector<int32_t> live;
    for (int32_t id : bursts_) {
      CInstance* b = InstanceTable_Lookup(id);
      On(id, iv::Updated) = 0;
      RunEvent(b, 3, 2);
      if (!b->marked) live.push_back(id);
    }
    RemoveDoomed();
    bursts_.swap(live);
    for (int32_t id : bursts_) ParticleSystem_Draw(static_cast<int32_t>(On(id, iv::ParticleSystem).Real()));
    GraphicsFlush();
    On(oTime, iv::Step) += 1;
  }
  // The bursts taken out of the ship and destroyed, their destroy events freeing their systems,
  // types and emitters.
  void FreeBursts() {
    for (int32_t id : bursts_) {
      Run(qsl_Script_RemoveFromParentsContents, {id});
      Destroy(InstanceTable_Lookup(id));
    }
    RemoveDoomed();
    bursts_.clear();
  }
  std::vector<int32_t> bursts_;
  Value NewSplatter() { return Run(qsl_Script_CreateBloodSplatter, {160, 128, ship_->id}); }
  // A frame of a bleeding guard's splatter: two splats added, the splatter's step and its draw.
  void SplatterFrame(const Value& splatter, CInstance* in) {
    Run(qsl_Script_AddBloodSplat, {splatter, 160, 128});
    Run(qsl_Object_oBloodSplatter_Step_0, {}, in);
    Run(qsl_Object_oBloodSplatter_Draw_0, {}, in);
    DeviceCalls().clear();
  }
};

// The recording device as the drawing target for the bursts' systems.
struct Device {
  RecordingDevice device;
  bool ready = false;
  Device() {
    Video_SetDevice(&device);
    GR_D3D_SetExitHook([](int) {});
    ready = GR_D3D_Init(nullptr, 640, 480, 0);
  }
  ~Device() {
    GR_Shutdown();
    Video_SetDevice(nullptr);
  }
};

}  // namespace

static void BM_HundredBurstsSteppedAndDrawn(benchmark::State& state) {
  Device device;
  if (!device.ready) {
    state.SkipWithError("the graphics layer did not start");
    return;
  }
  EffectsBench bench;
  int next = 0;
  bench.TopUp(next);
  for (auto _ : state) {
    bench.BurstFrame();
    device.device.ClearCalls();
    state.PauseTiming();
    bench.TopUp(next);
    state.ResumeTiming();
  }
  state.counters["systems"] = ParticleSystem_Count();
  bench.FreeBursts();
}
BENCHMARK(BM_HundredBurstsSteppedAndDrawn)->Unit(benchmark::kMicrosecond);

static void BM_ConfigureOneBurst(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  EffectsBench bench;
  for (auto _ : state) {
    bench.Burst(type);
    state.PauseTiming();
    bench.FreeBursts();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ConfigureOneBurst)->DenseRange(1, 23)->Unit(benchmark::kMicrosecond);

static void BM_BleedingSplatterStep(benchmark::State& state) {
  const int seconds = static_cast<int>(state.range(0));
  EffectsBench bench;
  const Value splatter = bench.NewSplatter();
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(splatter.Int()));
  for (int i = 0; i < seconds * 60; ++i) bench.SplatterFrame(splatter, in);
  for (auto _ : state) bench.SplatterFrame(splatter, in);
  state.counters["splats"] = On(splatter, iv::BloodParticleCount).Real();
}
BENCHMARK(BM_BleedingSplatterStep)->Arg(10)->Arg(600)->Unit(benchmark::kMicrosecond);
