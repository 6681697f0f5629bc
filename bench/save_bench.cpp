// The galaxy's file on the game test host with the galaxy test's stand-ins: a seeded galaxy of the
// usual size saved to "Galaxy.txt" (goal: under 10 ms) and loaded back from it, every station,
// route and blob made again (goal: under 30 ms). Times are the thread's processor time, each
// iteration on its own, with the median and 99th percentile as counters.
//
// A character's file on the character files' test host: the full character of the round-trip test
// (a gun with traits and limited uses, a mysterious gadget, a stashed sword, statistics, pod
// settings and a personal mission with its ship and guard kit) saved to its file, encoded as the
// game writes it, and loaded back from it into a fresh oPlayer (goal: under 1 ms each). The load
// timed is the loader's run: the player it fills is made before the clock starts, as every caller
// makes it first. Everything a load makes, and that player, is deleted between the timed loads.
// The factions' art is copied into the host's game folder so it is read once and kept, as in the
// game; the character fixture's full character is saved and loaded too, the loader timed alone with
// the player it fills made first. A line's key and value become log texts only while "FieldAndData"
// is read (DebugLogWanted in game/startup/startup.h).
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
#include "game/save/character_fixture.h"
#include "game/generated/instance_variables.h"
#include "main/frame_loop.h"
#include "object/instance.h"
#include "object/instance_id_map.h"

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

class BenchCharacter : public CharacterFileTest {
 public:
  BenchCharacter() { character_ = FullCharacter(); }
  void TestBody() override {}
  void Save() { CharacterFileTest::Save(character_); }
  // The fresh oPlayer a load fills: every caller of the loader makes it first (the roster scan
  // with instance_create, which runs its create event), so it is not part of the load.
  CInstance* Fresh() { return NewPerson(game::oPlayer); }
  // The load itself, into that player; whether its items and stash came back.
  bool Load(CInstance* c) {
    Run(game::qsl_Script_LoadCharacterFromFile, {game::Value(PathOf("Ada Lovelace"))}, c);
    return game::On(c->id, game::iv::InventoryCount).Real() == 2 && game::On(c->id, game::iv::StashCount).Real() == 1;
  }
  size_t FileSize() const { return Bytes(PathOf("Ada Lovelace")).size(); }
  // Deletes what the loads since `before` made, as the end of a step does.
  void Forget(int32_t before) {
    UpdateActiveLists();
    for (int32_t i = before + 1; i <= host_.LastId(); ++i)
      if (CInstance* in = InstanceTable_Lookup(i)) host_.Destroy(in);
  }
  int32_t LastId() const { return host_.LastId(); }
  bool Clean() { return host_.Errors().Empty(); }

 private:
  CInstance* character_ = nullptr;
};

void BM_SaveCharacter(benchmark::State& state) {
  BenchCharacter character;
  TimeEachIteration(state, [&] { character.Save(); });
  if (!character.Clean()) state.SkipWithError("the save raised a run-time error");
  state.counters["file_kB"] = static_cast<double>(character.FileSize()) / 1024.0;
}
BENCHMARK(BM_SaveCharacter)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(500);

void BM_LoadCharacter(benchmark::State& state) {
  BenchCharacter character;
  character.Save();
  std::vector<double> samples;
  for (auto _ : state) {
    const int32_t before = character.LastId();
    CInstance* fresh = character.Fresh();
    const double start = ThreadSeconds();
    const bool loaded = character.Load(fresh);
    const double took = ThreadSeconds() - start;
    state.SetIterationTime(took);
    samples.push_back(took);
    if (!loaded || !character.Clean()) {
      state.SkipWithError("the saved character did not load whole");
      break;
    }
    character.Forget(before);
  }
  Percentiles(state, samples, 1e6);
  state.SetLabel("p50, p99 in us");
}
BENCHMARK(BM_LoadCharacter)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(500);

}  // namespace
