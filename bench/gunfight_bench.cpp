// A gunfight aboard: 20 bullets in flight at once across an open hold 48 by 24 cells (1536 by 768
// pixels) walled round, among 30 guards standing on a grid over its floor. One sample is one frame
// of every bullet (its begin step, its step, which finds walls and guards on its stretch, and the
// end step that moves it); a bullet that has hit a wall or a guard is replaced by a new one outside the timing,
// so that 20 are always flying. Goal: under 0.5 ms per step for the bullets. Reports the mean,
// median and 99th percentile, the bullets and the hittable things. The ship and bullets come from
// the bullet test fixture on the game test host; every script runs as the game calls it. Run it
// from the build folder.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_samples.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/items/bullet_fixture.h"
#include "game/script/script.h"
#include "value/random.h"

using namespace game;

namespace {

constexpr int kAlong = 48, kAcross = 24, kBullets = 20, kGuards = 30;

std::vector<std::string> HoldPicture() {
  std::vector<std::string> picture(kAcross, std::string(kAlong, '.'));
  for (int v = 0; v < kAcross; ++v)
    for (int h = 0; h < kAlong; ++h)
      if (h == 0 || v == 0 || h == kAlong - 1 || v == kAcross - 1) picture[v][h] = '#';
  return picture;
}

class GunfightBench : public BulletTest {
 public:
  GunfightBench() {
    ship_ = ShipFromPicture(HoldPicture(), kAlong / 8, kAcross / 8);
    for (int g = 0; g < kGuards; ++g) Thing(oEnemy, 96 + (g % 10) * 144, 128 + (g / 10) * 256);
    Random_SetSeed(5);
    for (int b = 0; b < kBullets; ++b) bullets_.push_back(NewBullet());
  }
  void TestBody() override {}

  // One step of every bullet; the spent ones are replaced afterwards.
  void StepAll() {
    for (const Value& b : bullets_) Step(b);
  }
  int Replace() {
    int replaced = 0;
    for (Value& b : bullets_)
      if (!Stands(b)) {
        b = NewBullet();
        replaced += 1;
      }
    return replaced;
  }

 private:
  // From a random point of the floor in a random direction, at the plain gun's speed.
  Value NewBullet() {
    const double fore = 48 + Random_Real(kAlong * 32 - 96), starboard = 48 + Random_Real(kAcross * 32 - 96);
    const double angle = Random_Real(360);
    return Bullet(oNoone, fore, starboard, angle, 3000);
  }
  std::vector<Value> bullets_;
};

void BM_GunfightStep(benchmark::State& state) {
  GunfightBench bench;
  std::vector<double> samples;
  double total = 0;
  int replaced = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    bench.StepAll();
    const double took = ThreadSeconds() - start;
    state.SetIterationTime(took);
    samples.push_back(took);
    total += took;
    replaced += bench.Replace();
  }
  state.counters["mean"] = samples.empty() ? 0 : total / samples.size() * 1e6;
  Percentiles(state, samples, 1e6);
  state.SetLabel("mean, p50, p99 in us per step of every bullet");
  state.counters["bullets"] = kBullets;
  state.counters["hittable"] = kGuards;
  state.counters["replaced"] = replaced;
}
BENCHMARK(BM_GunfightStep)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
