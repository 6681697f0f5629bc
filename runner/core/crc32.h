// The runner's CRC-32: reflected polynomial 0xEDB88320, start 0xFFFFFFFF, no final inversion
// (so the value is the bitwise complement of zlib's crc32 of the same bytes).
#pragma once
#include <cstddef>
#include <cstdint>

// Builds the 256-entry table; idempotent (the table is also ready before any call).
void CRC32_InitTable();
// CRC of the bytes up to the NUL; 0xFFFFFFFF for null or empty text.
uint32_t CRC32_String(const char* text);
// CRC of `length` bytes; 0xFFFFFFFF for zero bytes.
uint32_t CRC32_Bytes(const void* memory, std::size_t length);
