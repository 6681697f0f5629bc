// Filling and emptying the shader table from the game data, for the loader and the shutdown list,
// which see the game data's own shader records (a type of the same name) and so not the table's.
#pragma once
#include <cstdint>

// Reads the chunk at chunkOffset of the container (offsets count from its start), replacing
// the table, and compiles each entry. Bad offsets end the read with what was read so far.
bool Shader_LoadChunk(const uint8_t* container, uint32_t containerSize, uint32_t chunkOffset);
// Frees every entry (also used by tests).
void Shader_FreeAll();
