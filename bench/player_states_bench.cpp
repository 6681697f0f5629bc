// The player's knock-out and aim aboard a generated mission ship of 124 modules (Glitchers,
// difficulty 5, seed 3) whose crew is cut to 30 guards. Timed: one step of the knock-out's guard
// search (every guard aboard gets a planned walk through the ship's pathfinding grid to the body;
// goal under 1 ms p99), and one frame of aim drawing with its wall tests, for a gun aimed at a wall
// (the line cut at the impact with the sign there) and a thrown item (the same with its bounce off
// the wall; goal under 50 us each). The player is an oPlayer placed aboard, seen by a guard just
// now; the aim sprites have the sizes the aim drawing scales by. Every script runs as the game
// calls it, on the game test host with the interior test's fixture, which records each draw call
// (the records are cleared between iterations, outside the time). Each benchmark reports the
// median and the 99th percentile of its samples. Run it from the build folder.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_samples.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/interior/interior_fixture.h"
#include "game/script/script.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "sprite/sprite.h"
#include "sprite/sprite_table.h"

using namespace game;

namespace {

constexpr int kGuards = 30;
constexpr double kGunMode = 3, kThrownMode = 5;

class PlayerStatesBench : public InteriorTest {
 public:
  PlayerStatesBench() {
    // The aim and range sprites at their sizes, which the drawing scales its lines by.
    const struct {
      int32_t index, width, height, originX, originY;
    } sprites[] = {{sGunAim, 798, 2, 0, 1}, {sDashAim, 150, 26, 0, 13}, {sGunAimBounce, 256, 2, 0, 1},
                   {sCursorAttack, 32, 32, 16, 16}};
    for (const auto& s : sprites) {
      while (SpriteTable_Count() <= s.index) Sprite_CreateEmpty();
      CSprite* sprite = SpriteTable_Get(s.index);
      sprite->width = s.width, sprite->height = s.height, sprite->originX = s.originX, sprite->originY = s.originY;
    }
    ship_ = MissionShip(0, 5, 3);
    modules_ = On(ship_->id, iv::ModuleCount).Real();
    std::vector<Value> guards = ContentsOf(ship_, oEnemy);
    for (size_t i = kGuards; i < guards.size(); ++i) {
      Run(qsl_Script_RemoveFromParentsContents, {guards[i]});
      Doom(InstanceTable_Lookup(static_cast<int32_t>(guards[i].Int())));
    }
    guards_ = static_cast<double>(ContentsOf(ship_, oEnemy).size());
    // The player on open floor in the middle module of the list.
    const double count = On(ship_->id, iv::ModuleCount).Real();
    for (int i = static_cast<int>(count / 2); i < count; ++i) {
      const Value m = On(ship_->id, iv::ModuleList)[i];
      const double f = On(m, iv::Fore).Real(), s = On(m, iv::Starboard).Real();
      if (Run(qsl_Script_CollisionAtShipwisePoint, {f, s, ship_->id}).Real() > 0.5) continue;
      player_ = InstanceTable_Lookup(static_cast<int32_t>(PutPlayer(ship_, f, s).Int()));
      break;
    }
    const Value id = player_->id;
    On(id, iv::SecondsSinceSeen) = 0;
    On(id, iv::MySaviour) = oNoone;
    On(id, bv::x) = Run(qsl_Script_GetX, {On(id, iv::Fore), On(id, iv::Starboard), ship_->id});
    On(id, bv::y) = Run(qsl_Script_GetY, {On(id, iv::Fore), On(id, iv::Starboard), ship_->id});
    AimAtAWall();
  }
  void TestBody() override {}

  void Search() { Run(qsl_Script_SendNearestGuardToSavePlayer, {}, player_); }
  bool SomeoneSent() const { return On(On(player_->id, iv::MySaviour), iv::FetchingBodySignal).Real() > 0.5; }
  void Aim(double mode) { Run(qsl_Script_DrawAim, {mode}, player_); }
  void Tidy() { host_.ClearCalls(); }
  double Modules() const { return modules_; }
  double Guards() const { return guards_; }
  bool Aimed() const { return aimed_; }

 private:
  // A ship-frame direction whose first 40 pixels are open and that meets a wall within 700, the
  // gun's line being 798 long.
  void AimAtAWall() {
    const Value id = player_->id;
    const double f = On(id, iv::Fore).Real(), s = On(id, iv::Starboard).Real();
    for (double a = 0; a < 360; a += 5) {
      const double uf = std::cos(a * M_PI / 180), us = -std::sin(a * M_PI / 180);
      auto clear = [&](double length) {
        return Run(qsl_Script_ClearLineBetweenShipWisePoints, {f, s, f + length * uf, s + length * us, ship_->id}, player_)
                   .Real() > 0.5;
      };
      if (!clear(40) || clear(700)) continue;
      On(id, iv::AimDirection) = a + On(ship_->id, bv::image_angle).Real();
      On(id, iv::AimDistance) = 600;
      aimed_ = true;
      return;
    }
  }

  CInstance* ship_ = nullptr;
  CInstance* player_ = nullptr;
  double modules_ = 0, guards_ = 0;
  bool aimed_ = false;
};

void BM_KnockOutGuardSearch(benchmark::State& state) {
  PlayerStatesBench bench;
  TimeEachIteration(state, [&] { bench.Search(); });
  if (!bench.SomeoneSent()) state.SkipWithError("no guard was sent for the body");
  state.counters["modules"] = bench.Modules();
  state.counters["guards"] = bench.Guards();
}
BENCHMARK(BM_KnockOutGuardSearch)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_AimDrawing(benchmark::State& state) {
  PlayerStatesBench bench;
  if (!bench.Aimed()) {
    state.SkipWithError("no wall to aim at");
    return;
  }
  const double mode = static_cast<double>(state.range(0));
  std::vector<double> samples;
  for (auto _ : state) {
    bench.Tidy();
    const double start = ThreadSeconds();
    bench.Aim(mode);
    const double took = ThreadSeconds() - start;
    state.SetIterationTime(took);
    samples.push_back(took);
  }
  Percentiles(state, samples, 1e6);
  state.SetLabel(mode == kGunMode ? "gun at a wall; p50, p99 in us" : "thrown, with its bounce; p50, p99 in us");
}
BENCHMARK(BM_AimDrawing)->Arg(kGunMode)->Arg(kThrownMode)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
