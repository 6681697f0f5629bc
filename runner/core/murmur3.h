// MurmurHash3 x86 32-bit, the runner's hash for name tables.
#pragma once
#include <cstddef>
#include <cstdint>

// Hash of `length` bytes with the given seed.
uint32_t Hash_Murmur3(const void* bytes, std::size_t length, uint32_t seed = 0);
// Hash of the bytes before the NUL (seed 0); a null text hashes like an empty one.
uint32_t Hash_Murmur3String(const char* text);
