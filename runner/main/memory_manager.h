// Every runner allocation: pooled small blocks, guarded large blocks, optional allocation log.
#pragma once
#include <cstddef>
#include <cstdint>

void* MemoryManager_Alloc(std::size_t size, const char* sourceFile, int sourceLine, bool clear);
void MemoryManager_Free(void* pointer);
// Grows (cleared, copied); never shrinks, so a smaller size returns the same block.
void* MemoryManager_Realloc(void* pointer, std::size_t size, const char* sourceFile, int sourceLine, int flags = 0);
void MemoryManager_ReallocInPlace(void** pointer, std::size_t size, const char* sourceFile, int sourceLine);
bool MemoryManager_IsRunnerBlock(const void* pointer);
// Reads "-memlog <file>" from the command line and creates the lock.
void MemoryManager_Init(int argc = 0, char** argv = nullptr);
void MemoryManager_Fini();
void MemoryManager_DumpStats(int detail = 0);
// Bytes in large blocks currently allocated.
int64_t MemoryManager_LargeBytesInUse();
void MemLog_Event(const char* format, ...) __attribute__((format(printf, 1, 2)));

#define MM_Alloc(size) MemoryManager_Alloc((size), __FILE__, __LINE__, false)
#define MM_AllocClear(size) MemoryManager_Alloc((size), __FILE__, __LINE__, true)
#define MM_Realloc(p, size) MemoryManager_Realloc((p), (size), __FILE__, __LINE__)
