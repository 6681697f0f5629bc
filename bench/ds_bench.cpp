// Data-structure hot paths: map set, find and delete with 100,000 string or real keys
// (std::unordered_map beside them as a reference), list add and find, priority add and
// delete-min on 100,000 entries, and grid region queries. Figures are time per operation.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <functional>
#include <queue>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ds/ds_grid.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_priority.h"

namespace {

constexpr int kKeys = 100000;

// glibc moves its mmap threshold each time a large block is freed, so whether a growing array
// got fresh pages (a page fault every 4 KB) depended on which benchmark had run before it: the
// std::priority_queue add alone swung between 3 ns and 150 ns with the order of the runs. The
// priority-queue benchmarks fix the thresholds first, which keeps freed memory in the process
// for both sides alike: their figures are the containers' own work. The map benchmarks run
// before them and keep the allocator as a program starts with it.
void PinAllocator() {
  static const bool pinned = [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return true;
  }();
  benchmark::DoNotOptimize(pinned);
}

struct Keys {
  std::vector<ScriptValue> strings, reals;
  std::vector<std::string> texts;
  Keys() {
    strings.resize(kKeys);
    reals.resize(kKeys);
    for (int i = 0; i < kKeys; ++i) {
      texts.push_back("Station" + std::to_string(i * 7919));
      ScriptValue_InitUndefined(&strings[i]);
      ScriptValue_SetString(&strings[i], texts.back().c_str());
      ScriptValue_InitReal(&reals[i], i * 1.25);
    }
  }
  const std::vector<ScriptValue>& Of(bool text) const { return text ? strings : reals; }
};

const Keys& TheKeys() {
  static Keys* keys = new Keys();
  return *keys;
}

ScriptValue Real(double d) {
  ScriptValue v;
  ScriptValue_InitReal(&v, d);
  return v;
}

// A map holding all 100,000 keys; each iteration sets (overwrites) one of them.
void BM_MapSet(benchmark::State& state) {
  const auto& keys = TheKeys().Of(state.range(0) != 0);
  CDS_KeyMap map;
  ScriptValue one = Real(1);
  for (const auto& k : keys) map.Set(&k, &one);
  std::size_t i = 0;
  for (auto _ : state) {
    map.Set(&keys[i], &one);
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_MapSet)->Arg(1)->Arg(0)->ArgName("string");

void BM_MapFind(benchmark::State& state) {
  const auto& keys = TheKeys().Of(state.range(0) != 0);
  CDS_KeyMap map;
  ScriptValue one = Real(1);
  for (const auto& k : keys) map.Add(&k, &one);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.Find(&keys[i]));
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_MapFind)->Arg(1)->Arg(0)->ArgName("string");

// Delete and add back, so the map keeps 100,000 entries; the figure covers both.
void BM_MapDeleteAndAdd(benchmark::State& state) {
  const auto& keys = TheKeys().Of(state.range(0) != 0);
  CDS_KeyMap map;
  ScriptValue one = Real(1);
  for (const auto& k : keys) map.Add(&k, &one);
  std::size_t i = 0;
  for (auto _ : state) {
    map.Delete(&keys[i]);
    map.Add(&keys[i], &one);
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_MapDeleteAndAdd)->Arg(1)->Arg(0)->ArgName("string");

void BM_ReferenceUnorderedMapFind(benchmark::State& state) {
  const auto& texts = TheKeys().texts;
  std::unordered_map<std::string, double> map;
  for (const auto& t : texts) map[t] = 1;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.find(texts[i]));
    if (++i == texts.size()) i = 0;
  }
}
BENCHMARK(BM_ReferenceUnorderedMapFind);

// The same real keys as BM_MapFind/string:0.
void BM_ReferenceUnorderedMapFindReal(benchmark::State& state) {
  std::vector<double> reals;
  for (const auto& k : TheKeys().reals) reals.push_back(k.real);
  std::unordered_map<double, double> map;
  for (double d : reals) map[d] = 1;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.find(reals[i]));
    if (++i == reals.size()) i = 0;
  }
}
BENCHMARK(BM_ReferenceUnorderedMapFindReal);

void BM_ReferenceUnorderedMapSet(benchmark::State& state) {
  const auto& texts = TheKeys().texts;
  std::unordered_map<std::string, double> map;
  for (const auto& t : texts) map[t] = 1;
  std::size_t i = 0;
  for (auto _ : state) {
    map[texts[i]] = 2;
    if (++i == texts.size()) i = 0;
  }
}
BENCHMARK(BM_ReferenceUnorderedMapSet);

void BM_ReferenceUnorderedMapDeleteAndAdd(benchmark::State& state) {
  const auto& texts = TheKeys().texts;
  std::unordered_map<std::string, double> map;
  for (const auto& t : texts) map[t] = 1;
  std::size_t i = 0;
  for (auto _ : state) {
    map.erase(texts[i]);
    map.emplace(texts[i], 1.0);
    if (++i == texts.size()) i = 0;
  }
}
BENCHMARK(BM_ReferenceUnorderedMapDeleteAndAdd);

