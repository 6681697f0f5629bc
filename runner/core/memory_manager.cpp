#include "core/memory_manager.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#include "core/console.h"
#include "core/memory_log.h"
#include "core/out_of_memory.h"
#include "core/run_error.h"
#include "core/thread.h"
#include "platform/dialog/dialog.h"

#if defined(__SANITIZE_ADDRESS__)
#define DW_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DW_ASAN 1
#endif
#endif

#ifdef DW_ASAN
#include <sanitizer/asan_interface.h>
// Free pool blocks are poisoned so that the pools do not hide use-after-free from the sanitizer.
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr uint32_t kGuard1 = 0xDEADC0DEu;
constexpr uint32_t kGuard2 = 0xBAADB00Bu;
constexpr std::size_t kHeader = 16;

struct Pool {
  std::size_t blockSize;
  std::size_t slabSize;
  int blocksPerSlab;
  unsigned char* slabs;  // newest slab; each slab's first word links to the previous one
  void* freeHead;
  int64_t inUse;
  int64_t freeCount;
};

// Slab size = link + one class of alignment slack + the blocks, so the rounded-down first block
// always leaves room for every block of the slab.
Pool g_Pools[5] = {
    {8, 131084, 16383, nullptr, nullptr, 0, 0},
    {16, 262164, 16383, nullptr, nullptr, 0, 0},
    {32, 262180, 8191, nullptr, nullptr, 0, 0},
    {64, 524356, 8191, nullptr, nullptr, 0, 0},
    {128, 524420, 4095, nullptr, nullptr, 0, 0},
};

int64_t g_LargeBytes = 0;

// Every large block alive, by the address handed out, with its size: whether a pointer is ours is
// asked of this table, not of the bytes before it, which for a pointer of another heap may be
// anything, its guard words among them, or not readable at all.
std::map<uintptr_t, std::size_t>& LargeBlocks() {
  static std::map<uintptr_t, std::size_t> blocks;
  return blocks;
}

// Every slab of every pool by start address, so the owner of a pointer is one binary search
// however many blocks are alive. Slabs are never returned, and they never overlap.
struct SlabRange {
  uintptr_t start;
  Pool* pool;
};
std::vector<SlabRange>& SlabIndex() {
  static std::vector<SlabRange> index;
  return index;
}

// "MemoryManagerMutex": one lock for every thread, taken again by the thread that holds it (a grow
// allocates under it). Every block taken and given back passes through it, so it is a plain mutex
// with each thread's own depth: a recursive mutex costs several times as much per call.
class ManagerLock {
 public:
  void lock() {
    if (t_depth++ == 0) mutex_.lock();
  }
  void unlock() {
    if (--t_depth == 0) mutex_.unlock();
  }

 private:
  std::mutex mutex_;
  static thread_local int t_depth;
};
thread_local int ManagerLock::t_depth = 0;
ManagerLock g_Lock;

ManagerLock& Lock() { return g_Lock; }

Pool* PoolForSize(std::size_t size) {
  if (size <= 8) return &g_Pools[0];
  if (size <= 16) return &g_Pools[1];
  if (size <= 32) return &g_Pools[2];
  if (size <= 64) return &g_Pools[3];
  if (size <= 128) return &g_Pools[4];
  return nullptr;
}

unsigned char* FirstBlock(unsigned char* slab, std::size_t blockSize) {
  uintptr_t first = reinterpret_cast<uintptr_t>(slab) + blockSize + 4;
  first &= ~static_cast<uintptr_t>(blockSize - 1);
  // The link word is pointer-sized here; the alignment slack always covers it.
  if (first < reinterpret_cast<uintptr_t>(slab) + sizeof(void*)) first += blockSize;
  return reinterpret_cast<unsigned char*>(first);
}

