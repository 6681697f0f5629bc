// Damage to ships: one collision batch destroying 50 modules of a ship of 300 modules, with the
// split that follows into the pieces left (goal: p99 under 8 ms), and one contact test of a pair
// of ships (goal under 10 us), for ships of 30 and of 120 modules; a contact sample has the
// thread clock's own cost in an empty window taken off. The ships are built by the
// damage test fixture on the game test host, as the damage tests build theirs, and every script
// the game holds runs as written. Each benchmark reports the median and 99th percentile of its
// samples as counters. Run it from the build folder, where the fixture finds the manifest.
// Each sample starts from the same room: the ships, the explosions and the screen shake of the one
// before are destroyed and freed, and the fixture's record of calls to scripts not yet written
// emptied, with the timer paused; the contact test is run still and moved between samples, so that
// every module's position is written, as in flight.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_samples.h"
#include "damage_fixture.h"
#include "object/instance_id_map.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/controllers_scripts.h"

using namespace game;

namespace {

class DamageBench : public DamageTest {
 public:
  DamageBench() { Global(gv::TimeScale) = 1; }
  void TestBody() override {}
  // The live ships (or instances of another object) made since the instance id `first`: the
  // pieces of the sample's ship. (The fixture's own list walks ids from the first one and stops at
  // a long run of unused ones, which the freed instances of earlier samples leave.)
  std::vector<CInstance*> ShipsSince(int64_t first) const { return MadeSince(first, oShip); }
  std::vector<CInstance*> MadeSince(int64_t first, int32_t object) const {
    std::vector<CInstance*> found;
    for (int64_t id = first, misses = 0; misses < 256; ++id) {
      CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id));
      misses = in ? 0 : misses + 1;
      if (in && Alive(in) && in->object_index == object) found.push_back(in);
    }
    return found;
  }
  // A ship of rows by columns modules whose centre stands at (x, y).
  CInstance* Block(int rows, int columns, double x = 1000, double y = 1000) {
    CInstance* ship = ShipFromText(std::vector<std::string>(rows, std::string(columns, 'M')));
    On(ship->id, bv::x) = x;
    On(ship->id, bv::y) = y;
    Run(qsl_Script_UpdateAnchor, {}, ship);
    return ship;
  }
  // The ship's centre moved to (x, y), at rest, its anchor following.
  void MoveTo(CInstance* ship, double x, double y) {
    On(ship->id, iv::xSpeed) = 0;
    On(ship->id, bv::x) = x;
    On(ship->id, bv::y) = y;
    Run(qsl_Script_UpdateAnchor, {}, ship);
  }
  // Queues the 50 modules of rows 7, 8 and half of 9 of a 15 by 20 ship, which cut it in two.
  void QueueBatch(CInstance* ship) {
    int n = 0;
    for (int r = 7; r <= 9; ++r)
      for (int c = 0; c < 20 && n < 50; ++c) On(ship->id, iv::DestroyedModules)[n++] = Cell(r, c)->id;
    On(ship->id, iv::DestroyModuleCount) = n;
    // The ship's turn of the batch, which comes once every tenth of a second by its id.
    for (int step = 0; step < 12; ++step) {
      On(oTime, iv::Step) = step;
      if (Run(qsl_Script_RealSecondsHavePassedWithOffset, {0.1, ship->id}, ship).Real() > 0.5) break;
    }
  }
  void Batch(CInstance* ship) { Run(qsl_Script_DestroyMultipleModules, {"Collision"}, ship); }
  double Check(CInstance* a, CInstance* b) { return Run(qsl_Script_CheckShipCollision, {a->id, b->id}).Real(); }
  // The sample's ships and everything of them destroyed, and freed as the end of a step frees
  // them, so that each sample starts from the same room: instances left marked would pile up in
  // the object lists every sample walks. So are the explosions the batch left in space and its
  // screen shake, which in the game end with their effect: kept, the explosions made each batch
  // slower than the one before (the last twenty batches of a run took a fifth longer than the
  // first twenty). The fixture's record of the explosions configured is emptied too: kept, it grew by fifty records a sample, and the batches during
  // which it outgrew its room (the 82nd and the 164th) took a third longer than the others while
  // it moved them, which made them the slowest samples of the run after the first.
  void Clear(int64_t first) {
    for (CInstance* s : ShipsSince(first)) Run(qsl_Script_DestroyShip, {s->id});
    for (int32_t object : {oParticleBurst, oScreenshake})
      for (CInstance* left : MadeSince(first, object)) Run(qsl_Script_DestroyInstance, {}, left);
    RemoveDoomed();
    calls.clear();
    sounds.clear();
  }
};

