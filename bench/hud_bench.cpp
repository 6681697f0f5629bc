// The heads-up display's per-step costs on the game test host. Goals: the tips controller's step
// aboard a generated ship with its guards and items under 20 µs (the enabling pass, its one
// on-screen search a step, the choice when due and the box's slide), and loading the largest
// shipped dialog file under 1 ms. Run it from the build folder, where the fixtures find the
// manifest.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_samples.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/dialog_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/game/modules/modules_ship_fixture.h"

using namespace game;

namespace {

// A generated ship with its guards and the things aboard awake, the player on foot aboard with
// three items, the camera on the player, the menu in play with tips on.
class TipStepBench : public ModulesShipTest {
 public:
  TipStepBench() {
    ship_ = GeneratedShip(0, 7, 1);
    Run(qsl_Script_ActivateMyContents, {}, ship_);
    guards_ = 0;
    for (const Value& m : Members(ship_))
      if (ObjectOf(m) == oEnemy) ++guards_;
    const Value first = Members(ship_).empty() ? Value(oNoone) : Members(ship_).front();
    CInstance* player = PlayerAboard(ship_, On(first, iv::Fore).Real(), On(first, iv::Starboard).Real());
    On(player->id, iv::State) = "Free";
    On(player->id, iv::Controlling) = oNoone;
    On(player->id, iv::Bleeding) = 0;
    On(player->id, iv::InventorySelection) = 0;
    On(player->id, iv::InventoryCount) = 3;
    for (int i = 0; i < 3; ++i) On(player->id, iv::Inventory)[i] = Make(i == 0 ? oGun : oWrench)->id;
    Global(gv::PlayerShip) = oNoone;
    Global(gv::Mission) = oNoone;
    for (int32_t id = 100001, misses = 0; misses < 64; ++id) {
      CInstance* in = InstanceTable_Lookup(id);
      misses = in ? 0 : misses + 1;
      if (!in) continue;
      if (in->object_index == oCamera) On(id, iv::Object) = player->id;
      if (in->object_index == oMenu) menu_ = in;
      if (in->object_index == oControls) controls_ = in;
      // Things aboard that the tips are about.
      if (in->object_index == oComputerModule || in->object_index == oKeycard ||
          in->object_index == oLootThruster || in->object_index == oLootCoolant ||
          in->object_index == oFuelBarrel || in->object_index == oObjectiveLoot)
        ++things_;
    }
    if (!menu_) {
      menu_ = Make(oMenu);
      Run(qsl_Object_oMenu_Create_0, {}, menu_);
    }
    On(menu_->id, iv::HUD) = 1;
    On(menu_->id, iv::Mode) = "Game";
    On(menu_->id, iv::UpdateText) = "";
    On(menu_->id, iv::TipsEnabled) = 1;
    if (!controls_) controls_ = Make(oControls);
    On(controls_->id, iv::GamepadMode) = 0;
    tips_ = Make(oTips);
    Run(qsl_Object_oTips_Create_0, {}, tips_);
    // A round of the on-screen checks first, so every flag is the pass's own.
    for (int i = 0; i < 20; ++i) Step();
  }
  void TestBody() override {}
  void Step() {
    ScriptValue result = host_.Run(qsl_Object_oTips_Step_0, tips_);
    ScriptValue_Release(&result);
  }
  int Guards() const { return guards_; }
  double CurrentTip() const { return On(tips_->id, iv::CurrentTipIndex).Real(); }
  int Things() const { return things_; }

 private:
  CInstance* ship_ = nullptr;
  CInstance* menu_ = nullptr;
  CInstance* controls_ = nullptr;
  CInstance* tips_ = nullptr;
  int guards_ = 0, things_ = 0;
};

void BM_TipStepAboardAShip(benchmark::State& state) {
  TipStepBench bench;
  TimeEachIteration(state, [&] { bench.Step(); });
  state.counters["guards"] = bench.Guards();
  state.counters["things"] = bench.Things();
  state.counters["tip"] = bench.CurrentTip();
}
BENCHMARK(BM_TipStepAboardAShip)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);

// The largest dialog file the game ships, copied into the program's "Dialog" folder.
class DialogLoadBench : public ModulesShipTest {
 public:
  DialogLoadBench() {
    const std::filesystem::path shipped = TestSourcePath(__FILE__).parent_path().parent_path() / "assets" / "dialog";
    std::filesystem::path largest;
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
      if (largest.empty() || entry.file_size() > std::filesystem::file_size(largest)) largest = entry.path();
    name_ = largest.stem().string();
    std::ifstream in(largest, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    bytes_ = text.str().size();
    std::filesystem::create_directories("Dialog");
    std::ofstream out("Dialog/" + name_ + ".txt", std::ios::binary);
    out << text.str();
  }
  void TestBody() override {}
  Value Load() { return Run(qsl_Script_LoadDialogFile, {name_}); }
  void Free(const Value& map) { Run(qsl_Script_FreeDialogData, {map}); }
  size_t Bytes() const { return bytes_; }

 private:
  std::string name_;
  size_t bytes_ = 0;
};

void BM_LoadTheLargestDialogFile(benchmark::State& state) {
  DialogLoadBench bench;
  std::vector<double> samples;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    Value map = bench.Load();
    const double took = ThreadSeconds() - start;
    state.SetIterationTime(took);
    samples.push_back(took);
    bench.Free(map);
  }
  Percentiles(state, samples, 1e6);
  state.SetLabel("p50, p99 in us");
  state.counters["bytes"] = static_cast<double>(bench.Bytes());
}
BENCHMARK(BM_LoadTheLargestDialogFile)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);

}  // namespace
