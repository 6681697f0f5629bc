// The pod beside a large ship: a hand-built ship of 14 by 9 modules (126, each 192 pixels with its
// mask filling the cell) and the piloted pod coasting 60 pixels off its fore face, inside the
// ship's radius, so that every collision check searches the ship's modules. Timed: the collision
// check alone; a whole flying step (step and end step) with the hull test running (goal under
// 40 us p50); the flying step in which the station and ship scans are both due (goal under 120 us
// p99); and the first again with the player's option of logging to disk on. Each benchmark
// reports the median and 99th percentile of its samples. The pod's test fixture sets up the world
// on the game test host (the log file's white-list and logging put back as the game starts them);
// every script runs as the game calls it.
// Run it from the build folder.
// The hull search reads the ship's frame once for all its modules, and the pod's step, end step and
// drawing make a debug line only when DebugLogWanted says its channel is read; its host finds an
// object's parent and handlers at once, as the runner's tables do.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_samples.h"
#include "game/controls/controls_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/pod/pod_fixture.h"
#include "object/instance.h"

using namespace game;

namespace {

constexpr int kRows = 14, kColumns = 9;

// The shipped bindings are read from the manifest once, at start-up, while the working folder is
// still the build folder (the test host later works in its own save area).
const std::string g_ShippedControls = ControlsTest::ShippedDefaultsText();
constexpr double kCell = 192, kMaskSize = 64;

class PodBench : public PodTest {
 public:
  PodBench() {
    ship_ = Make(oShip, 0, 0);
    Value id = ship_->id;
    On(id, iv::Generated) = 1;
    On(id, iv::Radius) = 3000;
    On(id, iv::xSpeed) = 0;
    On(id, iv::ySpeed) = 0;
    On(id, iv::MyImageAngle) = 0;
    On(id, iv::AverageFore) = 0;
    On(id, iv::AverageStarboard) = 0;
    Run(qsl_Script_UpdateAnchor, {}, ship_);
    On(id, iv::ModuleLength) = kCell;
    On(id, iv::ModuleWidth) = kCell;
    On(id, iv::ModulesLong) = kRows;
    On(id, iv::ModulesWide) = kColumns;
    On(id, iv::ModuleCount) = 0;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        const double fore = (r + 0.5) * kCell, starboard = (c + 0.5) * kCell;
        CInstance* module = Make(oStandardModule, static_cast<float>(fore), static_cast<float>(starboard));
        Value m = module->id;
        On(m, bv::sprite_index) = sModuleBackground;
        On(m, bv::image_xscale) = kCell / kMaskSize;
        On(m, bv::image_yscale) = kCell / kMaskSize;
        On(m, iv::Parent) = id;
        On(m, iv::Fore) = fore;
        On(m, iv::Starboard) = starboard;
        const Value count = On(id, iv::ModuleCount);
        On(id, iv::ModuleList)[count] = m;
        On(id, iv::ModuleCount) = count + 1;
        On(id, iv::ModuleGrid)(r, c) = m;
      }
    pod_ = NewPod(kRows * kCell + 60 + 112, kColumns * kCell / 2);
    Global(gv::PlayerShip) = pod_->id;
    Pilot(pod_);
    PodStep(pod_, 2);
    // The log file's white-list the game starts with: the fixture adds channels its tests read,
    // which would have the step write lines to the log file that the game never writes. Then
    // logging to disk as the game start leaves it: off until the options turn it on, which a
    // benchmark asks for by name.
    Run(qsl_Script_LogFileInitialise);
    Global(gv::LogToDisk) = false;
  }
  void TestBody() override {}
  // Back to its place, coasting along the face.
  void Reset() {
    Value id = pod_->id;
    On(id, bv::x) = kRows * kCell + 60 + 112;
    On(id, bv::y) = kColumns * kCell / 2;
    On(id, iv::xReal) = On(id, bv::x);
    On(id, iv::yReal) = On(id, bv::y);
    On(id, iv::xSpeed) = 0;
    On(id, iv::ySpeed) = 1;
    On(id, iv::CollidingWithShipAfterUndocking) = 0;
    On(id, iv::Leaving) = 0;
  }
  void Collide() { Run(qsl_Script_PlayerShipCanCollideWithShips, {}, pod_); }
  void Step() { PodStep(pod_); }
  // The step number at which both scans of the pod are due, and one at which neither is.
  void SetStep(bool scansDue) {
    for (int s = 0; s < 60; ++s) {
      On(oTime, iv::Step) = s;
      const bool station = Run(qsl_Script_RealSecondsHavePassedWithOffset, {0.1, pod_->id}, pod_).Real() > 0.5;
      const bool ship = Run(qsl_Script_RealSecondsHavePassedWithOffset, {1.0 / 6, pod_->id}, pod_).Real() > 0.5;
      if (scansDue ? (station && ship) : (!station && !ship)) return;
    }
  }
  CInstance* ship_ = nullptr;
  CInstance* pod_ = nullptr;
};

void BM_PodCollisionCheck(benchmark::State& state) {
  PodBench bench;
  TimeEachIteration(state, [&] {
    bench.Reset();
    bench.Collide();
  });
}
BENCHMARK(BM_PodCollisionCheck)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PodFlyingStep(benchmark::State& state) {
  PodBench bench;
  const bool scansDue = state.range(0) != 0;
  // The player's option of logging to disk: every debug line's channel is then looked up in the
  // white-list.
  const bool logToDisk = state.range(1) != 0;
  if (logToDisk) Global(gv::LogToDisk) = true;
  std::vector<double> samples;
  for (auto _ : state) {
    bench.Reset();
    bench.SetStep(scansDue);
    const double start = ThreadSeconds();
    bench.Step();
    const double took = ThreadSeconds() - start;
    state.SetIterationTime(took);
    samples.push_back(took);
  }
  Percentiles(state, samples, 1e6);
  state.SetLabel(std::string(scansDue ? "scans due" : "no scan") + (logToDisk ? ", logging to disk" : "") +
                 "; p50, p99 in us");
}
BENCHMARK(BM_PodFlyingStep)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
