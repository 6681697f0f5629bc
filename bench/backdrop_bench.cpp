// The space backdrop of a seeded galaxy, one game step at a time: the scaling layers' steps (the
// dust and the stars with the partner copies they make and remove) with the camera drifting at
// zoom 1 and while it zooms out and back in a few per cent a step, and the nebula blobs' steps
// with every blob of the galaxy brought into the room, as the galaxy's activation does near the
// camera. Goal under 0.2 ms a step. The scripts run as the game calls them on the game test host,
// with the backdrop test's stand-in for the view. Run it from the build folder, interleaved:
//   ./backdrop_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "backdrop_fixture.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/resources.h"
#include "object/instance.h"

using namespace game;

namespace {

class BackdropBench : public BackdropFixture {
 public:
  void TestBody() override {}
  using BackdropFixture::Look;
  using BackdropFixture::StepLayers;
  using BackdropFixture::View;
  size_t LayerCount() const { return Live(oScalingBackgroundLayer).size(); }
  // Every blob of the galaxy in the room, the camera beside the first.
  std::vector<CInstance*> WakeBlobs() {
    Global(gv::Nebulae) = 1;
    Global(gv::Debug) = 0;
    std::vector<CInstance*> blobs = Kept(oBlob);
    for (CInstance* b : blobs) b->deactivated = 0;
    if (!blobs.empty()) Look(blobs[0]->x + 300, blobs[0]->y - 200, 1);
    return blobs;
  }
  void StepBlobs(const std::vector<CInstance*>& blobs) {
    for (CInstance* b : blobs) Run(qsl_Object_oBlob_Step_0, {}, b);
  }
};

// Zoom 1 through the range 0 of the argument, or swept out to 1/100 and back in.
void BM_BackdropLayersStep(benchmark::State& state) {
  const bool sweep = state.range(0) != 0;
  BackdropBench bench;
  const double factor = 0.95;
  const int half = static_cast<int>(std::ceil(std::log(0.01) / std::log(factor)));
  int k = 0;
  size_t most = 0;
  for (auto _ : state) {
    double zoom = 1;
    if (sweep) {
      const int phase = k % (2 * half);
      zoom = std::pow(factor, phase < half ? phase : 2 * half - phase);
    }
    ++k;
    bench.Look(bench.View().x + 3 / zoom, bench.View().y - 2 / zoom, zoom);
    bench.StepLayers();
    state.PauseTiming();
    most = std::max(most, bench.LayerCount());
    state.ResumeTiming();
  }
  state.counters["most_layers"] = static_cast<double>(most);
}
BENCHMARK(BM_BackdropLayersStep)->ArgName("sweep")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_NebulaBlobsStep(benchmark::State& state) {
  BackdropBench bench;
  const std::vector<CInstance*> blobs = bench.WakeBlobs();
  if (blobs.empty()) {
    state.SkipWithError("the galaxy has no blobs");
    return;
  }
  int k = 0;
  for (auto _ : state) {
    bench.Look(bench.View().x + 5, bench.View().y + 3 * std::sin(++k * 0.01), 1);
    bench.StepBlobs(blobs);
  }
  int shown = 0;
  for (CInstance* b : blobs) shown += b->visible ? 1 : 0;
  state.counters["blobs"] = static_cast<double>(blobs.size());
  state.counters["shown"] = shown;
}
BENCHMARK(BM_NebulaBlobsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
