/*
 * Keeps the rooms in one indexed table, the play order as a separate list of room indices, and two
 * counters that hand out instance and tile ids. ROOM_ReadChunk fills the table and Room_ReadOrder
 * the list; adding, duplicating or overwriting a room leaves the order alone. Room_Init empties
 * table and order but not the counters.
 */
#include "room/room_table.h"

#include "gamedata/game_data.h"
#include "gamedata/resource_array.h"
#include "gamedata/named_entries.h"

namespace {
CResourceArray<CGameRoom> g_Rooms;
std::vector<int32_t> g_RoomOrder;
int32_t g_InstanceIdCounter = 0;
int32_t g_TileIdCounter = 0;
}  // namespace

int RoomTable_Count() { return g_Rooms.Count(); }
CGameRoom* RoomTable_Get(int index) { return g_Rooms.Get(index); }
bool RoomTable_Exists(int index) { return g_Rooms.Exists(index); }
const char* RoomTable_GetName(int index) { return g_Rooms.GetName(index); }
int RoomTable_FindByName(const char* name) { return g_Rooms.FindByName(name); }

int RoomTable_Add() {
  auto room = std::make_unique<CGameRoom>();
  room->CreateEmptyData();
  int index = g_Rooms.Append(std::move(room), "room");
  g_Rooms.Get(index)->name = g_Rooms.GetName(index);
  return index;
}

int RoomTable_Duplicate(int index) {
  if (!g_Rooms.Exists(index)) return -1;
  auto room = std::make_unique<CGameRoom>();
  room->ownsData = true;
  int copy = g_Rooms.Append(std::move(room), "room");
  CGameRoom* r = g_Rooms.Get(copy);
  r->name = g_Rooms.GetName(copy);
  r->CopyFrom(g_Rooms.Get(index));
  return copy;
}

bool RoomTable_Assign(int destination, int source) {
  if (!g_Rooms.Exists(destination) || !g_Rooms.Exists(source)) return false;
  // The copy is finished before Replace hands it to the table, so the source is still intact while
  // it is read, even when both indices are the same.
  auto room = std::make_unique<CGameRoom>();
  room->name = g_Rooms.GetName(destination);
  room->CopyFrom(g_Rooms.Get(source));
  g_Rooms.Replace(destination, std::move(room));
  return true;
}

int RoomOrder_First() { return g_RoomOrder.empty() ? -1 : g_RoomOrder.front(); }
int RoomOrder_Last() { return g_RoomOrder.empty() ? -1 : g_RoomOrder.back(); }
const std::vector<int32_t>& RoomOrder_Get() { return g_RoomOrder; }

// The scan starts at 1, so a room listed only first gives -1. With 3, 5, 3, 7 the earliest entry
// that has a predecessor counts: asked for 3, it returns 5.
int RoomOrder_Previous(int room) {
  for (size_t i = 1; i < g_RoomOrder.size(); ++i)
    if (g_RoomOrder[i] == room) return g_RoomOrder[i - 1];
  return -1;
}

int RoomOrder_Next(int room) {
  if (g_RoomOrder.size() < 2) return -1;
  // Runs from the second-last entry down to 0, so a room listed only last gives -1. In 3, 5, 3, 7
  // the later 3 matches first and 7 is returned.
  for (size_t i = g_RoomOrder.size() - 1; i-- > 0;)
    if (g_RoomOrder[i] == room) return g_RoomOrder[i + 1];
  return -1;
}

bool ROOM_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size) {
  uint32_t count;
  if (!c.List(payload, size, &count)) return GameData_Fail("ROOM: entry list does not fit the chunk");
  g_Rooms.Reset(static_cast<int>(count));
  return GameData_ForEachNamedEntry(c, payload, count, "ROOM", "room",
                                    [&](uint32_t i, uint32_t entry, const char* name) {
                                      auto room = std::make_unique<CGameRoom>();
                                      if (!room->LoadFromChunk(c, entry, i)) return false;
                                      room->name = name ? name : "";
                                      g_Rooms.Set(static_cast<int>(i), std::move(room), name);
                                      return true;
                                    });
}

bool Room_ReadOrder(const ContainerView& c, uint32_t header, uint32_t headerSize, int32_t version) {
  // The place of the list depends on the header version: for version 11 the count is at 112 and
  // the first room index at 116.
  uint32_t at = version < 8 ? 36 : version < 10 ? 100 : version == 10 ? 104 : version == 11 ? 112 : version == 12 ? 120
                : version == 13 ? 124 : 128;
  uint32_t count;
  g_RoomOrder.clear();
  // A header that ends before the list passes size 0 instead of a wrapped subtraction. The order
  // is already cleared, so a failed read leaves it empty.
  if (!c.List(uint64_t(header) + at, headerSize > at ? headerSize - at : 0, &count))
    return GameData_Fail("GEN8: room order does not fit the header");
  g_RoomOrder.resize(count);
  for (uint32_t i = 0; i < count; ++i) g_RoomOrder[i] = ReadI32At(c.At(uint64_t(header) + at + 4 + 4 * i));
  return true;
}

void Room_SetInstanceIdCounter(int32_t value) { g_InstanceIdCounter = value; }
void Room_SetTileIdCounter(int32_t value) { g_TileIdCounter = value; }
int32_t Room_GetTileIdCounter() { return g_TileIdCounter; }
int32_t Room_GetInstanceIdCounter() { return g_InstanceIdCounter; }
int32_t Room_NextInstanceId() {
  // Adds as unsigned because signed overflow is undefined; 2147483647 is followed by -2147483648.
  return g_InstanceIdCounter = static_cast<int32_t>(static_cast<uint32_t>(g_InstanceIdCounter) + 1u);
}
int32_t Room_NextTileId() {
  return g_TileIdCounter = static_cast<int32_t>(static_cast<uint32_t>(g_TileIdCounter) + 1u);
}

void Room_Init() {
  g_Rooms.Clear();
  g_RoomOrder.clear();
}

bool Room_Prepare() { return true; }
void Room_Free() { Room_Init(); }
