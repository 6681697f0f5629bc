// Variable access on instances, built-in variable reads, instance lookup by id and with-loops.
#include <benchmark/benchmark.h>

#include "bench/bench_one_object.h"

#include <vector>

#include "main/builtin_variables.h"
#include "code/with_statement.h"
#include "object/instance.h"
#include "object/instance_depth_list.h"
#include "object/instance_id_map.h"
#include "object/object_resource_fwd.h"
#include "value/ref_array.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_access.h"

namespace {

// Times slot reads and writes, built-in variable reads, id lookups and with-loops against a Room
// built before the timed loop. Room points the global tables at its own instances and its
// destructor undoes this, so the benchmarks can follow one another in one process. Only one Room
// may live at a time, because ids start again at INSTANCE_ID_BASE + 1 and the globals hold one
// room's lists.
constexpr int32_t kInstanceVariables = 2543;

// One object resource whose instance list the with-loop walks.
std::vector<CInstance*> g_ObjectInstances;

// A room of `count` instances of the object, filed in the id map, the room list and the object's list.
struct Room {
  CInstanceDepthList list;
  std::vector<CInstance*> instances;

  explicit Room(int count) {
    g_InstanceVariableCount = kInstanceVariables;
    // The resource gets the address of the still empty vector, which is filled in place at the end
    // of the constructor.
    InstallOneBenchObject(&g_ObjectInstances);
    g_RoomInstances = &list;
    for (int i = 0; i < count; ++i) {
      auto* in = new CInstance(static_cast<float>(i), 0.0f, INSTANCE_ID_BASE + 1 + i, 0, false);
      InstanceTable_Add(in, in->id);
      list.Insert(in);
      instances.push_back(in);
    }
    g_ObjectInstances = instances;
  }
  ~Room() {
    for (CInstance* in : instances) {
      // The id is read from the instance, so it has to leave the map before the delete.
      g_InstanceIdMap.Remove(in->id);
      delete in;
    }
    g_ObjectInstances.clear();
    g_RoomInstances = nullptr;
  }
};

// An instance with `used` slots written (spread over the instance-variable range).
void SlotsInUse(CInstance* in, int used, std::vector<int32_t>* slots) {
  for (int i = 0; i < used; ++i) {
    // Multiplying before dividing spreads the slots evenly: 10 in use gives 0, 254, 508 and so on
    // up to 2288. Slots stay distinct while used is at most kInstanceVariables.
    int32_t slot = static_cast<int32_t>((static_cast<int64_t>(i) * kInstanceVariables) / used);
    ScriptValue_SetReal(in->GetSlot(slot), i);
    slots->push_back(slot);
  }
}

void BM_SlotRead(benchmark::State& state) {
  Room room(1);
  std::vector<int32_t> slots;
  SlotsInUse(room.instances[0], static_cast<int>(state.range(0)), &slots);
  CInstance* self = room.instances[0];
  ScriptValue out;
  ScriptValue_InitUndefined(&out);
  size_t k = 0;
  for (auto _ : state) {
    // GetSlot is inside the loop, so the time covers finding the slot as well as reading it.
    ScriptValue_ReadElement(&out, self->GetSlot(slots[k]), ARRAY_INDEX_NONE);
    benchmark::DoNotOptimize(out.real);
    if (++k == slots.size()) k = 0;
  }
}
BENCHMARK(BM_SlotRead)->Arg(10)->Arg(2500);

void BM_SlotWrite(benchmark::State& state) {
  Room room(1);
  std::vector<int32_t> slots;
  SlotsInUse(room.instances[0], static_cast<int>(state.range(0)), &slots);
  CInstance* self = room.instances[0];
  ScriptValue v;
  ScriptValue_InitReal(&v, 1.0);
  size_t k = 0;
  for (auto _ : state) {
    v.real += 1.0;
    ScriptValue_WriteElement(self->GetSlot(slots[k]), &v, ARRAY_INDEX_NONE);
    if (++k == slots.size()) k = 0;
  }
}
BENCHMARK(BM_SlotWrite)->Arg(10)->Arg(2500);

void BM_BuiltinRead(benchmark::State& state, const char* name) {
  Variable_BuiltIn_Clear();
  Variable_BuiltIn_Init();
  Room room(1);
  // The name is resolved once, after the table is filled and before timing, so the loop measures
  // access by id alone.
  int32_t id = Variable_BuiltIn_Find(name);
  ScriptValue out;
  ScriptValue_InitUndefined(&out);
  for (auto _ : state) {
    Variable_GetValue(room.instances[0], id, ARRAY_INDEX_NONE, &out);
    benchmark::DoNotOptimize(out.real);
  }
  Variable_Shutdown();
}
BENCHMARK_CAPTURE(BM_BuiltinRead, x, "x");
BENCHMARK_CAPTURE(BM_BuiltinRead, image_index, "image_index");

void BM_LookupById(benchmark::State& state) {
  Room room(10000);
  // A fixed scatter of ids so the walk is not a sequential sweep.
  std::vector<int32_t> ids;
  uint32_t r = 12345;
  for (int i = 0; i < 4096; ++i) {
    r = r * 1664525u + 1013904223u;
    // The remainder is 0 to 9999, which matches the ids Room hands out, so every lookup finds an
    // instance.
    ids.push_back(INSTANCE_ID_BASE + 1 + static_cast<int32_t>(r % 10000u));
  }
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(InstanceTable_Lookup(ids[k]));
    // The mask wraps 4095 to 0 and works only while the list holds exactly 4096 ids, a power of
    // two.
    k = (k + 1) & 4095;
  }
}
BENCHMARK(BM_LookupById);

// One whole with-loop per iteration; the per-instance time is the reported time / 10,000.
void WithLoop(benchmark::State& state, int32_t target) {
  Room room(10000);
  CInstance* self = room.instances[0];
  CInstance* other = nullptr;
  double sum = 0;
  for (auto _ : state) {
    WithIterator it;
    // The do loop runs its body before asking for the next instance, so it may start only when at
    // least one was found. VM_WithEnd follows either way.
    if (VM_WithBegin(&it, &self, &other, target) >= 1) {
      do sum += self->x;
      while (VM_WithNext(&it, &self));
    }
    VM_WithEnd(&it, &self, &other);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_WithObject(benchmark::State& state) { WithLoop(state, 0); }
void BM_WithAll(benchmark::State& state) { WithLoop(state, -3); }
BENCHMARK(BM_WithObject)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WithAll)->Unit(benchmark::kMicrosecond);

}  // namespace
