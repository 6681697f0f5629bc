// Where every allocation the system cannot satisfy ends.
#pragma once
#include <cstddef>

// Shows the message box "Out of Memory!" (not with -headless), writes "Out of Memory allocating
// <size> bytes" on standard output and ends the process with exit code -1.
[[noreturn]] void MemoryManager_OutOfMemory(std::size_t size);
