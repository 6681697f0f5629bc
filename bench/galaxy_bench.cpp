// Galaxy generation end to end from a seed, on the game test host with the galaxy test's
// stand-ins for the parts of the game not built yet (the station object's list upkeep, the
// station searches, the instance commands); and the camera's sector window as the camera crosses
// the galaxy, the galaxy's share of one step of sector activation.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/galaxy_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/instance_variables.h"
#include "main/runner_hooks.h"

namespace {

class BenchGalaxy : public GalaxyTest {
 public:
  void TestBody() override {}
  void Make(uint32_t seed) { Generate(seed); }
  CInstance* Camera() { return camera_; }
  game::Value Check() { return OnGalaxy(game::qsl_Script_SetCameraSectorAndCheckIfChanged); }
};

void BM_GenerateGalaxy(benchmark::State& state) {
  BenchGalaxy galaxy;
  uint32_t seed = 1;
  for (auto _ : state) galaxy.Make(seed++);
  state.SetLabel("a whole galaxy from a seed");
}
BENCHMARK(BM_GenerateGalaxy)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CameraSectorWindow(benchmark::State& state) {
  BenchGalaxy galaxy;
  galaxy.Make(1);
  CInstance* camera = galaxy.Camera();
  double x = 0;
  for (auto _ : state) {
    x += 20000;  // a fast flight: a sector every fifty steps
    if (x > 2e7) x = 0;
    camera->x = static_cast<float>(x);
    benchmark::DoNotOptimize(galaxy.Check());
  }
}
BENCHMARK(BM_CameraSectorWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Runner_InstallHooks();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
