// A ship in space: the module lookup under a point of the ship's frame (goal under 40 ns), the
// rebuild of the contents grid of a ship of 120 modules with 30 people aboard (goal under 15 us),
// and that ship's whole step, its step and end step events (goal under 40 us). The ship is built
// by the ship test fixture on the game test host, as the ship tests build theirs; every script the
// ship's events call that the game holds runs as written. Each benchmark reports the median and
// the 99th percentile of its samples as counters. Run it from the build folder, where the fixture
// finds the manifest.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_samples.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/ships/ships_fixture.h"

using namespace game;

namespace {

constexpr int kRows = 10, kColumns = 12, kPeople = 30;
constexpr double kCell = 64;

// The ship test fixture outside a test, with a ship of kRows by kColumns plain modules, kPeople
// guards standing about it and the pod beside it, so that culling keeps it.
class ShipBench : public ShipsTest {
 public:
  ShipBench() {
    ship_ = NewShip(kRows, kColumns, kCell);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) AddModule(ship_, oStandardModule, r, c);
    On(ship_->id, iv::ContentsActive) = 1;
    Run(qsl_Script_InitialiseContentsGrid, {}, ship_);
    // The people spread over the grid, several to some cells, as guards gather.
    for (int p = 0; p < kPeople; ++p)
      Put(ship_, oEnemy, (p * 7 % (kRows * 4) + 0.5) * kCell / 4, (p * 5 % (kColumns * 4) + 0.5) * kCell / 4);
    CInstance* pod = Make(oPlayerShip, static_cast<float>(Real(ship_, bv::x)), static_cast<float>(Real(ship_, bv::y)));
    On(pod->id, iv::Parent) = pod->id;
    On(pod->id, iv::SensorRange) = 100000;
    Global(gv::PlayerShip) = pod->id;
  }
  void TestBody() override {}
  CInstance* Ship() const { return ship_; }
  // Called as the game's scripts call it, through the script wrapper rather than the test
  // host's entry, whose setting up of a call would be most of what is timed.
  Value ModuleAt(double fore, double starboard) { return game::ModuleAt(fore, starboard, ship_->id); }
  void RebuildContentsGrid() { Run(qsl_Script_UpdateContentsGrid, {}, ship_); }
  // The contents stay awake, as they do while the player is near.
  void Step() {
    On(ship_->id, iv::ContentsMustStayActive) = 1;
    RunEvent(ship_, 3, 0);
    RunEvent(ship_, 3, 2);
  }
  double ContentsCount() const { return Real(ship_, iv::ContentsCount); }

 private:
  CInstance* ship_;
};

// One sample is a batch of lookups over the whole grid and a little past its edges (the clock costs
// about as much as one lookup). The time reported is the batch's; the percentiles are per lookup.
void BM_ModuleAt(benchmark::State& state) {
  ShipBench bench;
  constexpr int kBatch = 1000;
  std::vector<double> samples;
  double found = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    for (int i = 0; i < kBatch; ++i) {
      const double fore = (i * 37 % (kRows * 8 + 2) - 1) * kCell / 8;
      const double starboard = (i * 53 % (kColumns * 8 + 2) - 1) * kCell / 8;
      found += bench.ModuleAt(fore, starboard) == oNoone ? 0 : 1;
    }
    const double took = ThreadSeconds() - start;
    state.SetIterationTime(took);
    samples.push_back(took / kBatch);
  }
  benchmark::DoNotOptimize(found);
  Percentiles(state, samples, 1e9);
  // The share of lookups that found a module: the points off the grid find none.
  state.counters["hit"] = samples.empty() ? 0 : found / (static_cast<double>(samples.size()) * kBatch);
  state.SetLabel("time per 1000 lookups; p50, p99 in ns per lookup");
}
BENCHMARK(BM_ModuleAt)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_UpdateContentsGrid(benchmark::State& state) {
  ShipBench bench;
  TimeEachIteration(state, [&] { bench.RebuildContentsGrid(); });
  state.counters["contents"] = bench.ContentsCount();
}
BENCHMARK(BM_UpdateContentsGrid)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ShipStep(benchmark::State& state) {
  ShipBench bench;
  TimeEachIteration(state, [&] { bench.Step(); });
}
BENCHMARK(BM_ShipStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
