#include "core/memory_manager.h"
#include "core/out_of_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "core/console.h"
#include "core/run_error.h"
#include "platform/dialog/dialog.h"
#include "support/run_error_capture.h"
#include <cstdio>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEST_ASAN 1
#endif
#endif
#ifdef TEST_ASAN
#include <sanitizer/asan_interface.h>
#include <string>
#include <cstdint>
#include <cstdio>
#include "support/run_error_capture.h"
#endif

namespace {

struct ClassCase {
  std::size_t size;
  std::size_t poolClass;  // 0: a large block with a header
};

const ClassCase kClasses[] = {
    {1, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 32}, {32, 32}, {33, 64}, {64, 64}, {65, 128}, {128, 128}, {129, 0},
    {4096, 0},
};

TEST(MemoryManager, SizesGoToTheirPoolOrALargeBlock) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.size);
    void* p = MM_Alloc(c.size);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(c.poolClass, MemoryManager_BlockClass(p));
    EXPECT_EQ(c.poolClass == 0, MemoryManager_IsRunnerBlock(p));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % (c.poolClass ? c.poolClass : 16));
    std::memset(p, 0xAB, c.size);  // the whole requested size is usable
    MemoryManager_Free(p);
  }
}

// Every block handed out is one more in use until it is freed, whatever its class; a resize
// within the block's class keeps the one block, a resize past it moves the count to the new block,
// and what is refused (a size of 0, a block of another heap, a second free) changes nothing.
TEST(MemoryManager, BlocksInUseCountsEachBlockFromItsAllocationToItsRelease) {
  const int64_t start = MemoryManager_BlocksInUse();
  std::vector<void*> blocks;
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.size);
    blocks.push_back(MM_Alloc(c.size));
    EXPECT_EQ(start + int64_t(blocks.size()), MemoryManager_BlocksInUse());
  }
  EXPECT_EQ(nullptr, MM_Alloc(0));
  EXPECT_EQ(start + int64_t(blocks.size()), MemoryManager_BlocksInUse());
  blocks[0] = MM_Realloc(blocks[0], 8);   // within its class: the same block
  blocks[1] = MM_Realloc(blocks[1], 200);  // pooled to large: one block for another
  blocks.back() = MM_Realloc(blocks.back(), 1 << 16);
  EXPECT_EQ(start + int64_t(blocks.size()), MemoryManager_BlocksInUse());
  {
    ExpectRunErrors expected;  // raised on purpose
    Console_SetHeadless(true);
    void* foreign = std::malloc(300);
    MemoryManager_Free(foreign);
    EXPECT_EQ(start + int64_t(blocks.size()), MemoryManager_BlocksInUse());
    void* large = MM_Alloc(4096);
    MemoryManager_Free(large);
    MemoryManager_Free(large);
    EXPECT_EQ(start + int64_t(blocks.size()), MemoryManager_BlocksInUse());
    Console_SetHeadless(false);
    std::free(foreign);
  }
  for (size_t i = 0; i < blocks.size(); ++i) {
    MemoryManager_Free(blocks[i]);
    EXPECT_EQ(start + int64_t(blocks.size() - i - 1), MemoryManager_BlocksInUse()) << kClasses[i].size;
  }
}

TEST(MemoryManager, ZeroSizeGivesNull) { EXPECT_EQ(nullptr, MM_Alloc(0)); }

TEST(MemoryManager, ClearZeroFillsPooledAndLargeBlocks) {
  for (std::size_t size : {5u, 100u, 1000u, 1u << 20}) {
    // Dirty a block, free it, and ask for a cleared one of the same class.
    auto* dirty = static_cast<unsigned char*>(MM_Alloc(size));
    std::memset(dirty, 0xFF, size);
    MemoryManager_Free(dirty);
    auto* p = static_cast<unsigned char*>(MM_AllocClear(size));
    std::size_t span = MemoryManager_BlockClass(p) ? MemoryManager_BlockClass(p) : size;
    ASSERT_EQ(p, MM_Realloc(p, span));  // a pooled block's whole class is cleared: hand it all out
    for (std::size_t i = 0; i < span; ++i) ASSERT_EQ(0, p[i]) << "size " << size << " byte " << i;
    MemoryManager_Free(p);
  }
}

