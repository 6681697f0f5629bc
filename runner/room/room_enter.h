// Entering and leaving rooms: create events, creation code, game start and end, room start and
// end, persistent instances carried between rooms and persistent rooms kept as they were left.
#pragma once
#include <cstdint>

// Enters room index `room`; gameStart is set only for the first room of a game.
void Room_Enter(int32_t room, bool gameStart);
// Leaves the current room; gameEnding when the whole game ends.
void Room_End(bool gameEnding);
// Deletes the persistent instances still waiting to be carried into a room.
void Room_FreeCarriedInstances();
// Number of carried instances waiting (tests).
int32_t Room_CarriedInstanceCount();
// Run as each room starts, before its instances are created: the particle area empties the
// effects' systems here. Null runs nothing.
extern void (*g_RoomStartHook)();
