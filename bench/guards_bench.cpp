// Guards on patrol aboard the largest generated mission ship (Glitchers, difficulty 5, seed 2: 139
// modules), its crew cut to 30 guards, every one of them sent on patrol and walked for two seconds
// first so that they are spread along their routes. Timed: one step of the guards' game logic (each
// guard's step event, then the end step that moves it, as the frame loop runs them; goal 1.5 ms
// mean), with the mean and the 99th percentile; and the state dispatch alone (each guard's State
// read and looked up in the state table, without running the state; goal 1 us per guard). The
// player is aboard and resting (no threat to be seen), so every guard stays on patrol. Every script
// runs as the game calls it, on the game test host with the interior test's fixture. Run it from
// the build folder.
//
// The same step with the stealth shield on (same goal, 1.5 ms mean): the player walks free and is
// seen as a threat, holding a stealth shield that stays on, at the end of the longest route a guard
// walks and facing that guard, so that the guards coming his way ask the shield before the line of
// sight; the timed step is the shield's own step, its
// signal latched as the player's step latches it, and the guards' step; how many guards had him in
// their cones each step, and how many of them the shield hid, is counted outside the time. And the
// sight test alone, per guard, with each of the 30 guards moved near the player and turned to face
// him, with the shield off and on.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "bench_samples.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/interior_scripts.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/guards/guards.h"
#include "game/interior/interior_fixture.h"
#include "game/script/script.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "value/random.h"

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
    On(player, bv::x) = On(ship_->id, iv::AnchorX).Real() + On(module, iv::Fore).Real();
    On(player, bv::y) = On(ship_->id, iv::AnchorY).Real() + On(module, iv::Starboard).Real();
    player_ = player;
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
  // The player up and about with a stealth shield in his hands, switched on for longer than any run,
  // standing at the end of the route of the guard with the longest one, facing that guard as it
  // walks towards him, so that guards coming his way have him in their cones.
  void StealthShieldOn() {
    double bestFore = On(player_, iv::Fore).Real(), bestStarboard = On(player_, iv::Starboard).Real();
    double longest = 0, facing = 0;
    for (CInstance* g : guards_) {
      const Value path = On(g->id, iv::MyPath);
      if (!(path_exists(path).Real() > 0.5)) continue;
      const double length = path_get_length(path).Real();
      if (length <= longest) continue;
      const Value last = path_get_number(path) - 1;
      const double f = path_get_point_x(path, last).Real(), st = path_get_point_y(path, last).Real();
      if (Run(qsl_Script_CollisionAtShipwisePoint, {f, st, ship_->id}).Real() > 0.5) continue;
      longest = length;
      bestFore = f;
      bestStarboard = st;
      // The ship lies unturned: its frame's directions are the room's.
      facing = std::atan2(-(On(g->id, iv::Starboard).Real() - st), On(g->id, iv::Fore).Real() - f) * 180 / M_PI;
    }
    routeLength_ = longest;
    On(player_, iv::Fore) = bestFore;
    On(player_, iv::Starboard) = bestStarboard;
    On(player_, bv::x) = On(ship_->id, iv::AnchorX).Real() + bestFore;
    On(player_, bv::y) = On(ship_->id, iv::AnchorY).Real() + bestStarboard;
    On(player_, iv::ForeSpeed) = 0;
    On(player_, iv::StarboardSpeed) = 0;
    On(player_, iv::State) = "Free";
    On(player_, iv::NewState) = "Free";
    On(player_, iv::SeenAsThreat) = 1;
    On(player_, iv::Radius) = 10;
    On(player_, bv::image_angle) = facing;
    Global(gv::LootDepth) = -5;
    Global(gv::FloatingObjectsDepth) = -30;
    shield_ = Spawn(oStealthShield);
    On(shield_->id, iv::Generated) = 1;
    On(shield_->id, iv::Owner) = player_;
    On(shield_->id, iv::Carried) = 1;
    On(shield_->id, iv::Duration) = 1e9;
    On(shield_->id, iv::SecondsOn) = 0;
  }
  void StealthShieldOff() {
    On(shield_->id, iv::SecondsOn) = -1;
    On(player_, iv::StealthArcState) = 0;
  }
  // The shield's step (the shared item step its event_inherited runs, then its own), its signal
  // latched as the player's step latches it, then the guards' step.
  void StepWithShield() {
    Run(qsl_Object_oInventoryItems_Step_0, {}, shield_);
    Run(qsl_Object_oStealthShield_Step_0, {}, shield_);
    On(player_, iv::StealthArcState) = On(player_, iv::StealthArcSignal);
    On(player_, iv::StealthArcSignal) = 0;
    Step();
  }
  // Each guard moved to free floor within 450 pixels of the player and turned to face him, as one
  // that has him in its cone; the same draws every run.
  void FaceThePlayer() {
    Random_SetSeed(7);
    for (CInstance* g : guards_) {
      double f = 0, st = 0;
      for (int tries = 0; tries < 1000; ++tries) {
        const double r = Random_Real(430) + 20, a = Random_Real(2 * M_PI);
        f = On(player_, iv::Fore).Real() + r * std::cos(a);
        st = On(player_, iv::Starboard).Real() + r * std::sin(a);
        if (Run(qsl_Script_CollisionAtShipwisePoint, {f, st, ship_->id}).Real() < 0.5 &&
            !(Run(qsl_Script_ModuleAt, {f, st, ship_->id}) == oNoone))
          break;
      }
      On(g->id, iv::Fore) = f;
      On(g->id, iv::Starboard) = st;
      On(g->id, bv::x) = On(ship_->id, iv::AnchorX).Real() + f;
      On(g->id, bv::y) = On(ship_->id, iv::AnchorY).Real() + st;
      const double df = On(player_, iv::Fore).Real() - On(g->id, iv::Fore).Real();
      const double ds = On(player_, iv::Starboard).Real() - On(g->id, iv::Starboard).Real();
      On(g->id, iv::MyImageAngle) = std::atan2(-ds, df) * 180 / M_PI;
    }
  }
  // The sight test of every guard, as its step runs it; returns how many see the player.
  int Sight() {
    int seen = 0;
    for (CInstance* g : guards_) seen += Run(qsl_Script_SeeingPlayer, {}, g).Real() > 0.5 ? 1 : 0;
    return seen;
  }
  double Arc() const { return On(player_, iv::StealthArcState).Real(); }
  // Guards that have the player in their cone or touch him, and of them the ones the shield hides.
  int InView(int* hidden) {
    int n = 0;
    *hidden = 0;
    for (CInstance* g : guards_) {
      Value id = g->id;
      const double df = On(player_, iv::Fore).Real() - On(id, iv::Fore).Real();
      const double ds = On(player_, iv::Starboard).Real() - On(id, iv::Starboard).Real();
      const double d = std::hypot(df, ds);
      double off = std::fabs(std::fmod(std::atan2(-ds, df) * 180 / M_PI - On(id, iv::MyImageAngle).Real() + 540, 360) - 180);
      const bool in = (off < On(id, iv::FieldOfView).Real() / 2 && d < On(id, iv::VisionRange).Real()) ||
                      d < On(id, iv::Radius).Real() + 10;
      if (!in) continue;
      n += 1;
      *hidden += Run(qsl_Script_PersonIsHiddenFromMeByStealthShield, {player_, id}).Real() > 0.5 ? 1 : 0;
    }
    return n;
  }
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
  CInstance* shield_ = nullptr;
  Value player_;

 public:
  double routeLength_ = 0;

 private:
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

