// The galaxy's file on the game test host with the galaxy test's stand-ins: a seeded galaxy of the
// usual size saved to "Galaxy.txt" (goal: under 10 ms) and loaded back from it, every station,
// route and blob made again (goal: under 30 ms). Times are the thread's processor time, each
// iteration on its own, with the median and 99th percentile as counters.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_samples.h"
#include "game/generated/save_scripts.h"
#include "game/support/galaxy_save_fixture.h"
#include "main/runner_hooks.h"

namespace {

class BenchSave : public GalaxySaveTest {
 public:
  void TestBody() override {}
  void Make(uint32_t seed) { Generate(seed); }
  void Save() { OnGalaxy(game::qsl_Script_SaveGalaxy); }
  bool LoadSlot() { return Load("Galaxy 1\\") == 1; }
  size_t FileSize() { return Saved().size(); }
  using GalaxyTest::RemoveDestroyed;
  using GalaxyTest::StationList;
};

void BM_SaveGalaxy(benchmark::State& state) {
  BenchSave galaxy;
  galaxy.Make(1);
  TimeEachIteration(state, [&] { galaxy.Save(); });
  state.counters["stations"] = static_cast<double>(galaxy.StationList().size());
  state.counters["file_kB"] = static_cast<double>(galaxy.FileSize()) / 1024.0;
}
BENCHMARK(BM_SaveGalaxy)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(50);

// Loading tears the galaxy before it down first; the runner removes destroyed instances at the
// end of the step, which is done here between the timed loads.
void BM_LoadGalaxy(benchmark::State& state) {
  BenchSave galaxy;
  galaxy.Make(1);
  std::vector<double> samples;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    const bool loaded = galaxy.LoadSlot();
    const double took = ThreadSeconds() - start;
    state.SetIterationTime(took);
    samples.push_back(took);
    if (!loaded) {
      state.SkipWithError("the saved galaxy did not load");
      break;
    }
    state.PauseTiming();
    galaxy.RemoveDestroyed();
    state.ResumeTiming();
  }
  Percentiles(state, samples, 1e6);
  state.SetLabel("p50, p99 in us");
  state.counters["stations"] = static_cast<double>(galaxy.StationList().size());
}
BENCHMARK(BM_LoadGalaxy)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
  Runner_InstallHooks();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
