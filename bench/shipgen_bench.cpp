// Ship generation: one ship of each faction generated at once, and the longest single step of a
// ship generated over frames (the hull, structure and contents steps). Goals: under 20 ms a
// ship at once, under 8 ms the longest step. Run it from the build folder, where the test
// fixture finds the game's manifest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "game/generated/instance_variables.h"
#include "game/generated/shipgen_scripts.h"
#include "tests/game/shipgen_fixture.h"
#include "value/random.h"

namespace {

// The ship test fixture outside a test: the host, the factions and the stand-ins.
class ShipBench : public ShipgenTest {
 public:
  ShipBench() = default;
  void TestBody() override {}
  CInstance* Ship(int faction) { return NewShip(faction); }
  game::Value Step(CInstance* ship, int step) { return Run(game::qsl_Script_GenerateShipInSteps, {step}, ship); }
};

void BM_ShipAtOnce(benchmark::State& state) {
  const int faction = static_cast<int>(state.range(0));
  ShipBench bench;
  int32_t seed = 1;
  for (auto _ : state) {
    Random_SetSeed(seed++);
    CInstance* ship = bench.Ship(faction);
    bench.Step(ship, 0);
  }
}
BENCHMARK(BM_ShipAtOnce)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Each iteration generates one ship in its three steps; the time reported is the longest step.
void BM_LongestStep(benchmark::State& state) {
  const int faction = static_cast<int>(state.range(0));
  ShipBench bench;
  int32_t seed = 1;
  for (auto _ : state) {
    Random_SetSeed(seed++);
    CInstance* ship = bench.Ship(faction);
    double longest = 0;
    int step = 1;
    while (step != 4) {
      const auto start = std::chrono::steady_clock::now();
      step = static_cast<int>(bench.Step(ship, step).Int());
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      longest = std::max(longest, took.count());
    }
    state.SetIterationTime(longest);
  }
}
BENCHMARK(BM_LongestStep)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