void BM_GuardsPatrolStepStealthShield(benchmark::State& state) {
  GuardsBench bench;
  bench.StealthShieldOn();
  if (!bench.Clean()) {
    state.SkipWithError(("a run-time error while setting up: " + bench.LastError()).c_str());
    return;
  }
  std::vector<double> samples;
  double inView = 0, hiddenInView = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    bench.StepWithShield();
    const double took = ThreadSeconds() - start;
    state.SetIterationTime(took);
    samples.push_back(took);
    int h = 0;
    inView += bench.InView(&h);  // outside the time: who had him in view this step
    hiddenInView += h;
  }
  if (!samples.empty())
    state.counters["mean"] = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size()) * 1e3;
  Percentiles(state, samples, 1e3);
  state.SetLabel("mean, p50, p99 in ms");
  state.counters["guards"] = bench.Guards();
  state.counters["patrolling"] = bench.Patrolling();
  // Guards with the player in their cone (or touching him) per step, and of them those hidden.
  state.counters["in_view_per_step"] = samples.empty() ? 0 : inView / static_cast<double>(samples.size());
  state.counters["hidden_per_step"] = samples.empty() ? 0 : hiddenInView / static_cast<double>(samples.size());
  state.counters["arc"] = bench.Arc();
  state.counters["route_length"] = bench.routeLength_;
  if (!bench.Clean()) state.SkipWithError(("a run-time error: " + bench.LastError()).c_str());
}
BENCHMARK(BM_GuardsPatrolStepStealthShield)->UseManualTime()->Unit(benchmark::kMillisecond);

// The sight test alone for guards that all face the player: shield off (0) and on (1).
void BM_GuardSightStealthShield(benchmark::State& state) {
  GuardsBench bench;
  bench.StealthShieldOn();
  if (state.range(0) == 0) bench.StealthShieldOff();
  else bench.StepWithShield();
  bench.FaceThePlayer();
  std::vector<double> samples;
  int seen = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    seen = bench.Sight();
    const double took = ThreadSeconds() - start;
    state.SetIterationTime(took);
    samples.push_back(took / bench.Guards());
  }
  Percentiles(state, samples, 1e6);
  state.SetLabel("per guard; p50, p99 in us");
  int hidden = 0;
  state.counters["seen"] = seen;
  state.counters["in_view"] = bench.InView(&hidden);
  state.counters["hidden"] = hidden;
  if (!bench.Clean()) state.SkipWithError(("a run-time error: " + bench.LastError()).c_str());
}
BENCHMARK(BM_GuardSightStealthShield)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
