// Items aboard a generated ship: one step of 20 loose items sliding across open floor among 20
// people, each tried against every person while it moves, plus 20 carried items following their
// owners (goal under 0.3 ms per step). Each item runs its begin, step and end-step events as the
// runner runs them, on the game test host with the throw test's fixture; the sliding items are
// given their speed again before each step, outside the time. Reports the median and the 99th
// percentile; a run with a run-time error in it is reported as failed. Run it from the build
// folder.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench_samples.h"
#include "camera_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"
#include "game/items/thrown_aboard.h"
#include "value/random.h"

using namespace game;

namespace {

constexpr int kLoose = 20, kCarried = 20, kPeople = 20;
constexpr double kSlideSpeed = 400;

class ItemsBench : public ThrownAboardTest {
 public:
  ItemsBench() {
    ship_ = MissionShip(1, 3, 20);
    // The fixture makes the ship without its creation, which starts it at rest in space. The
    // ship's begin step clears its Updated flag, so the first item's end step moves the ship: an
    // undefined speed there would be a run-time error in every step.
    for (InstanceSlot s : {iv::xSpeed, iv::ySpeed, iv::Spin}) On(ship_->id, s) = 0;
    On(ship_->id, iv::xReal) = ship_->x;
    On(ship_->id, iv::yReal) = ship_->y;
    std::vector<Value> people = ContentsOf(ship_, oEnemy);
    Random_SetSeed(7);
    while (static_cast<int>(people.size()) < kPeople) {
      double fore, starboard;
      FreePoint(&fore, &starboard);
      CInstance* guard = Spawn(oEnemy);
      Aboard(guard, fore, starboard);
      people.push_back(guard->id);
    }
    for (int i = 0; i < kLoose; ++i) {
      CInstance* item = Spawn(oGun);
      double fore, starboard;
      FreePoint(&fore, &starboard);
      Aboard(item, fore, starboard);
      loose_.push_back({item, fore, starboard, i * 360.0 / kLoose});
    }
    for (int i = 0; i < kCarried; ++i) {
      CInstance* item = Spawn(oGun);
      On(item->id, iv::Owner) = people[i % people.size()];
      On(item->id, iv::Carried) = 1;
      carried_.push_back(item);
    }
    for (int subtype : {1, 0, 2}) handlers_.push_back(CameraTest::HandlerFor(oGun, 3, subtype));
    shipBegin_ = CameraTest::HandlerFor(oShip, 3, 1);
  }
  void TestBody() override {}
  // The first run-time error of the steps so far, "" when none: a step that errors measures the
  // error's path, not the game's.
  std::string FirstError() {
    if (host_.Errors().Empty()) return "";
    return host_.Errors().Messages().front();
  }

  // Each loose item back where it started, sliding again in its own direction.
  void Reset() {
    for (const Loose& l : loose_) {
      On(l.item->id, iv::Fore) = l.fore;
      On(l.item->id, iv::Starboard) = l.starboard;
      On(l.item->id, iv::ForeSpeed) = kSlideSpeed * std::cos(l.direction * M_PI / 180);
      On(l.item->id, iv::StarboardSpeed) = kSlideSpeed * std::sin(l.direction * M_PI / 180);
    }
  }
  void Step() {
    Run(shipBegin_, ship_);
    for (ScriptFunction f : handlers_) {
      for (const Loose& l : loose_) Run(f, l.item);
      for (CInstance* item : carried_) Run(f, item);
    }
  }

 private:
  struct Loose {
    CInstance* item;
    double fore, starboard, direction;
  };
  void Run(ScriptFunction f, CInstance* self) {
    ScriptValue result = host_.Run(f, self);
    ScriptValue_Release(&result);
  }
  void FreePoint(double* fore, double* starboard) {
    const double length = (On(ship_->id, iv::ModulesLong) * On(ship_->id, iv::ModuleLength)).Real();
    const double width = (On(ship_->id, iv::ModulesWide) * On(ship_->id, iv::ModuleWidth)).Real();
    do {
      *fore = Random_Real(length);
      *starboard = Random_Real(width);
    } while (ThrownAboardTest::Run(qsl_Script_CollisionAtShipwisePoint, {*fore, *starboard, ship_->id}).Real() > 0.5);
  }
  void Aboard(CInstance* in, double fore, double starboard) {
    On(in->id, iv::Parent) = ship_->id;
    On(in->id, iv::Fore) = fore;
    On(in->id, iv::Starboard) = starboard;
    ThrownAboardTest::Run(qsl_Script_AddToParentsContents, {in->id});
  }
  CInstance* ship_;
  std::vector<Loose> loose_;
  std::vector<CInstance*> carried_;
  std::vector<ScriptFunction> handlers_;
  ScriptFunction shipBegin_;
};

void BM_ItemsStep(benchmark::State& state) {
  ItemsBench bench;
  std::vector<double> samples;
  for (auto _ : state) {
    bench.Reset();
    const double start = ThreadSeconds();
    bench.Step();
    const double took = ThreadSeconds() - start;
    state.SetIterationTime(took);
    samples.push_back(took);
  }
  if (const std::string error = bench.FirstError(); !error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  Percentiles(state, samples, 1e3);
  state.SetLabel("p50, p99 in ms");
}
BENCHMARK(BM_ItemsStep)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
