// Pooled blocks must stay a list push and pop; large blocks a C-heap call plus a header; a
// growing buffer an amortised copy.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/memory_manager.h"
#include "io/buffer.h"

static void BM_PoolAllocFree(benchmark::State& state) {
  std::size_t size = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    void* p = MM_Alloc(size);
    benchmark::DoNotOptimize(p);
    MemoryManager_Free(p);
  }
}
BENCHMARK(BM_PoolAllocFree)->Arg(8)->Arg(32)->Arg(128);

static void BM_LargeAllocFree(benchmark::State& state) {
  std::size_t size = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    void* p = MM_Alloc(size);
    benchmark::DoNotOptimize(p);
    MemoryManager_Free(p);
  }
}
BENCHMARK(BM_LargeAllocFree)->Arg(256)->Arg(4096);

// Release and resize find a block's pool among every slab: with 10k or 1M small blocks alive the
// cost per call should stay within twice of each other.
static std::vector<void*> LiveSmallBlocks(int64_t count) {
  std::vector<void*> live;
  live.reserve(static_cast<std::size_t>(count));
  for (int64_t i = 0; i < count; ++i) live.push_back(MM_Alloc(16));
  return live;
}

static void BM_PoolFreeWithManyLiveBlocks(benchmark::State& state) {
  std::vector<void*> live = LiveSmallBlocks(state.range(0));
  for (auto _ : state) {
    void* p = MM_Alloc(100);
    benchmark::DoNotOptimize(p);
    MemoryManager_Free(p);
  }
  for (void* p : live) MemoryManager_Free(p);
}
BENCHMARK(BM_PoolFreeWithManyLiveBlocks)->Arg(10000)->Arg(1000000);

static void BM_PoolReallocWithManyLiveBlocks(benchmark::State& state) {
  std::vector<void*> live = LiveSmallBlocks(state.range(0));
  for (auto _ : state) {
    void* p = MM_Alloc(100);
    p = MM_Realloc(p, 120);  // same class: only the owner search
    p = MM_Realloc(p, 200);  // a large block: search, copy and release
    benchmark::DoNotOptimize(p);
    MemoryManager_Free(p);
  }
  for (void* p : live) MemoryManager_Free(p);
}
BENCHMARK(BM_PoolReallocWithManyLiveBlocks)->Arg(10000)->Arg(1000000);

static void BM_ReallocGrowth(benchmark::State& state) {
  for (auto _ : state) {
    void* p = nullptr;
    for (std::size_t size = 16; size <= 65536; size *= 2) p = MM_Realloc(p, size);
    MemoryManager_Free(p);
  }
}
BENCHMARK(BM_ReallocGrowth);

// A file written a line at a time grows its buffer by each line: the cost per byte must not rise
// with the file's length (10 KB against 1 MB of 20-byte lines).
static void BM_GrowBufferLineAppends(benchmark::State& state) {
  const int64_t total = state.range(0);
  const char line[20] = "a line of the file\n";
  for (auto _ : state) {
    Buffer_Standard b(1, BUFFER_GROW, 1);
    for (int64_t written = 0; written < total; written += 20) b.WriteBlock(line, 1, 20);
    benchmark::DoNotOptimize(b.data);
  }
  state.SetBytesProcessed(state.iterations() * total);
}
BENCHMARK(BM_GrowBufferLineAppends)->Arg(10000)->Arg(1000000);
