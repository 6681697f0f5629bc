// Ships in flight: one step of the ships near a moving pod, as the runner runs it (every ship's
// step event, then every ship's end step): four traffic ships spawned by the ship spawner ahead
// of the pod and generated as the game generates them, flying to their stations by autopilot, and
// a station's building beside the pod. Goal: all the ship steps of one step under 300 us p50 and
// 1 ms p99. The traffic fixture sets up the world on the game test host, and every script runs as
// written; the pod's own step is the pod benchmark's. The stations lie far enough that no ship
// arrives during the run, and the cull range covers them all, so the scene stays the same.
// Reports the median and 99th percentile of the samples. Run it from the build folder.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_samples.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/ships/traffic_fixture.h"
#include "station_interior_fixture.h"
#include "value/random.h"

using namespace game;

namespace {

class TrafficBench : public TrafficTest {
 public:
  TrafficBench() {
    Global(gv::UniqueItemCount) = 0;
    Global(gv::RareShipmentType) = oNoone;
    Global(gv::EnemyFactionCount) = 4;
    Global(gv::PlayerFactionIndex) = 4;
    Run(PrepareStationInteriors);
    PrepareEmptyRoster(galaxy_, host_.SaveArea());
  }
  void TestBody() override {}

  // The pod at the origin flying along x; stations of the four enemy factions some 250000 away,
  // and one of the player's beside the pod with its building; four traffic ships.
  void Build() {
    Random_SetSeed(4949);
    CInstance* pod = Pod(0, 0, 20000, 0, 20000);
    On(pod->id, iv::Radius) = 1;  // as the defaults of its create event give it
    Global(gv::PlayerSensorRange) = 1e9;
    Global(gv::MaxThrustVolume) = 0.5;  // as the start script sets it
    // The camera over the pod, with the surface range its creation gives it.
    CInstance* camera = Make(oCamera, 0, 0);
    On(camera->id, iv::SurfaceRange) = 100000;
    // Two stations of each enemy faction: a station awaiting its ship is given no other.
    for (int i = 0; i < 8; ++i) Station(200000 + 10000 * i, -120000 + 30000 * i, i % 4);
    CInstance* home = Station(6000, 3000, 4);
    On(home->id, iv::OriginalFactionIndex) = On(oFactionFoundry, iv::FactionIndex);  // founded by the Foundry
    On(home->id, iv::Spin) = 2.5;
    On(home->id, iv::MyImageAngle) = 0;
    On(home->id, iv::MyBuilding) = oNoone;
    Run(qsl_Script_CreateStationBuilding, {home->id});
    CInstance* spawner = Spawner();
    for (int tries = 0, made = 0; made < 4 && tries < 40; ++tries) {
      const Value ship = Run(qsl_Script_SpawnShip, {}, spawner);
      if (ship == oNoone) continue;
      ++made;
      for (CInstance* in : Ships())
        if (in->id == ship.Real()) Finish(in);
    }
    EndFrame();
  }
  void StepShips(const std::vector<CInstance*>& ships) {
    for (CInstance* ship : ships) Run(qsl_Object_oShip_Step_0, {}, ship);
    for (CInstance* ship : ships)
      if (ship->IsLive()) Run(qsl_Object_oShip_Step_2, {}, ship);
  }
  // Run-time errors since the last look: a step that stops on one is not a whole step.
  size_t TakeErrors() {
    const size_t n = host_.Errors().Messages().size();
    host_.Errors().Clear();
    return n;
  }
  using TrafficTest::EndFrame;
  using TrafficTest::Ships;
  void CountStep() { On(time_->id, iv::Step) = On(time_->id, iv::Step) + 1; }
};

void BM_TrafficStep(benchmark::State& state) {
  TrafficBench bench;
  bench.Build();
  const std::vector<CInstance*> ships = bench.Ships();
  double traffic = 0, buildings = 0;
  for (CInstance* ship : ships) (On(ship->id, iv::Station) > 0.5 ? buildings : traffic) += 1;
  std::vector<double> samples;
  bench.TakeErrors();
  for (auto _ : state) {
    const double start = ThreadSeconds();
    bench.StepShips(ships);
    const double took = ThreadSeconds() - start;
    state.SetIterationTime(took);
    samples.push_back(took);
    state.PauseTiming();
    bench.EndFrame();
    bench.CountStep();
    state.ResumeTiming();
  }
  Percentiles(state, samples, 1e6);
  state.SetLabel("p50, p99 in us");
  state.counters["traffic"] = traffic;
  state.counters["buildings"] = buildings;
  state.counters["errors"] = static_cast<double>(bench.TakeErrors());
  state.counters["alive"] = static_cast<double>(bench.Ships().size());
  double flying = 0;
  for (CInstance* ship : ships) flying += ship->IsLive() && On(ship->id, iv::Autopilot) > 0.5;
  state.counters["flying"] = flying;  // traffic still on its way at the end
  double modules = 0;
  for (CInstance* ship : ships) modules += On(ship->id, iv::ModuleCount).Real();
  state.counters["modules"] = modules;
}
// Ten game seconds at 60 steps a second.
BENCHMARK(BM_TrafficStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
