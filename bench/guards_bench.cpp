// Guards on patrol aboard the largest generated mission ship (Glitchers, difficulty 5, seed 2: 139
// modules), its crew cut to 30 guards, every one of them sent on patrol and walked for two seconds
// first so that they are spread along their routes. Timed: one step of the guards' game logic (each
// guard's step event, then the end step that moves it, as the frame loop runs them; goal 1.5 ms
// mean), with the mean and the 99th percentile; and the state dispatch alone (each guard's State
// read and looked up in the state table, without running the state; goal 1 us per guard). The
// player is aboard and resting (no threat to be seen), so every guard stays on patrol. Every script
// runs as the game calls it, on the game test host with the interior test's fixture. Run it from
// the build folder.
#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

#include "bench_samples.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/interior_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/guards/guards.h"
#include "game/interior/interior_fixture.h"
#include "game/script/script.h"
#include "object/instance.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

constexpr int kGuards = 30;
constexpr int kWarmUpSteps = 120;

int g_KnownStates = 0;

// Each guard's State looked up in the state table, as the step does before it runs the state.
GAME_CODE_(GuardsBenchDispatch) {
  for (With w(oEnemy); w.Next();)
    if (IsGuardStateName(Self(iv::State))) ++g_KnownStates;
  return {};
}

class GuardsBench : public InteriorTest {
 public:
  GuardsBench() {
    if (Value(instance_number(oTime)).Real() == 0) Make(oTime);
    On(oTime, iv::Step) = 0;
    ship_ = MissionShip(0, 5, 2);
    // The view over the middle of the ship at a zoom of 1, as the camera leaves it: the guards on
    // the screen animate every step, the others every tenth of a second.
    if (Value(instance_number(oMenu)).Real() == 0) {
      CInstance* menu = Make(oMenu);
      On(menu->id, iv::Mode) = "Game";
      On(menu->id, iv::GameRunning) = 1;
    }
    CInstance* camera = Value(instance_number(oCamera)).Real() == 0 ? Make(oCamera) : nullptr;
    if (camera) {
      On(camera->id, iv::CurrentZoom) = 1;
      On(camera->id, bv::x) = On(ship_->id, bv::x);
      On(camera->id, bv::y) = On(ship_->id, bv::y);
    }
    Global(gv::ScreenWidth) = 1920;
    Global(gv::ScreenHeight) = 1080;
    std::vector<Value> guards = ContentsOf(ship_, oEnemy);
    for (size_t i = 0; i < guards.size(); ++i) {
      CInstance* guard = InstanceTable_Lookup(static_cast<int32_t>(guards[i].Int()));
      if (i >= kGuards) {
        Run(qsl_Script_RemoveFromParentsContents, {guards[i]});
        Doom(guard);
        continue;
      }
      On(guards[i], iv::State) = "Patrolling";
      On(guards[i], iv::NewState) = "Patrolling";
      On(guards[i], iv::PreviousState) = "";
      guards_.push_back(guard);
    }
    const Value module = On(ship_->id, iv::ModuleList)[0];
    const Value player = PutPlayer(ship_, On(module, iv::Fore).Real(), On(module, iv::Starboard).Real());
    On(player, iv::SeenAsThreat) = 0;
    On(player, iv::State) = "Resting";
    for (int s = 0; s < kWarmUpSteps; ++s) Step();
  }
  void TestBody() override {}

  void Step() {
    for (CInstance* g : guards_) Run(qsl_Object_oEnemy_Step_0, {}, g);
    for (CInstance* g : guards_) Run(qsl_Object_oNotShips_Step_2, {}, g);
    On(oTime, iv::Step) = On(oTime, iv::Step) + 1;
  }
  void Dispatch() { Run(GuardsBenchDispatch); }
  int Guards() const { return static_cast<int>(guards_.size()); }
  int Patrolling() const {
    int n = 0;
    for (CInstance* g : guards_) n += On(g->id, iv::State) == "Patrolling" ? 1 : 0;
    return n;
  }
  double Modules() const { return On(ship_->id, iv::ModuleCount).Real(); }
  bool Clean() { return host_.Errors().Empty(); }
  std::string LastError() { return host_.Errors().Reports().empty() ? host_.Errors().Last() : host_.Errors().Reports().front(); }

 private:
  CInstance* ship_ = nullptr;
  std::vector<CInstance*> guards_;
};

void BM_GuardsPatrolStep(benchmark::State& state) {
  GuardsBench bench;
  if (!bench.Clean()) {
    state.SkipWithError(("a run-time error while setting up: " + bench.LastError()).c_str());
    return;
  }
  std::vector<double> samples;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    bench.Step();
    const double took = ThreadSeconds() - start;
    state.SetIterationTime(took);
    samples.push_back(took);
  }
  if (!samples.empty())
    state.counters["mean"] = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size()) * 1e3;
  Percentiles(state, samples, 1e3);
  state.SetLabel("mean, p50, p99 in ms");
  state.counters["guards"] = bench.Guards();
  state.counters["patrolling"] = bench.Patrolling();
  state.counters["modules"] = bench.Modules();
  if (!bench.Clean()) state.SkipWithError(("a run-time error: " + bench.LastError()).c_str());
}
BENCHMARK(BM_GuardsPatrolStep)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GuardStateDispatch(benchmark::State& state) {
  GuardsBench bench;
  std::vector<double> samples;
  for (auto _ : state) {
    g_KnownStates = 0;
    const double start = ThreadSeconds();
    bench.Dispatch();
    const double took = ThreadSeconds() - start;
    state.SetIterationTime(took);
    samples.push_back(took / bench.Guards());
  }
  Percentiles(state, samples, 1e6);
  state.SetLabel("per guard; p50, p99 in us");
  state.counters["known_states"] = g_KnownStates;
}
BENCHMARK(BM_GuardStateDispatch)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
