// Code pieces for the code indexes rooms name (room creation code, placed instances' creation
// code): made once per index and kept until the game data is freed.
#pragma once
#include <cstdint>

class CCode;

// The piece of code index `index`; null for -1 or an index outside the script table.
CCode* RoomCode_Get(int32_t index);
// Deletes every piece (end of the game data).
void RoomCode_Free();
