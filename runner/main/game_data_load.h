// The game-data loader: framing, the header pass and the full load that hands every chunk to
// its reader.
#pragma once
#include <cstdint>

// First pass, before the window exists: header, CODE, STRG and VARI; registers the builtins.
// False when the framing is bad or the header cannot be read.
bool GameData_ReadHeaderPass(uint8_t* container, uint32_t size);
// Full load: every chunk to its reader, then the compiled game's slots are resolved.
// False (with the tables emptied and the reason kept) on any bad or unknown chunk.
bool GameData_ProcessChunks(uint8_t* container, uint32_t size);
// Logs "LoadGameData()", runs the full load and logs "Failed to load the game" when it fails.
bool LoadGameData(uint8_t* container, uint32_t size);
// Empties every table the load fills.
void GameData_ClearTables();

