// Guards chasing the player aboard a generated ship, the largest of four of level 5 (the level of
// the most segments): 30 guards in the Chasing state, each having recognised the player and
// perceiving him, so that every one plans a route to him in the step (the chase plans anew on
// every call beyond reach). One step of all of them as their step event runs it (sight, the state
// dispatch and the Chasing state: recognition, the chase's route and first move, the alarm and
// slow-motion requests), goal under 4 ms mean; and the same step's parts alone: the 30 routes, the
// 30 sight lines through the grid (a line stops at its first blocked sample), and the 30 look-ups
// of the state by its name. Each reports the mean, median and 99th percentile of its samples and
// the work done (guards, routes found, lines clear, the size of the ship's module grid). The
// guards are put back where they started, in the same state, before each sample, outside the
// time. Run it from the build folder.
//
// The guards perceive the player by the benchmark's premise: the sight test runs as the game runs
// it, and the guard's sight flag is then set, as if each stood where it sees him.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "bench_samples.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/guards/guards.h"
#include "game/shipgen/contents_generated.h"
#include "object/instance_id_map.h"
#include "value/random.h"

using namespace game;

namespace {

constexpr int kGuards = 30;

// The chasing guards, by id.
std::vector<Value> g_Chasers;

GAME_CODE_(ChaseBenchStep) {
  for (const Value& id : g_Chasers)
    for (With w(id); w.Next();) {
      EnemyCanSeePlayer();
      Self(iv::SeeingPlayerThisStep) = 1;
      RunGuardState(Self(iv::State));
      UpdateState();
      ResetStateMachineSignals();
      ResetDamageSignal();
    }
  return {};
}

GAME_CODE_(ChaseBenchRoutes) {
  Value player = Global(gv::Player);
  Value found = 0;
  for (const Value& id : g_Chasers)
    for (With w(id); w.Next();) found += SetPathToShipwisePoint(On(player, iv::Fore), On(player, iv::Starboard));
  return found;
}

GAME_CODE_(ChaseBenchLines) {
  Value player = Global(gv::Player);
  Value clear = 0;
  for (const Value& id : g_Chasers)
    for (With w(id); w.Next();)
      clear += ClearLineBetweenShipWisePointsWithStep(Self(iv::Fore), Self(iv::Starboard), On(player, iv::Fore),
                                                      On(player, iv::Starboard), Self(iv::Parent), 2);
  return clear;
}

GAME_CODE_(ChaseBenchDispatch) {
  Value known = 0;
  for (const Value& id : g_Chasers)
    for (With w(id); w.Next();) known += IsGuardStateName(Self(iv::State)) ? 1 : 0;
  return known;
}

class ChaseBench : public ContentsGeneratedTest {
 public:
  ChaseBench() {
    if (Value(instance_number(oTime)).Real() == 0) Make(oTime);
    On(oTime, iv::Step) = 0;
    On(oTime, iv::SlowMoScale) = 0.3;
    On(oTime, iv::EnemyTargetPriority) = 0;
    Global(gv::GodMode) = 0;
    Global(gv::GhostMode) = 0;
    Global(gv::Player) = oNoone;
    // The largest of a few ships of level 5, whose ships have the most segments.
    // Each ship made is thrown away with everything made after it, so the largest is made again.
    double area = 0;
    int32_t best = 1;
    for (int32_t seed = 1; seed <= 4; ++seed) {
      CInstance* ship = MissionShip(seed % 4, 5, seed);
      const double a = (On(ship->id, iv::ModulesLong) * On(ship->id, iv::ModulesWide)).Real();
      if (a > area) {
        area = a;
        best = seed;
      }
      DiscardShip(ship);
    }
    ship_ = MissionShip(best % 4, 5, best);
    Random_SetSeed(11);
    double fore, starboard;
    FreePoint(&fore, &starboard);
    player_ = Make(oPlayer);
    Value p = player_->id;
    Aboard(player_, fore, starboard);
    On(p, iv::State) = "Free";
    On(p, iv::NewState) = "Free";
    On(p, iv::SeenAsThreat) = 1;
    On(p, iv::Radius) = 10;
    On(p, iv::StealthArcState) = 0;
    On(p, iv::ForeSpeed) = 0;
    On(p, iv::StarboardSpeed) = 0;
    On(p, iv::LegAngle) = 0;
    On(p, iv::MySaviour) = oNoone;
    Global(gv::Player) = p;
    for (Value g : ContentsOf(ship_, oEnemy)) guards_.push_back(InstanceTable_Lookup(g.Int()));
    while (static_cast<int>(guards_.size()) < kGuards) {
      CInstance* guard = Spawn(oEnemy);
      FreePoint(&fore, &starboard);
      Aboard(guard, fore, starboard);
      guards_.push_back(guard);
    }
    // Only as many as the bench asks for chase; any others stay at their posts, unstepped.
    if (static_cast<int>(guards_.size()) > kGuards) guards_.resize(kGuards);
    g_Chasers.clear();
    for (CInstance* g : guards_) g_Chasers.push_back(g->id);
    for (CInstance* g : guards_) start_.push_back({On(g->id, iv::Fore).Real(), On(g->id, iv::Starboard).Real()});
    modules_ = area;
  }
  void TestBody() override {}

