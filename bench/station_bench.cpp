// Every station of a generated galaxy stepping, on the game test host with the galaxy test's
// stand-ins: the stations' first two steps make their exteriors, heat radii and turrets, then each
// iteration runs one frame's step event of every station (the sensor checks staggered by the
// stations' quarter-second phases, the frame counter moving on between frames, and the end of each
// step's list upkeep done between frames, outside the time). The p50 and p99
// of a whole frame's station steps are reported, and the mean per station; a second run does the
// same with the debug controller and the log to disk on, as the game starts by default.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_samples.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/support/galaxy_fixture.h"
#include "main/frame_loop.h"
#include "object/instance_id_map.h"

namespace {

class BenchStations : public GalaxyTest {
 public:
  void TestBody() override {}
  // `logging`: with the debug controller the game start makes first and the log to disk on, as
  // the game runs by default, so every debug line's channel is looked up in the white-list.
  void Build(uint32_t seed, bool logging = false) {
    Generate(seed);
    if (logging) WatchLog();
    time_ = GameTest::Make(game::oTime);
    game::On(time_->id, game::iv::Step) = 0;
    for (int32_t id : StationList()) stations_.push_back(InstanceTable_Lookup(id));
    // The camera far from every station, as while the player crosses the empty space between.
    camera_->x = -1e7f;
    camera_->y = -1e7f;
    Frame();
    Frame();
    EndStep();
  }
  // As the runner does at the end of every step: what was activated during it (the galaxy's
  // making activates every station and route) goes back into its object's lists. A list never
  // emptied makes every existence query and with-loop over an object look through all of it.
  void EndStep() { UpdateActiveLists(); }
  void Frame() {
    for (CInstance* s : stations_) Run(game::qsl_Object_oStation_Step_0, {}, s);
    game::On(time_->id, game::iv::Step) = game::On(time_->id, game::iv::Step) + 1;
  }
  size_t Count() const { return stations_.size(); }

 private:
  CInstance* time_ = nullptr;
  std::vector<CInstance*> stations_;
};

void AllStationsStep(benchmark::State& state, bool logging) {
  BenchStations galaxy;
  galaxy.Build(7, logging);
  std::vector<double> samples;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    galaxy.Frame();
    const double took = ThreadSeconds() - start;
    state.SetIterationTime(took);
    samples.push_back(took);
    galaxy.EndStep();
  }
  double total = 0;
  for (double s : samples) total += s;
  state.counters["stations"] = static_cast<double>(galaxy.Count());
  state.counters["us_per_station"] = samples.empty() ? 0 : total / samples.size() / galaxy.Count() * 1e6;
  Percentiles(state, samples, 1e3);
  state.SetLabel(logging ? "the same with the debug log on; p50, p99 in ms"
                         : "one frame of every station's step; p50, p99 in ms (goal 0.2)");
}
void BM_AllStationsStep(benchmark::State& state) { AllStationsStep(state, false); }
void BM_AllStationsStepLogging(benchmark::State& state) { AllStationsStep(state, true); }
BENCHMARK(BM_AllStationsStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_AllStationsStepLogging)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
