// Particle update and drawing for 10,000 and 50,000 particles; the counter ns_per_particle is
// the cost of one particle in one step (goal for the update: under 30 ns). The update runs for a
// type that turns, slows, grows, changes colour and alpha and falls, for the same type with both
// wiggles as well, and for one that flies straight and fades. Drawing goes to the recording
// device, so it measures the quads the runner writes into the batch, not a GPU.
#include <benchmark/benchmark.h>

#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "graphics/render_core.h"
#include "particle/particle.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"
#include "value/random.h"

namespace {

// A system of n particles of a type that uses the per-step properties (the wiggles too, when
// asked) but lives for longer than the run, so the count stays n.
int32_t MakeSystem(int n, bool wiggles = false) {
  Particles_Init();
  Random_SetSeed(7);
  const int32_t t = ParticleType_Create();
  ParticleType_SetShape(t, 7);
  ParticleType_SetLife(t, 1 << 30, 1 << 30);
  ParticleType_SetSpeed(t, 1, 3, -0.0001f, wiggles ? 0.5f : 0);
  ParticleType_SetDirection(t, 0, 360, 0.5f, wiggles ? 15 : 0);
  ParticleType_SetGravity(t, 0.01f, 270);
  ParticleType_SetSize(t, 0.2f, 0.5f, 0.0001f, 0);
  ParticleType_SetOrientation(t, 0, 360, 1, 0, false);
  ParticleType_SetColour2(t, 0xFFFFFF, 0x0000FF);
  ParticleType_SetAlpha2(t, 1, 0);
  const int32_t ps = ParticleSystem_Create();
  ParticleSystem_CreateParticles(ps, 320, 240, t, n);
  return ps;
}

// A system of n particles that fly straight out and fade, as the explosions of the built-in
// effects do: speed and size change, the direction holds, no gravity.
int32_t MakeStraightSystem(int n) {
  Particles_Init();
  Random_SetSeed(7);
  const int32_t t = ParticleType_Create();
  ParticleType_SetShape(t, 10);
  ParticleType_SetLife(t, 1 << 30, 1 << 30);
  ParticleType_SetSpeed(t, 1, 3, -0.0001f, 0);
  ParticleType_SetDirection(t, 0, 360, 0, 0);
  ParticleType_SetSize(t, 0.2f, 0.5f, 0.0001f, 0);
  ParticleType_SetOrientation(t, 0, 360, 0, 0, false);
  ParticleType_SetAlpha2(t, 0.6f, 0);
  const int32_t ps = ParticleSystem_Create();
  ParticleSystem_CreateParticles(ps, 320, 240, t, n);
  return ps;
}

void PerParticle(benchmark::State& state, int n) {
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_particle"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

static void BM_ParticleUpdate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int32_t ps = MakeSystem(n);
  for (auto _ : state) ParticleSystem_Update(ps);
  if (ParticleSystem_ParticleCount(ps) != n) state.SkipWithError("particles died during the run");
  PerParticle(state, n);
  Particles_Shutdown();
}
BENCHMARK(BM_ParticleUpdate)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

static void BM_ParticleUpdateWiggling(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int32_t ps = MakeSystem(n, true);
  for (auto _ : state) ParticleSystem_Update(ps);
  if (ParticleSystem_ParticleCount(ps) != n) state.SkipWithError("particles died during the run");
  PerParticle(state, n);
  Particles_Shutdown();
}
BENCHMARK(BM_ParticleUpdateWiggling)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

static void BM_ParticleUpdateStraight(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int32_t ps = MakeStraightSystem(n);
  for (auto _ : state) ParticleSystem_Update(ps);
  if (ParticleSystem_ParticleCount(ps) != n) state.SkipWithError("particles died during the run");
  PerParticle(state, n);
  Particles_Shutdown();
}
BENCHMARK(BM_ParticleUpdateStraight)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

static void BM_ParticleDraw(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RecordingDevice device;
  Video_SetDevice(&device);
  GR_D3D_SetExitHook([](int) {});
  if (!GR_D3D_Init(nullptr, 640, 480, 0)) {
    state.SkipWithError("the graphics layer did not start");
    return;
  }
  const int32_t ps = MakeSystem(n);
  for (auto _ : state) {
    ParticleSystem_Draw(ps);
    GraphicsFlush();
    device.ClearCalls();
  }
  PerParticle(state, n);
  Particles_Shutdown();
  GR_Shutdown();
  Video_SetDevice(nullptr);
}
BENCHMARK(BM_ParticleDraw)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
