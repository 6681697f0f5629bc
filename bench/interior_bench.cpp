// Things built into the largest generated mission ship (Glitchers, difficulty 5, seed 2: 139
// modules, 33 doors). Timed:
// - door upkeep: one step of every door with every door open and about 200 contents aboard (the
//   ship's own, a guard standing in each doorway, which holds its door open so that every step
//   is the same, and loose guns to make up the rest): each open door looks through the whole
//   contents list for someone in its doorway (goal under 0.2 ms a step);
// - one grenade exploding aboard among 30 guards (10 of them inside the blast) and 10 windows (the
//   ship's own and new panes, 4 of them within reach of the blast): who is reached, the windows'
//   rectangles and line tests, the damage signals and pushes, the effect, the scorch and the
//   alert of the guards around (goal under 1 ms). Between explosions the signals are cleared and
//   what the blast made is deleted, outside the time.
// Every script runs as the game calls it, on the game test host with the interior test's fixture.
// Each benchmark reports the median and the 99th percentile of its samples. Run it from the build
// folder.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_samples.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/interior_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/interior/interior_fixture.h"
#include "game/script/script.h"
#include "main/frame_loop.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "value/random.h"

using namespace game;

namespace {

constexpr int kContents = 200;
constexpr int kPeople = 30, kPeopleInBlast = 10, kWindows = 10, kWindowsInBlast = 4;

class InteriorBench : public InteriorTest {
 public:
  InteriorBench() {
    ship_ = MissionShip(0, 5, 2);
    Global(gv::Player) = oNoone;
  }
  void TestBody() override {}

  // Every door open and held open by a guard in its doorway; loose guns up to the contents wanted.
  void OpenEveryDoor() {
    for (const Value& door : ContentsOf(ship_, oDoor)) {
      doors_.push_back(Lookup(door));
      if (!(On(door, iv::Open).Real() > 0.5)) Run(qsl_Script_ToggleDoor, {door});
      PutAboard(ship_, oEnemy, On(door, iv::Fore).Real(), On(door, iv::Starboard).Real());
    }
    Random_SetSeed(5);
    while (Contents() < kContents) {
      double fore, starboard;
      FreePoint(&fore, &starboard);
      PutAboard(ship_, oGun, fore, starboard);
    }
    // As when the ship is boarded: everything aboard awake.
    Run(qsl_Script_ActivateMyContents, {}, ship_);
    // The guards put in the doorways asked their doors to open, which would close the open ones:
    // those requests are the set-up's, not the step's.
    for (CInstance* door : doors_) On(door->id, iv::Activate) = 0;
  }
  void DoorsStep() {
    for (CInstance* door : doors_) Run(qsl_Object_oDoor_Step_0, {}, door);
  }
  int OpenDoors() const {
    int n = 0;
    for (CInstance* door : doors_) n += On(door->id, iv::Open).Real() > 0.5 ? 1 : 0;
    return n;
  }

