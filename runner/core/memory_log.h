// The -memlog allocation log: tagged records (ALLC, REAL, FREE, NAME, EVNT) buffered in 1 MB
// and appended to the log file, with allocations named by the running builtin or context label.
#pragma once
#include <cstddef>
#include <cstdint>

// Creates the log file empty and turns logging on; an empty or null name turns it off.
bool MemLog_Open(const char* fileName);
bool MemLog_IsOn();
// Records of the allocator (nothing happens while logging is off or a record is being written).
void MemLog_Alloc(const void* address, std::size_t size);
void MemLog_Realloc(const void* newAddress, const void* oldAddress, std::size_t size);
void MemLog_Free(const void* address);
// Appends the buffered records to the file (also run at a fatal exit and at shutdown).
void MemLog_Flush();
// Flushes, turns logging off and forgets the name table (tests).
void MemLog_Close();
// Id the name table gives a text (registered on first use), or -1 for null.
int32_t MemLog_NameId(const char* name);