TEST(MemoryManager, PoolCountsFollowAllocationAndRelease) {
  int64_t inUse0, free0, inUse1, free1;
  void* warm = MM_Alloc(40);  // makes sure the 64 pool has a slab
  MemoryManager_PoolCounts(3, &inUse0, &free0);
  void* p = MM_Alloc(50);
  MemoryManager_PoolCounts(3, &inUse1, &free1);
  EXPECT_EQ(inUse0 + 1, inUse1);
  if (free0 > 0) {
    EXPECT_EQ(free0 - 1, free1);
  }
  MemoryManager_Free(p);
  MemoryManager_PoolCounts(3, &inUse1, &free1);
  EXPECT_EQ(inUse0, inUse1);
  EXPECT_EQ(free0, free1);
  MemoryManager_Free(warm);
}

TEST(MemoryManager, LargeBlocksAreCountedInTheStatistics) {
  int64_t before = MemoryManager_LargeBytesInUse();
  void* p = MM_Alloc(1000);
  EXPECT_EQ(before + 1000, MemoryManager_LargeBytesInUse());
  MemoryManager_Free(p);
  EXPECT_EQ(before, MemoryManager_LargeBytesInUse());
}

struct ReallocCase {
  std::size_t from, to;
  bool samePointer;
};

const ReallocCase kReallocs[] = {
    {12, 16, true},    // the 16 class already holds 16 bytes
    {12, 17, false},   // into the 32 class
    {12, 0, true},     // blocks never shrink
    {100, 50, true},
    {128, 129, false},  // pool to large
    {500, 400, true},
    {500, 501, false},
    {500, 0, true},
};

TEST(MemoryManager, ReallocGrowsByCopyingAndNeverShrinks) {
  for (const ReallocCase& c : kReallocs) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    auto* p = static_cast<unsigned char*>(MM_Alloc(c.from));
    for (std::size_t i = 0; i < c.from; ++i) p[i] = static_cast<unsigned char>(i + 1);
    std::size_t oldCapacity = MemoryManager_BlockClass(p) ? MemoryManager_BlockClass(p) : c.from;
    auto* q = static_cast<unsigned char*>(MM_Realloc(p, c.to));
    ASSERT_NE(nullptr, q);
    EXPECT_EQ(c.samePointer, p == q);
    for (std::size_t i = 0; i < c.from && i < (c.to ? c.to : c.from); ++i)
      ASSERT_EQ(static_cast<unsigned char>(i + 1), q[i]) << "byte " << i;
    if (!c.samePointer) {
      // The grown part, past what the old block held, is cleared.
      for (std::size_t i = oldCapacity; i < c.to; ++i) ASSERT_EQ(0, q[i]) << "byte " << i;
    }
    MemoryManager_Free(q);
  }
}

// A block that grows a step at a time within one pooled class (the constants table grows by one
// entry per add) reads zeros in every byte handed out, even when the class's block was dirty.
TEST(MemoryManager, GrowingWithinAPooledClassHandsOutZeros) {
  auto* dirty = static_cast<unsigned char*>(MM_Alloc(32));
  std::memset(dirty, 0xAB, 32);
  MemoryManager_Free(dirty);
  void* p = MM_Alloc(8);
  for (std::size_t size : {16u, 24u, 32u}) {
    MemoryManager_ReallocInPlace(&p, size, __FILE__, __LINE__);
    auto* bytes = static_cast<unsigned char*>(p);
    for (std::size_t i = size - 8; i < size; ++i) ASSERT_EQ(0, bytes[i]) << "size " << size << " byte " << i;
    std::memset(bytes, 0x11, size);
  }
  MemoryManager_Free(p);
}

TEST(MemoryManager, ReallocOfNullAllocatesCleared) {
  EXPECT_EQ(nullptr, MM_Realloc(nullptr, 0));
  auto* p = static_cast<unsigned char*>(MM_Realloc(nullptr, 300));
  ASSERT_NE(nullptr, p);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(0, p[i]);
  MemoryManager_Free(p);
}

TEST(MemoryManager, ReallocInPlaceStoresTheResult) {
  void* p = MM_Alloc(10);
  void* original = p;
  MemoryManager_ReallocInPlace(&p, 200, __FILE__, __LINE__);
  EXPECT_NE(original, p);
  EXPECT_TRUE(MemoryManager_IsRunnerBlock(p));
  MemoryManager_Free(p);
}

