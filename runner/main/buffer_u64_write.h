// 64-bit integer writes into a byte buffer, for the debugger's value writer.
#pragma once
#include <cstdint>

class IBuffer;

// Writes low | high << 32 as data type 12 through the buffer's scratch value.
void IBuffer_WriteU64Parts(IBuffer* buffer, uint32_t low, uint32_t high);
// Writes the value as data type 12 through the buffer's scratch value.
void IBuffer_WriteU64(IBuffer* buffer, uint64_t value);