// Appending to a list, cleared every 100,000 elements.
void BM_ListAdd(benchmark::State& state) {
  CDS_List list;
  ScriptValue v = Real(3);
  int n = 0;
  for (auto _ : state) {
    list.Add(&v);
    if (++n == kKeys) {
      state.PauseTiming();
      list.ClearValues();
      n = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ListAdd);

// A linear search: the value sought sits at the position given.
void BM_ListFindIndex(benchmark::State& state) {
  CDS_List list;
  for (int i = 0; i < state.range(0) + 1; ++i) {
    ScriptValue v = Real(i);
    list.Add(&v);
  }
  ScriptValue sought = Real(static_cast<double>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(list.FindIndex(&sought));
}
BENCHMARK(BM_ListFindIndex)->Arg(100)->Arg(10000);

void BM_PriorityAdd(benchmark::State& state) {
  PinAllocator();
  CDS_Priority queue;
  ScriptValue v = Real(1);
  int n = 0;
  for (auto _ : state) {
    ScriptValue p = Real(n * 0.5);
    queue.Add(&v, &p);
    if (++n == kKeys) {
      state.PauseTiming();
      queue.Clear();
      n = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_PriorityAdd);

// Delete-min on 1,000 or 100,000 entries with distinct priorities; the removed entry is added
// back with a priority above all others, so the size stays.
void BM_PriorityDeleteMinAndAdd(benchmark::State& state) {
  PinAllocator();
  CDS_Priority queue;
  for (int i = 0; i < state.range(0); ++i) {
    ScriptValue v = Real(i), p = Real((i * 7919) % state.range(0));
    queue.Add(&v, &p);
  }
  ScriptValue out;
  ScriptValue_InitUndefined(&out);
  double next = static_cast<double>(state.range(0));
  for (auto _ : state) {
    queue.DeleteMin(&out);
    ScriptValue p = Real(next++);
    queue.Add(&out, &p);
  }
  ScriptValue_Release(&out);
}
BENCHMARK(BM_PriorityDeleteMinAndAdd)->Arg(1000)->Arg(100000);

// std::priority_queue beside the two above: (priority, value) pairs, smallest on top.
using ReferenceQueue = std::priority_queue<std::pair<double, double>, std::vector<std::pair<double, double>>,
                                           std::greater<std::pair<double, double>>>;

void BM_ReferencePriorityQueueAdd(benchmark::State& state) {
  PinAllocator();
  ReferenceQueue queue;
  int n = 0;
  for (auto _ : state) {
    queue.emplace(n * 0.5, 1.0);
    if (++n == kKeys) {
      state.PauseTiming();
      queue = ReferenceQueue();
      n = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ReferencePriorityQueueAdd);

void BM_ReferencePriorityQueueDeleteMinAndAdd(benchmark::State& state) {
  PinAllocator();
  ReferenceQueue queue;
  for (int i = 0; i < state.range(0); ++i)
    queue.emplace(static_cast<double>((i * 7919) % state.range(0)), static_cast<double>(i));
  double next = static_cast<double>(state.range(0));
  for (auto _ : state) {
    double value = queue.top().second;
    queue.pop();
    queue.emplace(next++, value);
  }
}
BENCHMARK(BM_ReferencePriorityQueueDeleteMinAndAdd)->Arg(1000)->Arg(100000);

CDS_Grid2D* FilledGrid() {
  auto* g = new CDS_Grid2D(512, 512);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      ScriptValue v = Real((x * 31 + y * 17) % 97);
      g->SetCell(x, y, &v);
    }
  return g;
}

// Sums over a square region of the given side.
void BM_GridRegionSum(benchmark::State& state) {
  CDS_Grid2D* g = FilledGrid();
  int side = static_cast<int>(state.range(0));
  ScriptValue out;
  ScriptValue_InitUndefined(&out);
  int x = 0;
  for (auto _ : state) {
    g->GetSum(x, 100, x + side - 1, 100 + side - 1, &out);
    x = (x + 37) % (512 - side);
  }
  delete g;
}
BENCHMARK(BM_GridRegionSum)->Arg(8)->Arg(64);

void BM_GridDiskMean(benchmark::State& state) {
  CDS_Grid2D* g = FilledGrid();
  ScriptValue out;
  ScriptValue_InitUndefined(&out);
  double r = static_cast<double>(state.range(0));
  for (auto _ : state) g->GetDiskMean(256.5, 256.5, r, &out);
  delete g;
}
BENCHMARK(BM_GridDiskMean)->Arg(4)->Arg(32);

// A value absent from the region: the whole region is searched.
void BM_GridValueExists(benchmark::State& state) {
  CDS_Grid2D* g = FilledGrid();
  ScriptValue absent = Real(1000);
  int side = static_cast<int>(state.range(0));
  int32_t fx, fy;
  for (auto _ : state) benchmark::DoNotOptimize(g->FindValue(0, 0, side - 1, side - 1, &absent, &fx, &fy));
  delete g;
}
BENCHMARK(BM_GridValueExists)->Arg(8)->Arg(64);

void BM_GridSetRegion(benchmark::State& state) {
  CDS_Grid2D* g = FilledGrid();
  ScriptValue v = Real(5);
  for (auto _ : state) g->ApplyToRegion(GRID_OP_ADD, 10, 10, 41, 41, &v);
  delete g;
}
BENCHMARK(BM_GridSetRegion);

}  // namespace