  // Each guard back at its start, chasing, having recognised the player, without a route.
  void Reset() {
    for (size_t i = 0; i < guards_.size(); ++i) {
      Value id = guards_[i]->id;
      On(id, iv::Fore) = start_[i].first;
      On(id, iv::Starboard) = start_[i].second;
      On(id, bv::x) = On(ship_->id, iv::AnchorX).Real() + start_[i].first;
      On(id, bv::y) = On(ship_->id, iv::AnchorY).Real() + start_[i].second;
      for (InstanceSlot s : {iv::State, iv::NewState, iv::PreviousState}) On(id, s) = "Chasing";
      Run(qsl_Script_EndRoute, {}, guards_[i]);
      On(id, iv::SecondsUntilReaction) = 0;
      On(id, iv::Witness) = 1;
      On(id, iv::SecondsUntilMeleeAttackReady) = 0;
      On(id, iv::ForeSpeed) = 0;
      On(id, iv::StarboardSpeed) = 0;
    }
    On(oTime, iv::CurrentTimeScalePriority) = -1;
  }
  int Chasing() const {
    int n = 0;
    for (CInstance* g : guards_) n += On(g->id, iv::State).Text() == "Chasing" ? 1 : 0;
    return n;
  }
  int WithRoute() const {
    int n = 0;
    for (CInstance* g : guards_) n += Value(path_exists(Value(On(g->id, iv::MyPath)))).Real() > 0.5 ? 1 : 0;
    return n;
  }
  Value Call(ScriptFunction f) { return Run(f); }
  double modules_ = 0;

 private:
  void FreePoint(double* fore, double* starboard) {
    const double length = (On(ship_->id, iv::ModulesLong) * On(ship_->id, iv::ModuleLength)).Real();
    const double width = (On(ship_->id, iv::ModulesWide) * On(ship_->id, iv::ModuleWidth)).Real();
    do {
      *fore = Random_Real(length);
      *starboard = Random_Real(width);
    } while (Run(qsl_Script_CollisionAtShipwisePoint, {*fore, *starboard, ship_->id}).Real() > 0.5 ||
             Run(qsl_Script_ModuleAt, {*fore, *starboard, ship_->id}).Real() == oNoone);
  }
  void Aboard(CInstance* in, double fore, double starboard) {
    On(in->id, iv::Parent) = ship_->id;
    On(in->id, iv::Fore) = fore;
    On(in->id, iv::Starboard) = starboard;
    On(in->id, bv::x) = On(ship_->id, iv::AnchorX).Real() + fore;
    On(in->id, bv::y) = On(ship_->id, iv::AnchorY).Real() + starboard;
    Run(qsl_Script_AddToParentsContents, {in->id});
  }
  CInstance* ship_ = nullptr;
  CInstance* player_ = nullptr;
  std::vector<CInstance*> guards_;
  std::vector<std::pair<double, double>> start_;
};

// Times `work` after a reset in each iteration; reports mean, p50 and p99 in microseconds.
template <class Work>
void Sampled(benchmark::State& state, ChaseBench& bench, Work&& work) {
  std::vector<double> samples;
  for (auto _ : state) {
    bench.Reset();
    const double start = ThreadSeconds();
    work();
    const double took = ThreadSeconds() - start;
    state.SetIterationTime(took);
    samples.push_back(took);
  }
  if (!samples.empty())
    state.counters["mean"] = std::accumulate(samples.begin(), samples.end(), 0.0) / samples.size() * 1e6;
  Percentiles(state, samples, 1e6);
  state.SetLabel("mean, p50, p99 in us");
  state.counters["guards"] = kGuards;
  state.counters["grid_modules"] = bench.modules_;
}

void BM_ChaseStep(benchmark::State& state) {
  ChaseBench bench;
  Sampled(state, bench, [&] { bench.Call(ChaseBenchStep); });
  state.counters["chasing"] = bench.Chasing();
  state.counters["routes"] = bench.WithRoute();
}
BENCHMARK(BM_ChaseStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ChaseRoutes(benchmark::State& state) {
  ChaseBench bench;
  double found = 0;
  Sampled(state, bench, [&] { found = bench.Call(ChaseBenchRoutes).Real(); });
  state.counters["found"] = found;
}
BENCHMARK(BM_ChaseRoutes)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ChaseLines(benchmark::State& state) {
  ChaseBench bench;
  double clear = 0;
  Sampled(state, bench, [&] { clear = bench.Call(ChaseBenchLines).Real(); });
  state.counters["clear"] = clear;
}
BENCHMARK(BM_ChaseLines)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ChaseDispatch(benchmark::State& state) {
  ChaseBench bench;
  double known = 0;
  Sampled(state, bench, [&] { known = bench.Call(ChaseBenchDispatch).Real(); });
  state.counters["known"] = known;
}
BENCHMARK(BM_ChaseDispatch)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
