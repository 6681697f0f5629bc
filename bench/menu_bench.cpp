// The interface's per-step and per-frame costs on the game test host. Goals: the cursor's choice
// aboard a generated ship with its use handles under 10 µs a step (the mouse moving, so every step
// searches the handles), and the pause menu's draw-GUI frame under 0.2 ms. Run it from the build
// folder, where the fixtures find the manifest.
#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "main/runner_hooks.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "tests/game/modules/modules_ship_fixture.h"
#include "tests/game/ui/ui_fixture.h"

using namespace game;

namespace {

// The thread's processor time: waiting for a shared processor is not counted.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A generated ship boarded by the player, its use handles awake and placed on their owners, the
// camera following the player and the menu in play.
class CursorBench : public ModulesShipTest {
 public:
  CursorBench() {
    ship_ = GeneratedShip(0, 7);
    Run(qsl_Script_ActivateMyContents, {}, ship_);
    std::vector<Value> owners = Modules(ship_);
    for (const Value& m : Members(ship_)) owners.push_back(m);
    for (const Value& owner : owners) {
      Value handle = On(owner, iv::UseHandle);
      if (!handle.IsNumber() || handle == oNoone) continue;
      CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(owner.Int()));
      if (in) Run(qsl_Script_UpdateUseHandle, {}, in);
    }
    for (int32_t id = 100001, misses = 0; misses < 64; ++id) {
      CInstance* in = InstanceTable_Lookup(id);
      misses = in ? 0 : misses + 1;
      if (in && in->object_index == oUseHandle) {
        Run(qsl_Script_UseHandleUpdatePosition, {}, in);
        ++handles_;
      }
    }
    CInstance* player = Make(oMarker, 0, 0);
    On(player->id, iv::MyCursorSprite) = sCursorDefault;
    On(player->id, iv::Parent) = ship_->id;
    Global(gv::Player) = player->id;
    Global(gv::PlayerShip) = oNoone;
    menu_ = Make(oMenu);
    Run(qsl_Object_oMenu_Create_0, {}, menu_);
    controls_ = Make(oControls);
    On(controls_->id, iv::MouseMoved) = 1;
    camera_ = InstancesOfCamera();
    On(camera_, iv::Object) = player->id;
    cursor_ = Make(oCursor);
    On(cursor_->id, iv::CursorObject) = oNoone;
    On(cursor_->id, iv::CursorSprite) = sNull;
  }
  void TestBody() override {}
  // Moves the cursor over the ship's modules one after another and chooses.
  double TimedChoice(int i) {
    const std::vector<Value>& modules = modules_.empty() ? (modules_ = Modules(ship_)) : modules_;
    const Value& m = modules[static_cast<size_t>(i) % modules.size()];
    On(cursor_->id, bv::x) = On(m, bv::x);
    On(cursor_->id, bv::y) = On(m, bv::y);
    const double start = ThreadSeconds();
    Run(qsl_Script_ChooseCursor, {}, cursor_);
    return ThreadSeconds() - start;
  }
  int Handles() const { return handles_; }

 private:
  Value InstancesOfCamera() {
    for (int32_t id = 100001, misses = 0; misses < 64; ++id) {
      CInstance* in = InstanceTable_Lookup(id);
      misses = in ? 0 : misses + 1;
      if (in && in->object_index == oCamera) return Value(id);
    }
    return Value(Make(oCamera)->id);
  }
  CInstance* ship_ = nullptr;
  CInstance* menu_ = nullptr;
  CInstance* controls_ = nullptr;
  CInstance* cursor_ = nullptr;
  Value camera_;
  std::vector<Value> modules_;
  int handles_ = 0;
};

void BM_CursorChoiceAboardAShip(benchmark::State& state) {
  CursorBench bench;
  int i = 0;
  for (auto _ : state) state.SetIterationTime(bench.TimedChoice(i++));
  state.counters["handles"] = bench.Handles();
}
BENCHMARK(BM_CursorChoiceAboardAShip)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);

// The pause menu outside the game: galaxy not over, no tutorial, the patch notes at the right.
class PauseMenuBench : public UiTest {
 public:
  PauseMenuBench() { SetMenu(iv::Mode, "Menu"); }
  void TestBody() override {}
  double TimedFrame() {
    ForgetDrawing();
    const double start = ThreadSeconds();
    Run(qsl_Object_oMenu_Draw_64, {}, menu_);
    return ThreadSeconds() - start;
  }
};

void BM_PauseMenuFrame(benchmark::State& state) {
  PauseMenuBench bench;
  for (auto _ : state) state.SetIterationTime(bench.TimedFrame());
}
BENCHMARK(BM_PauseMenuFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);

}  // namespace

int main(int argc, char** argv) {
  Runner_InstallHooks();
  UiTest::ReadManifest();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
