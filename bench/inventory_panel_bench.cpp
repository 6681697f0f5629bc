// The inventory screen's costs on the game test host, aboard a generated ship with the inventory
// panel's test fixture. Goals: one frame of the side panel with eight carried items, the pointer
// on a row whose item has four traits (its description and action lines drawn) and 60 loose items
// aboard, under 0.3 ms; the whole panel in the same scene while the stash counter is browsed with
// 40 items stashed (the right column running on below the screen), under 0.6 ms; and the list of loose items aboard built from 1,000 contents entries of
// which 100 are items, under 50 µs. Reports the median and the 99th percentile of the thread's
// processor time. Run it from the build folder, where the fixtures find the manifest.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_samples.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "main/runner_hooks.h"
#include "tests/game/ui/inventory_panel_fixture.h"

using namespace game;

namespace {

class PanelBench : public InventoryPanelTest {
 public:
  PanelBench() {
    const char* traits[] = {"Loud", "Quiet", "Silenced", "Rapid Fire"};
    for (int i = 1; i < 9; ++i) {
      Value item = Carried(("Item " + std::to_string(i)).c_str());
      On(item, iv::Description) = "A thing of the test's own, with a description long enough to wrap onto a line more.";
      On(item, iv::TraitCount) = 4;
      for (int t = 0; t < 4; ++t) On(item, iv::Traits)[t] = traits[t];
    }
    const Value ship = ship_->id;
    On(ship, iv::ContentsCount) = 0;
    for (int i = 0; i < 1000; ++i) {
      // One entry in ten is a loose item, the others things that are not items.
      const Value thing = Make(i % 10 == 0 ? oFrazzler : oUseHandle, static_cast<float>(i % 97), static_cast<float>(i % 89))->id;
      if (i % 10 == 0) {
        Describe(thing, "Loose");
        On(thing, iv::Carried) = 0;
        On(thing, iv::Owner) = oNoone;
      }
      On(thing, iv::Parent) = ship;
      On(ship, iv::Contents)[On(ship, iv::ContentsCount)] = thing;
      On(ship, iv::ContentsCount) += 1;
    }
    OpenScreen();
    PointAtGui(100, kSlotRowY);
  }
  void TestBody() override {}

  void Frame() {
    host_.ClearCalls();
    board_scene::Recording::Clear();
    Run(qsl_Script_DrawInventoryList, {}, Menu());
  }
  void NearbyList() { Do(qsl_Script_MakeNearbyItemsList); }
  // The stash counter browsed with `count` items in the stash, or nothing browsed.
  void BrowseTheStash(int count) {
    if (count == 0) {
      On(id_, iv::BrowsingShop) = oNoone;
      return;
    }
    const char* traits[] = {"Loud", "Quiet"};
    for (int i = 0; i < count; ++i) {
      Value item = Make(oFrazzler)->id;
      Describe(item, ("Stashed " + std::to_string(i)).c_str());
      On(item, iv::TraitCount) = 2;
      for (int t = 0; t < 2; ++t) On(item, iv::Traits)[t] = traits[t];
      On(item, iv::Owner) = id_;
      On(id_, iv::Stash)[i] = item;
    }
    On(id_, iv::StashCount) = count;
    if (!(stash_ == oNoone)) On(id_, iv::BrowsingShop) = stash_;
    else On(id_, iv::BrowsingShop) = stash_ = Make(oStash)->id;
  }
  Value stash_ = oNoone;
  double Nearby() const { return Get(iv::NearbyItemsCount); }
  // The list built over the first `entries` entries of the ship's contents.
  void ListFromTheFirst(int entries) {
    On(ship_->id, iv::ContentsCount) = entries;
    NearbyList();
  }
};

PanelBench* g_Bench = nullptr;

void BM_InventoryPanelFrame(benchmark::State& state) {
  // Sixty of the hundred loose items, as the goal's scene has.
  g_Bench->ListFromTheFirst(600);
  state.counters["nearby"] = g_Bench->Nearby();
  TimeEachIteration(state, [] { g_Bench->Frame(); });
  g_Bench->ListFromTheFirst(1000);
}
BENCHMARK(BM_InventoryPanelFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_WholeInventoryPanelBrowsingTheStash(benchmark::State& state) {
  g_Bench->ListFromTheFirst(600);
  g_Bench->BrowseTheStash(40);
  state.counters["nearby"] = g_Bench->Nearby();
  TimeEachIteration(state, [] { g_Bench->Frame(); });
  g_Bench->BrowseTheStash(0);
  g_Bench->ListFromTheFirst(1000);
}
BENCHMARK(BM_WholeInventoryPanelBrowsingTheStash)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_NearbyItemsList(benchmark::State& state) {
  TimeEachIteration(state, [] { g_Bench->NearbyList(); });
  state.counters["nearby"] = g_Bench->Nearby();
}
BENCHMARK(BM_NearbyItemsList)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);

}  // namespace

int main(int argc, char** argv) {
  Runner_InstallHooks();
  benchmark::Initialize(&argc, argv);
  PanelBench bench;
  g_Bench = &bench;
  benchmark::RunSpecifiedBenchmarks();
  g_Bench = nullptr;
  benchmark::Shutdown();
  return 0;
}