// A block of another heap, and one inside another heap's block whose bytes before it look like
// the header of a large block of ours (its size and both guard words): freeing or resizing either
// is refused with a run error, and the block is left as it was. Trusting the look-alike header
// handed the C heap a pointer it never gave out.
TEST(MemoryManager, FreeingOrResizingABlockItDoesNotOwnIsRefused) {
  ExpectRunErrors expected;  // raised on purpose
  Console_SetHeadless(true);
  auto* plain = static_cast<unsigned char*>(std::malloc(300));
  auto* outer = static_cast<unsigned char*>(std::malloc(256));
  unsigned char* lookalike = outer + 64;
  const int32_t size = 100;
  const uint32_t words[3] = {0xDEADC0DEu, 0xBAADB00Bu, 0};
  std::memcpy(lookalike - 16, &size, 4);
  std::memcpy(lookalike - 12, words, 12);
  const int64_t before = MemoryManager_LargeBytesInUse();
  for (unsigned char* foreign : {plain, lookalike}) {
    std::memset(foreign, 0x5A, 64);
    EXPECT_FALSE(MemoryManager_IsRunnerBlock(foreign));
    MemoryManager_Free(foreign);
    EXPECT_NE(std::string(RunError_LastText()).find("refused to free a block it does not own"), std::string::npos)
        << RunError_LastText();
    EXPECT_EQ(nullptr, MM_Realloc(foreign, 4096));
    EXPECT_NE(std::string(RunError_LastText()).find("refused to resize a block it does not own"), std::string::npos)
        << RunError_LastText();
    for (int i = 0; i < 64; ++i) ASSERT_EQ(0x5A, foreign[i]) << i;
  }
  EXPECT_EQ(before, MemoryManager_LargeBytesInUse());
  Console_SetHeadless(false);
  std::free(plain);  // still the C heap's: the sanitizer reports a double free had it been freed
  std::free(outer);
}

// A large block freed is no longer one of ours: freeing it again is refused rather than handed to
// the C heap a second time.
TEST(MemoryManager, ALargeBlockFreedTwiceIsRefusedTheSecondTime) {
  ExpectRunErrors expected;  // raised on purpose
  Console_SetHeadless(true);
  void* p = MM_Alloc(500);
  EXPECT_TRUE(MemoryManager_IsRunnerBlock(p));
  MemoryManager_Free(p);
  EXPECT_FALSE(MemoryManager_IsRunnerBlock(p));
  MemoryManager_Free(p);
  EXPECT_NE(std::string(RunError_LastText()).find("refused to free"), std::string::npos) << RunError_LastText();
  Console_SetHeadless(false);
}

TEST(MemoryManager, FreeAcceptsNull) { MemoryManager_Free(nullptr); }

TEST(MemoryManager, SubBlockPointersAreRecognisedAndLeftAlone) {
  auto* block = static_cast<unsigned char*>(MM_AllocClear(512));
  unsigned char* inner = block + 64;
  int32_t marker = static_cast<int32_t>(0x80000000u | 64u);
  std::memcpy(inner - 4, &marker, 4);
  EXPECT_TRUE(MemoryManager_IsRunnerBlock(inner));
  int64_t before = MemoryManager_LargeBytesInUse();
  MemoryManager_Free(inner);  // nothing happens: the owner releases the whole block
  EXPECT_EQ(before, MemoryManager_LargeBytesInUse());
  // A distance of 8192 or more is not a sub-block marker.
  marker = static_cast<int32_t>(0x80000000u | 8192u);
  std::memcpy(inner - 4, &marker, 4);
  EXPECT_FALSE(MemoryManager_IsRunnerBlock(inner));
  EXPECT_FALSE(MemoryManager_IsRunnerBlock(nullptr));
  MemoryManager_Free(block);
}

TEST(MemoryManager, PooledBlocksAreReusedFromTheFreeList) {
  void* a = MM_Alloc(24);
  MemoryManager_Free(a);
  void* b = MM_Alloc(30);
  EXPECT_EQ(a, b);
  MemoryManager_Free(b);
}

