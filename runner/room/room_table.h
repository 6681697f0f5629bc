// The room table, the room order from the header and the instance and tile id counters.
#pragma once
#include <cstdint>
#include <vector>
#include "gamedata/container_view.h"
#include "room/game_room.h"

int RoomTable_Count();
CGameRoom* RoomTable_Get(int index);
bool RoomTable_Exists(int index);
const char* RoomTable_GetName(int index);
int RoomTable_FindByName(const char* name);
// A new empty room "__newroom<index>"; its index.
int RoomTable_Add();
// A copy of room `index` named "__newroom<new index>"; -1 when it is not a room.
int RoomTable_Duplicate(int index);
// Slot `destination` receives a new copy of `source`, keeping its name.
bool RoomTable_Assign(int destination, int source);
int RoomOrder_First();
int RoomOrder_Last();
int RoomOrder_Previous(int room);
int RoomOrder_Next(int room);
const std::vector<int32_t>& RoomOrder_Get();

bool ROOM_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size);
// Reads the room order from the header at the place its version gives.
bool Room_ReadOrder(const ContainerView& c, uint32_t header, uint32_t headerSize, int32_t version);
void Room_SetInstanceIdCounter(int32_t value);
void Room_SetTileIdCounter(int32_t value);
int32_t Room_GetInstanceIdCounter();
int32_t Room_GetTileIdCounter();
// Counter + 1, stored and returned.
int32_t Room_NextInstanceId();
int32_t Room_NextTileId();
void Room_Init();
bool Room_Prepare();
void Room_Free();