void BM_BatchOf50On300Modules(benchmark::State& state) {
  DamageBench bench;
  std::vector<double> samples;
  double pieces = 0;
  int64_t first = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (first) bench.Clear(first);
    CInstance* ship = bench.Block(15, 20);
    first = ship->id;
    bench.QueueBatch(ship);
    state.ResumeTiming();
    const double start = ThreadSeconds();
    bench.Batch(ship);
    const double took = ThreadSeconds() - start;
    state.SetIterationTime(took);
    samples.push_back(took);
    pieces = static_cast<double>(bench.ShipsSince(first).size());
  }
  Percentiles(state, samples, 1e3);
  state.counters["pieces"] = pieces;
  state.SetLabel("p50, p99 in ms");
}
// Enough samples that the 99th percentile is not simply the slowest one: the first batch of the
// process also pays its first touch of the memory the later ones reuse.
BENCHMARK(BM_BatchOf50On300Modules)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// Two ships of `rows` by 10 modules whose facing corners touch, the contact test timed once a
// sample with the thread clock's own cost taken off; `prepare(bench, a, b, rows)` sets the pair up
// before each sample with the timer paused.
template <class Prepare>
void ContactBenchmark(benchmark::State& state, const Prepare& prepare) {
  DamageBench bench;
  const int rows = static_cast<int>(state.range(0));
  CInstance* a = bench.Block(rows, 10, 1000, 1000);
  CInstance* b = bench.Block(rows, 10, 1000 + rows * 256 - 100, 1000);
  std::vector<double> samples;
  double touched = 0;
  const double clock = EmptyWindowSeconds();
  for (auto _ : state) {
    state.PauseTiming();
    prepare(bench, a, b, rows);
    state.ResumeTiming();
    const double start = ThreadSeconds();
    touched = bench.Check(a, b);
    const double took = ThreadSeconds() - start - clock;
    state.SetIterationTime(took);
    samples.push_back(took);
  }
  Percentiles(state, samples, 1e6);
  state.SetLabel("p50, p99 in us");
  state.counters["touched"] = touched;
  state.counters["modules"] = rows * 10;
}

void BM_ContactTest(benchmark::State& state) {
  // The ships at rest again: the bounce of the sample before set them moving.
  ContactBenchmark(state, [](DamageBench&, CInstance* a, CInstance* b, int) {
    On(a->id, iv::xSpeed) = 0;
    On(b->id, iv::xSpeed) = 0;
  });
}
BENCHMARK(BM_ContactTest)->Arg(3)->Arg(12)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same contact with both ships moved a little along their line between samples, as ships in
// flight are at every step: each module then stands somewhere new, so the test writes every
// position and marks every box to be made again, where the still pair above finds each module
// already standing where it is placed.
void BM_ContactTestMoving(benchmark::State& state) {
  double step = 0;
  ContactBenchmark(state, [&step](DamageBench& bench, CInstance* a, CInstance* b, int rows) {
    step = step >= 200 ? 0 : step + 0.5;
    bench.MoveTo(a, 1000 + step, 1000);
    bench.MoveTo(b, 1000 + rows * 256 - 100 + step, 1000);
  });
}
BENCHMARK(BM_ContactTestMoving)->Arg(3)->Arg(12)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
