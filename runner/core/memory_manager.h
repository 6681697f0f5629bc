// Every runner allocation: pooled small blocks, guarded large blocks, optional allocation log.
// A pointer's pool is found by a binary search over the slabs' start addresses and a large block by
// a table of those alive, so a block it does not own is refused with a run error without reading
// the bytes before it.
#pragma once
#include <cstddef>
#include <cstdint>

// A block of at least `size` bytes (pooled up to 128), or null (also for size 0); `clear` zero-fills.
void* MemoryManager_Alloc(std::size_t size, const char* sourceFile, int sourceLine, bool clear);
// Releases a block of ours; null does nothing; a block it does not own is refused with a run
// error and left as it is (no heap could take it back safely).
void MemoryManager_Free(void* pointer);
// Grows (cleared, copied); never shrinks, so a smaller size returns the same block. A block it
// does not own is refused with a run error and answered null.
void* MemoryManager_Realloc(void* pointer, std::size_t size, const char* sourceFile, int sourceLine, int flags = 0);
// Realloc of the pointer stored at `pointer`, stored back.
void MemoryManager_ReallocInPlace(void** pointer, std::size_t size, const char* sourceFile, int sourceLine);
// True for a large block (guard words present) or a sub-block pointer into one; false for
// null, pool blocks and foreign pointers.
bool MemoryManager_IsRunnerBlock(const void* pointer);
// Reads "-memlog <file>" from the command line and creates the lock.
void MemoryManager_Init(int argc = 0, char** argv = nullptr);
// Shutdown: appends the allocation log's last partial buffer to its file.
void MemoryManager_Fini();
// Logs "Total memory used = ..." on the main console.
void MemoryManager_DumpStats(int detail = 0);
// Bytes in large blocks currently allocated.
int64_t MemoryManager_LargeBytesInUse();
// Blocks handed out and not yet freed, pooled and large together: a block its owner forgot to
// free is never found by the process's leak check (the pools keep their slabs), only by this count.
int64_t MemoryManager_BlocksInUse();
// Pool size class (8 to 128) of a pooled block; 0 for any other pointer.
std::size_t MemoryManager_BlockClass(const void* pointer);
// Blocks handed out and blocks free in pool 0 (8 bytes) to 4 (128 bytes).
void MemoryManager_PoolCounts(int poolIndex, int64_t* inUse, int64_t* freeBlocks);
// An EVNT record in the -memlog file (at most 511 bytes); nothing without -memlog.
void MemLog_Event(const char* format, ...) __attribute__((format(printf, 1, 2)));

#define MM_Alloc(size) MemoryManager_Alloc((size), __FILE__, __LINE__, false)
#define MM_AllocClear(size) MemoryManager_Alloc((size), __FILE__, __LINE__, true)
#define MM_Realloc(p, size) MemoryManager_Realloc((p), (size), __FILE__, __LINE__)
