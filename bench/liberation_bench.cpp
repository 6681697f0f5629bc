// The search for the stations that may be liberated next, on a seeded galaxy on the game test host
// with the galaxy test's stand-ins: once on the galaxy as generated, and once with a third of its
// stations already the player's, where the search has more friendly stations to look out from.
// Each iteration is one whole search, as the liberation screen runs it on entry and a liberation
// runs it again. And one frame of the liberation screen over seed 1's galaxy with a station on
// offer under the pointer, its drawing recorded by the host (the recordings of the frame before
// emptied with the timer paused). And the stocking of a station building's shops, as a restock runs
// it: the row before, with its goods, destroyed and the new row filled, with the technologies a new
// galaxy leaves unlocked.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/liberation/liberation_screen_fixture.h"
#include "stocking_fixture.h"
#include "game/support/galaxy_fixture.h"
#include "game/support/liberation_scene.h"
#include "game/support/shipgen_fixture.h"
#include "game/support/station_interior_fixture.h"
#include "object/instance_id_map.h"
#include "value/random.h"

namespace {

class BenchLiberation : public GalaxyTest {
 public:
  void TestBody() override {}
  void Build(uint32_t seed, int liberatedEvery) {
    Generate(seed);
    game::Global(game::gv::Player) = game::oNoone;
    if (liberatedEvery > 0) {
      int i = 0;
      for (int32_t s : StationList())
        if (++i % liberatedEvery == 0 && game::On(s, game::iv::Stronghold).Real() < 0.5)
          game::On(s, game::iv::FactionIndex) = game::Global(game::gv::PlayerFactionIndex);
    }
  }
  void Search() { Run(game::qsl_Script_FindLiberatableStations); }
  double Choices() const { return game::On(galaxy_->id, game::iv::LiberationStationsCount).Real(); }
  double Stations() const { return game::On(galaxy_->id, game::iv::StationCount).Real(); }
};

void SearchOn(benchmark::State& state, int liberatedEvery) {
  BenchLiberation galaxy;
  galaxy.Build(11, liberatedEvery);
  for (auto _ : state) galaxy.Search();
  state.counters["stations"] = galaxy.Stations();
  state.counters["choices"] = galaxy.Choices();
}

void BM_ChoiceSearchAsGenerated(benchmark::State& state) {
  SearchOn(state, 0);
  state.SetLabel("the choices of seed 11's galaxy as generated");
}
BENCHMARK(BM_ChoiceSearchAsGenerated)->Unit(benchmark::kMicrosecond);

void BM_ChoiceSearchAThirdLiberated(benchmark::State& state) {
  SearchOn(state, 3);
  state.SetLabel("the choices with every third station the player's");
}
BENCHMARK(BM_ChoiceSearchAThirdLiberated)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

class BenchLiberationScreen : public LiberationSceneTest {
 public:
  void TestBody() override {}
  void Build() {
    MakeSeedOnesGalaxy();
    for (int32_t s : StationList())
      if (On(s, iv::FactionIndex).Real() == player_) Global(gv::HomeStation) = s;
    Enter(Global(gv::HomeStation));
    const int32_t hovered = static_cast<int32_t>(On(galaxy_->id, iv::LiberationStations)[0].Real());
    Run(qsl_Script_SetGUIxGUIyOf, {hovered});
    On(controls_->id, iv::MouseGUIx) = On(hovered, iv::GUIx);
    On(controls_->id, iv::MouseGUIy) = On(hovered, iv::GUIy);
  }
  void Forget() {
    DrawCalls().clear();
    host_.ClearCalls();
  }
  using LiberationScreenTest::Frame;
  double Stations() const { return On(galaxy_->id, iv::StationCount).Real(); }
};

void BM_LiberationScreenFrame(benchmark::State& state) {
  BenchLiberationScreen screen;
  screen.Build();
  for (auto _ : state) {
    screen.Frame();
    state.PauseTiming();
    screen.Forget();
    state.ResumeTiming();
  }
  state.counters["stations"] = screen.Stations();
  state.SetLabel("one frame of seed 1's liberation screen with a station on offer hovered");
}
BENCHMARK(BM_LiberationScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

class BenchStocking : public StockingTest {
 public:
  void TestBody() override {}
  void Build() {
    using namespace game;
    PrepareStocking();
    CInstance* station = MakeFriendlyStation();
    Random_SetSeed(5);
    building_ = Run(qsl_Script_CreateStationBuilding, {station->id});
    module_ = InstanceTable_Lookup(static_cast<int32_t>(On(building_, iv::CenterModule).Int()));
    EndFrame();
  }
  void Stock() { Run(game::qsl_Script_StockAllShops, {module_->id}, module_); }
  using ShipgenTest::EndFrame;
  double Goods() const {
    double n = 0;
    for (int32_t kind : {game::oShopMisc, game::oShopGadgets, game::oShopGuns, game::oShopGrenades, game::oShopPods})
      n += game::On(kind, game::iv::ItemCount).Real();
    return n;
  }

 private:
  game::Value building_;
  CInstance* module_ = nullptr;
};

void BM_StockAStation(benchmark::State& state) {
  BenchStocking shops;
  shops.Build();
  for (auto _ : state) {
    shops.Stock();
    state.PauseTiming();
    shops.EndFrame();
    state.ResumeTiming();
  }
  state.counters["goods"] = shops.Goods();
  state.SetLabel("a station building's row restocked with a new galaxy's unlocked technologies");
}
BENCHMARK(BM_StockAStation)->Unit(benchmark::kMicrosecond);

}  // namespace