bool AddSlab(Pool* pool) {
  auto* slab = static_cast<unsigned char*>(std::malloc(pool->slabSize));
  if (slab == nullptr) return false;
  std::memcpy(slab, &pool->slabs, sizeof(void*));
  std::memset(slab + sizeof(void*), 0x78, pool->slabSize - sizeof(void*));
  auto& index = SlabIndex();
  const SlabRange range{reinterpret_cast<uintptr_t>(slab), pool};
  index.insert(std::upper_bound(index.begin(), index.end(), range,
                                [](const SlabRange& a, const SlabRange& b) { return a.start < b.start; }),
               range);
  pool->slabs = slab;
  unsigned char* block = FirstBlock(slab, pool->blockSize);
  // Pushed in address order, so the highest block is handed out first.
  for (int i = 0; i < pool->blocksPerSlab; ++i, block += pool->blockSize) {
    std::memcpy(block, &pool->freeHead, sizeof(void*));
    pool->freeHead = block;
    POOL_POISON(block, pool->blockSize);
  }
  pool->freeCount += pool->blocksPerSlab;
  return true;
}

void* PoolTake(Pool* pool, std::size_t size, bool clear) {
  if (pool->freeHead == nullptr && !AddSlab(pool)) return nullptr;
  auto* block = static_cast<unsigned char*>(pool->freeHead);
  POOL_UNPOISON(block, pool->blockSize);
  std::memcpy(&pool->freeHead, block, sizeof(void*));
  // The next take reads the new head's link: a free list given back in another order than it was
  // taken (a room's end) is scattered, and each take would wait for its block from memory.
  __builtin_prefetch(pool->freeHead);
  --pool->freeCount;
  ++pool->inUse;
  if (clear) std::memset(block, 0, pool->blockSize);
  // The class's spare bytes stay poisoned until a resize hands them out, so an overrun of the
  // requested size is still caught.
  POOL_POISON(block + size, pool->blockSize - size);
  return block;
}

// For each pool, the slab a look-up last found in it (read and written under the lock). Blocks
// given back together were mostly taken together, from the same few slabs; slabs are never
// returned, so a range once found stays true.
SlabRange g_LastSlab[5] = {};

Pool* PoolOwning(const void* pointer) {
  const auto p = reinterpret_cast<uintptr_t>(pointer);
  for (const SlabRange& last : g_LastSlab)
    if (last.pool != nullptr && p >= last.start && p < last.start + last.pool->slabSize) return last.pool;
  const auto& index = SlabIndex();
  // The last slab starting at or below the pointer is the only one that can hold it.
  auto after = std::upper_bound(index.begin(), index.end(), p,
                                [](uintptr_t value, const SlabRange& range) { return value < range.start; });
  if (after == index.begin()) return nullptr;
  const SlabRange& range = *(after - 1);
  if (p >= range.start + range.pool->slabSize) return nullptr;
  g_LastSlab[range.pool - g_Pools] = range;
  return range.pool;
}

void PoolGive(Pool* pool, void* pointer) {
#ifdef DW_ASAN
  if (__asan_address_is_poisoned(pointer)) {
    std::fprintf(stderr, "MemoryManager: a pool block was released twice\n");
    std::abort();
  }
#endif
  POOL_UNPOISON(pointer, pool->blockSize);  // the spare tail may still be poisoned
  std::memcpy(pointer, &pool->freeHead, sizeof(void*));
  pool->freeHead = pointer;
  POOL_POISON(pointer, pool->blockSize);
  --pool->inUse;
  ++pool->freeCount;
}

bool IsLargeBlock(const void* pointer) {
  return LargeBlocks().count(reinterpret_cast<uintptr_t>(pointer)) != 0;
}

int32_t LargeSize(const void* pointer) {
  int32_t size;
  std::memcpy(&size, static_cast<const unsigned char*>(pointer) - 16, 4);
  return size;
}

// A pointer into a large block of ours that carries the sub-block marker (the distance back to
// the block's start) in the word before it. The word is read only once the table shows it lies
// inside that block.
bool IsSubBlock(const void* pointer) {
  const auto p = reinterpret_cast<uintptr_t>(pointer);
  const auto& blocks = LargeBlocks();
  auto after = blocks.upper_bound(p);
  if (after == blocks.begin()) return false;
  const auto& [start, size] = *std::prev(after);
  if (p < start + 4 || p >= start + size) return false;
  int32_t word;
  std::memcpy(&word, reinterpret_cast<const unsigned char*>(p) - 4, 4);
  if (word >= 0) return false;
  uint32_t distance = static_cast<uint32_t>(word) & 0x7FFFFFFFu;
  return distance < 8192 && p - distance == start;
}