// Blocks of every class spread over several slabs each, their slabs interleaved in memory: each
// is found in its own pool, released there, and handed out again last in, first out.
TEST(MemoryManager, BlocksAmongManySlabsAreFoundInTheirOwnPool) {
  const std::size_t classes[] = {8, 16, 32, 64, 128};
  int64_t inUse0[5], free0[5];
  for (int i = 0; i < 5; ++i) MemoryManager_PoolCounts(i, &inUse0[i], &free0[i]);
  // Blocks of other kinds made before and after the slabs, so that some lie among them in memory
  // (large ones come from the same kind of system mapping as the slabs).
  std::vector<void*> large, foreign;
  auto others = [&] {
    for (std::size_t size : {129, 4096, 600000, 1 << 20}) {
      large.push_back(MM_Alloc(size));
      foreign.push_back(std::malloc(size));
    }
  };
  others();
  std::vector<std::pair<void*, std::size_t>> blocks;
  for (int i = 0; i < 100000; ++i) {
    const std::size_t size = classes[i % 5] - (i / 5) % 4;  // any size within the class
    blocks.push_back({MM_Alloc(size), classes[i % 5]});
  }
  others();
  for (const auto& [block, size] : blocks) ASSERT_EQ(size, MemoryManager_BlockClass(block)) << block;
  for (void* p : large) {
    EXPECT_EQ(0u, MemoryManager_BlockClass(p));
    EXPECT_TRUE(MemoryManager_IsRunnerBlock(p));
  }
  for (void* p : foreign) EXPECT_EQ(0u, MemoryManager_BlockClass(p));
  // Released from the middle outwards, so the slab searched differs from one release to the next.
  for (std::size_t i = 0; i < blocks.size(); i += 2) MemoryManager_Free(blocks[i].first);
  for (std::size_t i = 1; i < blocks.size(); i += 2) {
    void* grown = MM_Realloc(blocks[i].first, blocks[i].second);  // its own class: the same block
    ASSERT_EQ(blocks[i].first, grown);
  }
  for (int i = 0; i < 5; ++i) {
    int64_t inUse, freeBlocks;
    MemoryManager_PoolCounts(i, &inUse, &freeBlocks);
    EXPECT_EQ(inUse0[i] + 10000, inUse) << classes[i];
  }
  // The last block released of a class is the first handed out again.
  void* last8 = blocks[blocks.size() - 10].first;
  EXPECT_EQ(last8, MM_Alloc(8));
  MemoryManager_Free(last8);
  for (std::size_t i = 1; i < blocks.size(); i += 2) MemoryManager_Free(blocks[i].first);
  for (int i = 0; i < 5; ++i) {
    int64_t inUse, freeBlocks;
    MemoryManager_PoolCounts(i, &inUse, &freeBlocks);
    EXPECT_EQ(inUse0[i], inUse) << classes[i];
  }
  for (void* p : large) MemoryManager_Free(p);
  for (void* p : foreign) std::free(p);
}

#ifdef TEST_ASAN
TEST(MemoryManager, FreePoolBlocksArePoisonedForTheSanitizer) {
  auto* p = static_cast<unsigned char*>(MM_Alloc(48));
  EXPECT_EQ(nullptr, __asan_region_is_poisoned(p, 48));
  MemoryManager_Free(p);
  EXPECT_TRUE(__asan_address_is_poisoned(p));
  EXPECT_TRUE(__asan_address_is_poisoned(p + 63));
}

TEST(MemoryManager, UseAfterFreeOfAPoolBlockIsReported) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        auto* p = static_cast<volatile unsigned char*>(MM_Alloc(16));
        MemoryManager_Free(const_cast<unsigned char*>(p));
        p[3] = 1;
      },
      "use-after-poison");
}

TEST(MemoryManager, DoubleReleaseOfAPoolBlockIsReported) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        void* p = MM_Alloc(16);
        MemoryManager_Free(p);
        MemoryManager_Free(p);
      },
      "released twice");
}
#endif

TEST(MemoryManager, ThreadsShareTheAllocatorSafely) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      std::vector<unsigned char*> blocks;
      for (int i = 0; i < 2000; ++i) {
        std::size_t size = static_cast<std::size_t>((i * 37 + t * 11) % 300 + 1);
        auto* p = static_cast<unsigned char*>(MM_Alloc(size));
        p[0] = static_cast<unsigned char>(t);
        p[size - 1] = static_cast<unsigned char>(t);
        blocks.push_back(p);
        if (i % 3 == 0) {
          MemoryManager_Free(blocks.front());
          blocks.erase(blocks.begin());
        }
      }
      for (unsigned char* p : blocks) {
        EXPECT_EQ(t, p[0]);
        MemoryManager_Free(p);
      }
    });
  }
  for (std::thread& th : threads) th.join();
}

