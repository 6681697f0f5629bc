// The galaxy's file on the game test host with the galaxy test's stand-ins: a seeded galaxy of the
// usual size saved to "Galaxy.txt" (goal: under 10 ms) and loaded back from it, every station,
// route and blob made again (goal: under 30 ms). Times are the thread's processor time, each
// iteration on its own, with the median and 99th percentile as counters.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/bench_samples.h"
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "game/generated/resources.h"
#include "platform/fs/fs.h"
#include "game/generated/save_scripts.h"
#include "game/support/galaxy_save_fixture.h"
#include "main/runner_hooks.h"

namespace {

// The game reads each faction's art once, at start, and keeps every sprite by its path: a galaxy
// load sets the factions up again from that map without touching the disk. The host's game folder
// holds no art, so no sprite would ever be kept and every load would look for all of the
// factions' files again (two thirds of the time measured), which the game never does. Here the
// factions' folders are copied from beside this program into the host's game folder and each file
// loads as a sprite the host knows, so the map keeps them as in the game.
const char* const kFactionFolders[] = {"Glitchers", "Foundry", "Offworld Security", "Sovereign"};
BuiltinFunction g_SpriteAdd = nullptr;
void ArtSpriteAdd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const std::string path = Arg_GetString(args, 0);
  for (const char* folder : kFactionFolders)
    if (path.rfind(std::string(folder) + "\\", 0) == 0) return ScriptValue_SetReal(result, game::sNull);
  g_SpriteAdd(result, self, other, argc, args);
}

class BenchSave : public GalaxySaveTest {
 public:
  BenchSave() {
    for (const char* folder : kFactionFolders)
      std::filesystem::copy(std::filesystem::path(Fs_ProgramFolder()) / folder, std::filesystem::current_path() / folder,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    g_SpriteAdd = BuiltinTable_Entry(BuiltinTable_Find("sprite_add"))->body;
    ReplaceBuiltin("sprite_add", ArtSpriteAdd);
  }
  void TestBody() override {}
  void Make(uint32_t seed) { Generate(seed); }
  void Save() { OnGalaxy(game::qsl_Script_SaveGalaxy); }
  bool LoadSlot() { return Load("Galaxy 1\\") == 1; }
  size_t FileSize() { return Saved().size(); }
  using GalaxyTest::RemoveDestroyed;
  using GalaxyTest::StationList;
};

void BM_SaveGalaxy(benchmark::State& state) {
  BenchSave galaxy;
  galaxy.Make(1);
  TimeEachIteration(state, [&] { galaxy.Save(); });
  state.counters["stations"] = static_cast<double>(galaxy.StationList().size());
  state.counters["file_kB"] = static_cast<double>(galaxy.FileSize()) / 1024.0;
}
BENCHMARK(BM_SaveGalaxy)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(50);

// Loading tears the galaxy before it down first; the runner removes destroyed instances at the
// end of the step, which is done here between the timed loads.
void BM_LoadGalaxy(benchmark::State& state) {
  BenchSave galaxy;
  galaxy.Make(1);
  std::vector<double> samples;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    const bool loaded = galaxy.LoadSlot();
    const double took = ThreadSeconds() - start;
    state.SetIterationTime(took);
    samples.push_back(took);
    if (!loaded) {
      state.SkipWithError("the saved galaxy did not load");
      break;
    }
    state.PauseTiming();
    galaxy.RemoveDestroyed();
    state.ResumeTiming();
  }
  Percentiles(state, samples, 1e6);
  state.SetLabel("p50, p99 in us");
  state.counters["stations"] = static_cast<double>(galaxy.StationList().size());
}
BENCHMARK(BM_LoadGalaxy)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
  Runner_InstallHooks();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