// A block of another heap given to be freed or resized: refused and said as a run error (outside
// the lock; from another thread only the message, since the event and call stack are the main
// thread's).
void RefuseForeign(const char* what, const void* pointer) {
  char message[160];
  std::snprintf(message, sizeof(message), "Memory manager: refused to %s a block it does not own (%p)", what, pointer);
  MainLog("%s\n", message);
  if (Thread_IsMain()) RunError_Report(message, false);
  else RunError_Show(message, false);
}

// Set when the system itself had no memory for a request (not when the size was refused).
thread_local bool t_SystemRefused = false;

void* AllocLocked(std::size_t size, bool clear) {
  t_SystemRefused = false;
  if (Pool* pool = PoolForSize(size)) {
    void* taken = PoolTake(pool, size, clear);
    t_SystemRefused = taken == nullptr;
    return taken;
  }
  if (size > 0xFFFFFFFFu - kHeader || size > 0x7FFFFFFFu) return nullptr;
  // A cleared block comes from calloc: a large one is fresh pages the system has zeroed already,
  // so its pages are not touched until they are used (a render target's 16 MB copy often never is).
  auto* block = static_cast<unsigned char*>(clear ? std::calloc(1, size + kHeader) : std::malloc(size + kHeader));
  if (block == nullptr) {
    t_SystemRefused = true;
    return nullptr;
  }
  int32_t size32 = static_cast<int32_t>(size);
  uint32_t words[3] = {kGuard1, kGuard2, 0};
  std::memcpy(block, &size32, 4);
  std::memcpy(block + 4, words, 12);
  g_LargeBytes += static_cast<int64_t>(size);
  LargeBlocks().emplace(reinterpret_cast<uintptr_t>(block + kHeader), size);
  return block + kHeader;
}

}  // namespace

void* MemoryManager_Alloc(std::size_t size, const char* sourceFile, int sourceLine, bool clear) {
  if (size == 0) return nullptr;
  void* block;
  {
    std::lock_guard<ManagerLock> guard(Lock());
    block = AllocLocked(size, clear);
  }
  // Callers cannot go on without the memory, and a null block would only crash them later.
  if (block == nullptr && t_SystemRefused) MemoryManager_OutOfMemory(size);
  // The pools and calloc hand cleared blocks out already cleared.
  if (block != nullptr) MemLog_Alloc(block, size);
  return block;
}

void MemoryManager_Free(void* pointer) {
  if (pointer == nullptr) return;
  {
    std::lock_guard<ManagerLock> guard(Lock());
    if (Pool* pool = PoolOwning(pointer)) {
      MemLog_Free(pointer);
      PoolGive(pool, pointer);
      return;
    }
    auto& blocks = LargeBlocks();
    if (auto large = blocks.find(reinterpret_cast<uintptr_t>(pointer)); large != blocks.end()) {
      MemLog_Free(pointer);
      g_LargeBytes -= static_cast<int64_t>(large->second);
      blocks.erase(large);
      std::free(static_cast<unsigned char*>(pointer) - kHeader);
      return;
    }
    // Inside a block of ours: its owner releases the whole block.
    if (IsSubBlock(pointer)) return;
  }
  // Not ours: handing it to any heap could corrupt it, so it is left as it is.
  RefuseForeign("free", pointer);
}