// Threads that each need new slabs at the same time: a thread taking the lock again while it adds a
// slab, and blocks of every slab found in their pool afterwards.
TEST(MemoryManager, ThreadsGrowingThePoolsTogetherKeepEveryBlockInItsClass) {
  std::vector<std::thread> threads;
  std::vector<std::vector<void*>> made(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &made] {
      for (int i = 0; i < 40000; ++i) made[t].push_back(MM_Alloc(t % 2 == 0 ? 8 : 100));
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < 4; ++t) {
    for (void* p : made[t]) ASSERT_EQ(t % 2 == 0 ? 8u : 128u, MemoryManager_BlockClass(p));
    for (void* p : made[t]) MemoryManager_Free(p);
  }
}

}  // namespace

namespace {

std::string* g_StatsLine = nullptr;

TEST(MemoryManager, DumpStatsLogsTheLargeBytesTwice) {
  std::string line;
  g_StatsLine = &line;
  Console_SetHeadless(true);
  Console_SetCaptureHook([](bool mainConsole, const char* text) {
    if (mainConsole) *g_StatsLine += text;
  });
  void* p = MM_Alloc(1000);
  int64_t used = MemoryManager_LargeBytesInUse();
  MemoryManager_DumpStats();
  Console_SetCaptureHook(nullptr);
  Console_SetHeadless(false);
  g_StatsLine = nullptr;
  MemoryManager_Free(p);
  char expected[128];
  std::snprintf(expected, sizeof(expected), "Total memory used = %d(0x%08lx) bytes\n", static_cast<int>(used),
                static_cast<unsigned long>(used));
  EXPECT_EQ(expected, line);
}

}  // namespace

#ifdef TEST_ASAN
namespace {

TEST(MemoryManager, SpareBytesOfAPoolClassArePoisonedUntilAResizeHandsThemOut) {
  auto* p = static_cast<unsigned char*>(MM_Alloc(12));
  EXPECT_EQ(nullptr, __asan_region_is_poisoned(p, 12));
  EXPECT_TRUE(__asan_address_is_poisoned(p + 12));
  EXPECT_EQ(p, MM_Realloc(p, 16));
  EXPECT_EQ(nullptr, __asan_region_is_poisoned(p, 16));
  MemoryManager_Free(p);
}

TEST(MemoryManager, OverrunOfThePooledSizeIsReported) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        auto* p = static_cast<volatile unsigned char*>(MM_Alloc(20));
        p[20] = 1;
      },
      "use-after-poison");
}

}  // namespace
#endif

namespace {

// What the out-of-memory end writes: standard output goes to a file the parent reads back, and
// a message box shown writes its texts there first.
void RunOutOfMemory(const char* outputFile, bool headless) {
  Console_SetHeadless(headless);
  if (!std::freopen(outputFile, "w", stdout)) std::_Exit(3);
  Dialog_SetPresenters(nullptr, [](const char* caption, const char* text) {
    std::printf("BOX %s / %s\n", caption, text);
  });
  MemoryManager_OutOfMemory(123456789);
}

std::string ReadAll(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "r")) {
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

TEST(OutOfMemoryDeathTest, EndsWithTheLineAndExitCodeMinusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string out = testing::TempDir() + "dw_oom_headless.txt";
  EXPECT_EXIT(RunOutOfMemory(out.c_str(), true), testing::ExitedWithCode(255), "");
  EXPECT_EQ("Out of Memory allocating 123456789 bytes\n", ReadAll(out));
  std::remove(out.c_str());
}

TEST(OutOfMemoryDeathTest, ShowsTheMessageBoxUnlessHeadless) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string out = testing::TempDir() + "dw_oom_window.txt";
  EXPECT_EXIT(RunOutOfMemory(out.c_str(), false), testing::ExitedWithCode(255), "");
  EXPECT_EQ("BOX Fatal Memory Error / Out of Memory!\nOut of Memory allocating 123456789 bytes\n", ReadAll(out));
  std::remove(out.c_str());
}

}  // namespace
