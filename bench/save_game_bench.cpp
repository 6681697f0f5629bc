// The runner's saved games: a room of 200 instances of 2,543 slots each saved into a buffer and
// loaded back (goals: saved under 40 ms, loaded under 60 ms).
#include <benchmark/benchmark.h>

#include "bench/bench_one_object.h"

#include <vector>

#include "io/buffer.h"
#include "object/global_object.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "object/object_resource_fwd.h"
#include "room/game_room.h"
#include "room/game_save.h"
#include "room/run_state.h"

namespace {

constexpr int32_t kInstanceVariables = 2543;
constexpr int kInstances = 200;


// The running game: one room of instances whose first slots hold reals and texts (the rest
// are unset, as in a game that touches few of its variables).
struct Game {
  Game() {
    g_InstanceVariableCount = kInstanceVariables;
    InstallOneBenchObject(nullptr);
    if (!g_pGlobal) GlobalObject_Create(64);
    auto* room = new CGameRoom();
    for (int i = 0; i < kInstances; ++i) {
      auto* in = new CInstance(static_cast<float>(i), 0.0f, INSTANCE_ID_BASE + 1 + i, 0, false);
      for (int s = 0; s < 40; ++s) ScriptValue_SetReal(in->GetSlot(s), s * 0.5);
      ScriptValue_SetString(in->GetSlot(40), "a name of some length");
      room->active.Insert(in);
      InstanceTable_Add(in, in->id);
    }
    g_Run.roomStates.assign(1, room);
    g_Run.currentRoomIndex = 0;
    Run_SetCurrentRoom(room);
  }
};

Game& TheGame() {
  static Game game;
  return game;
}

void BM_SaveGame(benchmark::State& state) {
  TheGame();
  IBuffer buffer(131072, BUFFER_GROW, 1);
  for (auto _ : state) {
    buffer.position = 0;
    GameSave_Write(&buffer);
    benchmark::DoNotOptimize(buffer.data);
  }
  state.counters["bytes"] = buffer.position;
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state) {
  TheGame();
  IBuffer saved(131072, BUFFER_GROW, 1);
  GameSave_Write(&saved);
  saved.size = saved.position;
  for (auto _ : state) {
    saved.position = 0;
    if (!GameLoad_Read(&saved)) state.SkipWithError("the saved game did not load");
  }
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

}  // namespace
