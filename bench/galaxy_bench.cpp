// Galaxy generation end to end from a seed, on the game test host with the galaxy test's
// stand-ins for the parts of the game not built yet (the station object's list upkeep, the
// station searches, the instance commands); and one step of the galaxy controller, whose step
// event runs the sector activation, with the camera flying across a generated galaxy whose
// stations stand with their satellites and rocks: at the speed of a ship the player flies, and at
// a speed that crosses a sector every step. Only the controller's step (and the runner's update
// of its active lists after it) is timed; the counters give the worst step, the step time that
// 99.9% of steps stay under (the worst single step on a shared machine is often another program's
// time slice), how many steps ran a sector check and the mean of those.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/support/activation_flight_fixture.h"
#include "game/support/galaxy_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/instance_variables.h"

namespace {

class BenchGalaxy : public GalaxyTest {
 public:
  void TestBody() override {}
  void Make(uint32_t seed) { Generate(seed); }
  using GalaxyTest::RemoveDestroyed;
};

// Each generation first destroys the galaxy before it; the runner removes destroyed instances at
// the end of the step, so the instances of older galaxies are not left in the lists.
void BM_GenerateGalaxy(benchmark::State& state) {
  BenchGalaxy galaxy;
  uint32_t seed = 1;
  for (auto _ : state) {
    galaxy.Make(seed++);
    state.PauseTiming();
    galaxy.RemoveDestroyed();
    state.ResumeTiming();
  }
  state.SetLabel("a whole galaxy from a seed");
}
BENCHMARK(BM_GenerateGalaxy)->Unit(benchmark::kMillisecond)->Iterations(20);

class BenchFlight : public GalaxyFlightTest {
 public:
  void TestBody() override {}
  using GalaxyFlightTest::BetweenSteps;
  using GalaxyFlightTest::BuildGalaxy;
  using GalaxyFlightTest::GalaxyHeight;
  using GalaxyFlightTest::GalaxyWidth;
  using GalaxyFlightTest::Inconsistency;
  using GalaxyFlightTest::PlaceCamera;
  using GalaxyFlightTest::SectorChecks;
  using GalaxyFlightTest::SectorHeight;
  using GalaxyFlightTest::SectorWidth;
  using GalaxyFlightTest::Step;
  // Makes the next step run a sector check wherever the camera is.
  void ForceCheck() { game::On(galaxy_->id, game::iv::ForceActivateNearbyGalaxyElements) = true; }
};

// Flies the camera diagonally across the galaxy and back, (dx, dy) world units a step, timing
// each of the controller's steps.
void FlyAcross(benchmark::State& state, BenchFlight& flight, double dx, double dy) {
  using Clock = std::chrono::steady_clock;
  double gx = 0, gy = 0, sx = dx, sy = dy, checkTime = 0;
  int64_t checks = 0;
  std::vector<double> steps;
  steps.reserve(static_cast<size_t>(state.max_iterations));
  flight.Step();  // the first step after the galaxy was drawn wakes the camera's neighbourhood
  for (auto _ : state) {
    flight.BetweenSteps();
    gx += sx, gy += sy;
    if (gx > flight.GalaxyWidth() || gy > flight.GalaxyHeight()) sx = -dx, sy = -dy;
    if (gx < 0 && gy < 0) sx = dx, sy = dy;
    flight.PlaceCamera(gx, gy);
    const int64_t was = flight.SectorChecks();
    const Clock::time_point start = Clock::now();
    flight.Step();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    steps.push_back(seconds);
    if (flight.SectorChecks() > was) ++checks, checkTime += seconds;
  }
  // The flight must have left the galaxy as the activation promises.
  flight.BetweenSteps();
  flight.ForceCheck();
  flight.Step();
  if (const std::string wrong = flight.Inconsistency(); !wrong.empty()) state.SkipWithError(wrong.c_str());
  std::sort(steps.begin(), steps.end());
  state.counters["worst_us"] = steps.empty() ? 0 : steps.back() * 1e6;
  state.counters["p999_us"] = steps.empty() ? 0 : steps[steps.size() * 999 / 1000] * 1e6;
  state.counters["checks"] = static_cast<double>(checks);
  state.counters["check_mean_us"] = checks > 0 ? checkTime / static_cast<double>(checks) * 1e6 : 0;
}

// A ship the player flies tops out at ten times the game's speed limit, 300,000 world units a
// game second: 5,000 a step at 60 steps a second, here along the galaxy's diagonal.
void BM_ActivationStepShipSpeed(benchmark::State& state) {
  BenchFlight flight;
  flight.BuildGalaxy(1);
  const double angle = std::atan2(flight.GalaxyHeight(), flight.GalaxyWidth());
  FlyAcross(state, flight, 5000 * std::cos(angle), 5000 * std::sin(angle));
}
BENCHMARK(BM_ActivationStepShipSpeed)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(30000);

// The worst case: a little more than a sector on both axes every step, so every step moves the
// window and parks and wakes the stations of whole rows and columns of sectors.
void BM_ActivationStepEverySector(benchmark::State& state) {
  BenchFlight flight;
  flight.BuildGalaxy(1);
  FlyAcross(state, flight, flight.SectorWidth() * 1.01, flight.SectorHeight() * 1.01);
}
BENCHMARK(BM_ActivationStepEverySector)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(3000);

}  // namespace