  // Thirty guards, ten of them around the blast; ten windows, four of them within its reach.
  void PrepareBlast() {
    std::vector<Value> guards = ContentsOf(ship_, oEnemy);
    for (size_t i = kPeople; i < guards.size(); ++i) {
      Run(qsl_Script_RemoveFromParentsContents, {guards[i]});
      Doom(Lookup(guards[i]));
    }
    guards.resize(std::min<size_t>(guards.size(), kPeople));
    while (guards.size() < kPeople) {
      double fore, starboard;
      FreePoint(&fore, &starboard);
      guards.push_back(PutAboard(ship_, oEnemy, fore, starboard));
    }
    // The blast in the middle of an open module, the guards around it within its 128 pixels.
    for (int i = 0; i < On(ship_->id, iv::ModuleCount).Real(); ++i) {
      const Value m = On(ship_->id, iv::ModuleList)[i];
      const double f = On(m, iv::Fore).Real(), s = On(m, iv::Starboard).Real();
      if (!Open(f, s, 100)) continue;
      fore_ = f, starboard_ = s;
      break;
    }
    for (int i = 0; i < kPeopleInBlast; ++i) {
      const double a = i * 2 * M_PI / kPeopleInBlast;
      On(guards[size_t(i)], iv::Fore) = fore_ + 80 * std::cos(a);
      On(guards[size_t(i)], iv::Starboard) = starboard_ + 80 * std::sin(a);
    }
    people_ = guards;
    std::vector<Value> windows = ContentsOf(ship_, oWindowGlass);
    for (int i = 0; windows.size() < kWindows; ++i) {
      const double a = i * M_PI / 2;
      const bool near = i < kWindowsInBlast;
      const Value pane = PutAboard(ship_, oWindowGlass, fore_ + (near ? 100 : 900) * std::cos(a),
                                   starboard_ + (near ? 100 : 900) * std::sin(a));
      On(pane, iv::MyImageAngle) = std::fmod(i * 90.0, 180.0);
      windows.push_back(pane);
    }
    windows_ = windows;
    grenade_ = Lookup(PutAboard(ship_, oGrenade, fore_, starboard_));
    mask_ = Mask({0, 2});
  }
  void Explode() {
    Run(qsl_Script_ExplodeOnShip, {fore_, starboard_, 0, mask_, On(grenade_->id, iv::BlastRadius),
                                   On(grenade_->id, iv::NoiseRadius), ship_->id},
        grenade_);
  }
  // The signals the blast raised cleared, the guards back where they stood, and what it made
  // deleted, as the end of the step would.
  void AfterBlast(int32_t before) {
    for (const Value& v : people_) On(v, iv::DamageSignal) = 0;
    for (const Value& v : windows_) On(v, iv::DamageSignal) = 0;
    host_.ClearCalls();
    UpdateActiveLists();
    for (int32_t i = before + 1; i <= host_.LastId(); ++i)
      if (CInstance* in = InstanceTable_Lookup(i)) host_.Destroy(in);
  }
  int Reached() const {
    int n = 0;
    for (const Value& v : people_) n += On(v, iv::DamageSignal).Real() > 0.5 ? 1 : 0;
    return n;
  }
  int WindowsReached() const {
    int n = 0;
    for (const Value& v : windows_) n += On(v, iv::DamageSignal).Real() > 0.5 ? 1 : 0;
    return n;
  }
  int People() const { return static_cast<int>(people_.size()); }
  int Windows() const { return static_cast<int>(windows_.size()); }
  int Contents() const { return static_cast<int>(On(ship_->id, iv::ContentsCount).Real()); }
  int Doors() const { return static_cast<int>(doors_.size()); }
  int32_t LastId() const { return host_.LastId(); }
  bool Clean() { return host_.Errors().Empty(); }
  std::string LastError() { return host_.Errors().Last(); }

 private:
  static CInstance* Lookup(const Value& id) { return InstanceTable_Lookup(static_cast<int32_t>(id.Int())); }
  bool Free(double fore, double starboard) {
    return Run(qsl_Script_CollisionAtShipwisePoint, {fore, starboard, ship_->id}).Real() < 0.5;
  }
  // Open floor all round the point, `reach` pixels along both axes.
  bool Open(double fore, double starboard, double reach) {
    for (double df : {-reach, 0.0, reach})
      for (double ds : {-reach, 0.0, reach})
        if (!Free(fore + df, starboard + ds)) return false;
    return true;
  }
  void FreePoint(double* fore, double* starboard) {
    const double length = (On(ship_->id, iv::ModulesLong) * On(ship_->id, iv::ModuleLength)).Real();
    const double width = (On(ship_->id, iv::ModulesWide) * On(ship_->id, iv::ModuleWidth)).Real();
    do {
      *fore = Random_Real(length);
      *starboard = Random_Real(width);
    } while (!Free(*fore, *starboard));
  }

  CInstance* ship_ = nullptr;
  CInstance* grenade_ = nullptr;
  std::vector<CInstance*> doors_;
  std::vector<Value> people_, windows_;
  Value mask_;
  double fore_ = 0, starboard_ = 0;
};

void BM_DoorUpkeep(benchmark::State& state) {
  InteriorBench bench;
  bench.OpenEveryDoor();
  bench.DoorsStep();
  TimeEachIteration(state, [&] { bench.DoorsStep(); });
  state.counters["doors"] = bench.Doors();
  state.counters["open"] = bench.OpenDoors();
  state.counters["contents"] = bench.Contents();
  if (!bench.Clean()) state.SkipWithError(("a run-time error: " + bench.LastError()).c_str());
}
BENCHMARK(BM_DoorUpkeep)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_GrenadeExplosion(benchmark::State& state) {
  InteriorBench bench;
  bench.PrepareBlast();
  int reached = 0, windowsReached = 0;
  std::vector<double> samples;
  for (auto _ : state) {
    const int32_t before = bench.LastId();
    const double start = ThreadSeconds();
    bench.Explode();
    const double took = ThreadSeconds() - start;
    state.SetIterationTime(took);
    samples.push_back(took);
    reached = bench.Reached();
    windowsReached = bench.WindowsReached();
    bench.AfterBlast(before);
  }
  Percentiles(state, samples, 1e6);
  state.SetLabel("p50, p99 in us");
  state.counters["people"] = bench.People();
  state.counters["reached"] = reached;
  state.counters["windows"] = bench.Windows();
  state.counters["windows_reached"] = windowsReached;
  if (!bench.Clean()) state.SkipWithError(("a run-time error: " + bench.LastError()).c_str());
}
BENCHMARK(BM_GrenadeExplosion)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
