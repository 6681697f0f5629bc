// One frame's event passes over a room of instances whose objects have step and draw handlers:
// the begin, normal and end step passes with their list updates, and the draw event of every
// instance through the room drawing's walk (no device: the handlers draw nothing).
#include <benchmark/benchmark.h>

#include <memory>

#include "code/code_piece.h"
#include "code/script_entry.h"
#include "graphics/room_draw.h"
#include "main/frame_loop.h"
#include "room/run_state.h"
#include "object/lm_object_base.h"
#include "room/event.h"
#include "room/event_dispatch.h"
#include "room/event_lists.h"
#include "room/event_passes.h"
#include "room/game_object.h"
#include "room/game_room.h"
#include "room/object_table.h"
#include "room/room_draw_link.h"
#include "room/room_table.h"

namespace {

int64_t g_Calls = 0;

ScriptValue* Handler(CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) {
  ++g_Calls;
  return result;
}

const ScriptEntry kScripts[] = {{"gml_Step", Handler}, {"gml_Draw", Handler}};
constexpr int kObjects = 10;

std::unique_ptr<CEvent> Bound(int32_t code) {
  auto event = std::make_unique<CEvent>();
  event->codeIndex = code;
  event->hasName = true;
  event->Compile();
  return event;
}

// A room of `count` instances spread over ten objects, each with a step and a draw handler.
CGameRoom* BuildRoom(int count) {
  CompiledScripts_Set(kScripts, 2);
  g_InstanceVariableCount = 4;
  ObjectTable_Init();
  for (int i = 0; i < kObjects; ++i) {
    CGameObject* object = ObjectTable_Get(ObjectTable_AddNew());
    object->SetEvent(EV_STEP, EV_STEP_NORMAL, Bound(0));
    object->SetEvent(EV_DRAW, 0, Bound(1));
  }
  Object_RebuildEventLists();
  Room_SetInstanceIdCounter(100000);
  auto* room = new CGameRoom();
  Run_SetCurrentRoom(room);
  g_Run.pendingRoom = ROOM_NO_CHANGE;
  for (int i = 0; i < count; ++i)
    room->AddInstanceAtDepth(static_cast<float>(i % 640), 0, static_cast<float>(i % 7), i % kObjects);
  RoomDrawLink_Install();
  return room;
}

void BM_StepAndDrawPasses(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CGameRoom* room = BuildRoom(count);
  g_Calls = 0;
  for (auto _ : state) {
    HandleStep(EV_STEP_BEGIN);
    UpdateActiveLists();
    HandleStep(EV_STEP_NORMAL);
    UpdateActiveLists();
    HandleStep(EV_STEP_END);
    UpdateActiveLists();
    Room_DrawInstances();
  }
  // Two instance-events a frame per instance: its step and its draw.
  state.counters["instance_events"] = static_cast<double>(g_Calls);
  state.counters["ns_per_instance_event"] =
      benchmark::Counter(static_cast<double>(g_Calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Run_SetCurrentRoom(nullptr);
  delete room;
  ObjectTable_Free();
}

// The cost of one instance of a count, as a counter regress.sh compares: flat from 1,000 to 100,000
// instances when the work is linear in the count.
benchmark::Counter PerInstance(int count) {
  return benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Filling a room: every instance is filed by depth as it is added, seven depths in turn.
void BM_BuildRoom(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CGameRoom* room = BuildRoom(count);
    state.PauseTiming();
    Run_SetCurrentRoom(nullptr);
    delete room;
    ObjectTable_Free();
    state.ResumeTiming();
  }
  state.counters["instances"] = count;
  state.counters["ns_per_instance"] = PerInstance(count);
}

// Ending a room: every instance leaves its object's lists, the depth list and the id map. They
// leave in depth order, not the order they were made in, as a room's end takes them.
void BM_TearDownRoom(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    CGameRoom* room = BuildRoom(count);
    state.ResumeTiming();
    Run_SetCurrentRoom(nullptr);
    delete room;
    state.PauseTiming();
    ObjectTable_Free();
    state.ResumeTiming();
  }
  state.counters["instances"] = count;
  state.counters["ns_per_instance"] = PerInstance(count);
}

}  // namespace

BENCHMARK(BM_StepAndDrawPasses)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildRoom)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TearDownRoom)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
