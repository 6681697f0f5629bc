/*
 * Creates, destroys and changes instances at once, but only records requests to change room, end
 * or restart in g_Run.pendingRoom. Each creation command checks the object and then the current
 * room, lets the room add the instance, and finishes in a shared helper that runs the create
 * event. The room moves all end in the same request function, so a later request overwrites an
 * earlier one. Problems are reported and turned into null, an early return or, for rooms, the end
 * of the run.
 */
#include "room/instance_commands.h"

#include <cstdio>

#include "core/run_error.h"
#include "core/console.h"
#include "room/room_layers.h"
#include "room/run_state.h"
#include "object/instance.h"
#include "object/pending_instances.h"
#include "room/event_dispatch.h"
#include "room/game_room.h"
#include "room/object_table.h"
#include "room/room_table.h"
#include "sprite/sprite_table.h"

int32_t g_DestroyedInstanceCount = 0;

namespace {

// The flag is raised only after the create event has returned, so it marks an instance whose
// creation is complete.
CInstance* Created(CInstance* instance) {
  PerformEventInstance(instance, instance, EV_CREATE, 0);
  instance->created = 1;
  return instance;
}

// Tested before the room in each creation command, so a bad index is reported even when there is
// no room; a missing room alone returns null silently.
bool CheckObject(int32_t objectIndex) {
  if (ObjectTable_Exists(objectIndex)) return true;
  RunError_Report(Message_AppendInt("Creating instance for non-existing object: ", objectIndex), false);
  return false;
}

// Call this after any other write to pendingRoom: ROOM_END_RUN has to be the value that stays.
void FatalRoomError(const char* text) {
  RunError_Report(text, true);
  g_Run.pendingRoom = ROOM_END_RUN;
}

}  // namespace

const char* Message_AppendInt(const char* text, int32_t number) {
  static char buffer[1024];
  std::snprintf(buffer, sizeof buffer, "%s%d", text ? text : "", number);
  return buffer;
}

CInstance* Instance_Create(int32_t objectIndex, float x, float y) {
  if (!CheckObject(objectIndex) || !Run_CurrentRoom()) return nullptr;
  return Created(Run_CurrentRoom()->AddInstance(x, y, objectIndex));
}

CInstance* Instance_CreateDepth(int32_t objectIndex, float x, float y, float depth) {
  if (!CheckObject(objectIndex) || !Run_CurrentRoom()) return nullptr;
  return Created(Run_CurrentRoom()->AddInstanceAtDepth(x, y, depth, objectIndex));
}

// Callers must have checked the object and the current room already, because the room is used here
// without a test.
static CInstance* CreateOnLayer(int32_t objectIndex, float x, float y, CRoomLayer* layer) {
  if (!layer) {
    MainLog("Specified layer does not exist\n");
    return nullptr;
  }
  return Created(Run_CurrentRoom()->AddInstanceOnLayer(x, y, layer, objectIndex));
}

CInstance* Instance_CreateLayer(int32_t objectIndex, float x, float y, int32_t layerId) {
  if (!CheckObject(objectIndex) || !Run_CurrentRoom()) return nullptr;
  return CreateOnLayer(objectIndex, x, y, Layer_FindById(Run_CurrentRoom(), layerId));
}

CInstance* Instance_CreateLayerByName(int32_t objectIndex, float x, float y, const char* layerName) {
  if (!CheckObject(objectIndex) || !Run_CurrentRoom()) return nullptr;
  return CreateOnLayer(objectIndex, x, y, Layer_FindByName(Run_CurrentRoom(), layerName ? layerName : ""));
}

void Instance_Destroy(CInstance* instance) {
  if (!instance || instance->destroy_begun) return;
  // Set before the event runs, so destroying the instance again from its own destroy event returns
  // at once. The event and the count therefore happen once per instance.
  instance->destroy_begun = 1;
  PerformEventInstance(instance, instance, EV_DESTROY, 0);
  instance->marked = 1;
  ++g_DestroyedInstanceCount;
}

void Instance_Change(CInstance* instance, int32_t objectIndex, bool performEvents) {
  if (!instance) return;
  if (!ObjectTable_Exists(objectIndex)) {
    RunError_Report(Message_AppendInt("Asking to change into non-existing object: ", objectIndex), false);
    return;
  }
  if (instance->object_index == objectIndex) return;
  // The destroy event runs while the instance still has its old object, and the create event only
  // after ChangeObject, so it runs as the new one. An instance already being destroyed skips the
  // second destroy event.
  if (performEvents && !instance->destroy_begun) PerformEventInstance(instance, instance, EV_DESTROY, 0);
  instance->ChangeObject(objectIndex);
  if (performEvents) PerformEventInstance(instance, instance, EV_CREATE, 0);
}

void Instance_SetSprite(CInstance* instance, int32_t sprite) {
  if (!instance) return;
  if (!SpriteTable_Exists(sprite)) {
    RunError_Report(Message_AppendInt("Setting instance to non-existing sprite: ", sprite), false);
    return;
  }
  instance->SetSpriteIndex(sprite);
}

void Instance_QueueDepthChange(CInstance* instance) { PtrArray_AddUnique(&g_PendingDepthChanges, instance); }

bool Room_Goto(int32_t room) {
  // Both fields are written before the room is checked. For a missing room 7, pendingRoom is 7 for
  // a moment, then the fatal path replaces it with ROOM_END_RUN.
  g_Run.pendingRoom = room;
  g_Run.transitionKind = 0;
  if (RoomTable_Exists(room)) return true;
  FatalRoomError(Message_AppendInt("Unexisting room number: ", room));
  return false;
}

void Room_GotoPrevious() {
  if (g_Run.currentRoomIndex == RoomOrder_First()) {
    FatalRoomError("Moving to previous room before the first room.");
    return;
  }
  Room_Goto(RoomOrder_Previous(g_Run.currentRoomIndex));
}

void Room_GotoNext() {
  if (g_Run.currentRoomIndex == RoomOrder_Last()) {
    FatalRoomError("Moving to next room after the last room.");
    return;
  }
  Room_Goto(RoomOrder_Next(g_Run.currentRoomIndex));
}

void Room_Restart() { Room_Goto(g_Run.currentRoomIndex); }
void Game_RequestEnd() { g_Run.pendingRoom = ROOM_END_GAME; }
void Game_Restart() { g_Run.pendingRoom = ROOM_RESTART_GAME; }