void* MemoryManager_Realloc(void* pointer, std::size_t size, const char* sourceFile, int sourceLine, int flags) {
  if (pointer == nullptr) {
    if (size == 0) return nullptr;
    return MemoryManager_Alloc(size, sourceFile, sourceLine, true);
  }
  std::unique_lock<ManagerLock> guard(Lock());
  std::size_t current;
  Pool* owner = PoolOwning(pointer);
  if (owner != nullptr) {
    current = owner->blockSize;
  } else if (IsLargeBlock(pointer)) {
    current = static_cast<std::size_t>(LargeSize(pointer));
  } else {
    // Not ours: its size is unknown, so nothing can be copied; the caller gets no block.
    MainLog("Why are we reallocing a block that we didn't alloc?!\n");
    guard.unlock();
    RefuseForeign("resize", pointer);
    return nullptr;
  }
  if (current >= size) {
    if (owner != nullptr) POOL_UNPOISON(pointer, size);
    return pointer;
  }
  // A pooled block is cleared whole, because a later resize within its class hands out its
  // spare bytes as zeros. A large block has no spare bytes: only the part past the old block
  // is cleared, since clearing what the copy overwrites makes every step of a growing block
  // cost its whole size twice.
  const bool pooled = PoolForSize(size) != nullptr;
  void* grown = MemoryManager_Alloc(size, sourceFile, sourceLine, pooled);
  if (grown == nullptr) return nullptr;
  if (owner != nullptr) POOL_UNPOISON(pointer, current);  // the whole class is copied
  std::memcpy(grown, pointer, current);
  if (!pooled) std::memset(static_cast<unsigned char*>(grown) + current, 0, size - current);
  MemoryManager_Free(pointer);
  return grown;
}

void MemoryManager_ReallocInPlace(void** pointer, std::size_t size, const char* sourceFile, int sourceLine) {
  *pointer = MemoryManager_Realloc(*pointer, size, sourceFile, sourceLine);
}

bool MemoryManager_IsRunnerBlock(const void* pointer) {
  if (pointer == nullptr) return false;
  std::lock_guard<ManagerLock> guard(Lock());
  if (PoolOwning(pointer) != nullptr) return false;
  return IsLargeBlock(pointer) || IsSubBlock(pointer);
}

void MemoryManager_OutOfMemory(std::size_t size) {
  if (!Console_IsHeadless()) Dialog_ShowMessageBox("Fatal Memory Error", "Out of Memory!");
  std::printf("Out of Memory allocating %lld bytes\n", static_cast<long long>(size));
  std::fflush(stdout);
  // Nothing else runs: exit handlers could need the memory that is missing.
  std::_Exit(-1);
}

void MemoryManager_Init(int argc, char** argv) {
  Lock();
  // A failed operator new does not tell its size.
  std::set_new_handler([] { MemoryManager_OutOfMemory(0); });
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "-memlog") == 0) {
      MemLog_Open(argv[i + 1]);
      break;
    }
  }
}

// The last partial log buffer would otherwise be lost at shutdown.
void MemoryManager_Fini() { MemLog_Flush(); }

void MemoryManager_DumpStats(int detail) {
  int64_t used = MemoryManager_LargeBytesInUse();
  MainLog("Total memory used = %d(0x%08lx) bytes\n", static_cast<int>(used), static_cast<unsigned long>(used));
}

int64_t MemoryManager_LargeBytesInUse() {
  std::lock_guard<ManagerLock> guard(Lock());
  return g_LargeBytes;
}

int64_t MemoryManager_BlocksInUse() {
  std::lock_guard<ManagerLock> guard(Lock());
  int64_t blocks = static_cast<int64_t>(LargeBlocks().size());
  for (const Pool& pool : g_Pools) blocks += pool.inUse;
  return blocks;
}

void MemoryManager_PoolCounts(int poolIndex, int64_t* inUse, int64_t* freeBlocks) {
  std::lock_guard<ManagerLock> guard(Lock());
  *inUse = g_Pools[poolIndex].inUse;
  *freeBlocks = g_Pools[poolIndex].freeCount;
}

std::size_t MemoryManager_BlockClass(const void* pointer) {
  if (pointer == nullptr) return 0;
  std::lock_guard<ManagerLock> guard(Lock());
  if (Pool* pool = PoolOwning(pointer)) return pool->blockSize;
  return 0;
}
