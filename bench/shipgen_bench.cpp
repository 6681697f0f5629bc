// Ship generation: one ship of each faction generated at once, and the longest single step of a
// ship generated over frames (the hull, structure and contents steps, one a frame). Goals: under
// 20 ms a ship at once, under 8 ms the longest step. Every pass the game holds runs as written;
// only the neighbouring scripts still to be written are answered by the ship test fixture. Each
// ship starts a frame of its own and is thrown away, untimed, before the next, as the spawner's
// ships come one at a time. Run it from the build folder, where the fixture finds the manifest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>

#include "game/generated/instance_variables.h"
#include "game/generated/shipgen_scripts.h"
#include "tests/game/support/shipgen_fixture.h"
#include "value/random.h"

namespace {

// The thread's processor time: on a machine that others share, waiting for the processor is not
// counted as generation time.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The ship test fixture outside a test: the host, the factions and the answers for the scripts
// still to be written.
class ShipBench : public ShipgenTest {
 public:
  ShipBench() = default;
  void TestBody() override {}
  using ShipgenTest::EndFrame;
  // A new ship of the faction, laid out from the seed, at the start of a frame. The record of the
  // calls of scripts still to be written, which tests read, starts afresh rather than grow.
  CInstance* Ship(int faction, int32_t seed) {
    EndFrame();
    ForgetCalls();
    Random_SetSeed(seed);
    return NewShip(faction);
  }
  // Runs one generation step; the processor time it took in seconds, and the next step in `next`.
  double TimedStep(CInstance* ship, int step, int* next) {
    const double start = ThreadSeconds();
    *next = static_cast<int>(Run(game::qsl_Script_GenerateShipInSteps, {step}, ship).Int());
    return ThreadSeconds() - start;
  }
  double Modules(CInstance* ship) const { return Get(ship, game::iv::ModuleCount).Real(); }
  void Discard(CInstance* ship) { DiscardShip(ship); }
};

// The seeds cycle so that a long run measures many different ships of the faction.
constexpr int32_t kSeeds = 64;

// The counters give the mean module count and the slowest ship.
void BM_ShipAtOnce(benchmark::State& state) {
  const int faction = static_cast<int>(state.range(0));
  ShipBench bench;
  int32_t seed = 0;
  double modules = 0, ships = 0, worst = 0;
  for (auto _ : state) {
    CInstance* ship = bench.Ship(faction, 1 + seed++ % kSeeds);
    int next = 0;
    const double took = bench.TimedStep(ship, 0, &next);
    state.SetIterationTime(took);
    worst = std::max(worst, took);
    modules += bench.Modules(ship);
    ships += 1;
    bench.Discard(ship);
  }
  state.counters["modules"] = ships > 0 ? modules / ships : 0;
  state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_ShipAtOnce)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Each iteration generates one ship in its three steps, a frame apart; the time reported is the
// longest step. The counters give the mean time of each step and the longest step of any ship.
void BM_LongestStep(benchmark::State& state) {
  const int faction = static_cast<int>(state.range(0));
  ShipBench bench;
  int32_t seed = 0;
  double stepTotal[4] = {0, 0, 0, 0}, ships = 0, worst = 0;
  for (auto _ : state) {
    CInstance* ship = bench.Ship(faction, 1 + seed++ % kSeeds);
    double longest = 0;
    int step = 1;
    while (step >= 1 && step <= 3) {
      int next = 4;
      const double took = bench.TimedStep(ship, step, &next);
      stepTotal[step] += took;
      longest = std::max(longest, took);
      bench.EndFrame();
      step = next;
    }
    state.SetIterationTime(longest);
    worst = std::max(worst, longest);
    ships += 1;
    bench.Discard(ship);
  }
  for (int s = 1; s <= 3; ++s)
    state.counters["step" + std::to_string(s) + "_ms"] = ships > 0 ? stepTotal[s] / ships * 1000 : 0;
  state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_LongestStep)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
