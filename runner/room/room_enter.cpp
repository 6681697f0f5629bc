/*
 * Moves the game between rooms in two halves joined by g_Carried. Room_End runs the end events,
 * copies the active persistent instances into g_Carried, then puts a persistent room away or
 * deletes any other. Room_Enter restores the room still held in g_Run.roomStates or builds a new
 * one, then CarryIn turns the copies into instances of it before create events and creation code
 * run. RemoveDestroyed follows each event pass, so the next step does not meet instances destroyed
 * by the last one.
 */
#include "room/room_enter.h"

#include <vector>

#include "code/code_piece.h"
#include "gamedata/game_data.h"
#include "graphics/room_draw.h"
#include "input/input_state.h"
#include "room/run_state.h"
#include "input/input_state.h"
#include "room/run_state.h"
#include "object/global_object.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "object/instance_services.h"
#include "object/object_resource_fwd.h"
#include "object/pending_instances.h"
#include "room/event_dispatch.h"
#include "room/game_room.h"
#include "room/instance_commands.h"
#include "room/room_code.h"
#include "room/room_table.h"

void (*g_RoomStartHook)() = nullptr;

namespace {

// Owns its copies: CarryIn, the next Room_End or Room_FreeCarriedInstances deletes them.
std::vector<CInstance*> g_Carried;

void RemoveDestroyed(CGameRoom* room) {
  if (room) room->RemoveDestroyedInstances();
}

// The instance stands in both instance arguments. Nothing reads the result, but it has to be
// released because the code may have left a value in it.
void RunCode(CInstance* self, CCode* code) {
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  Code_ExecuteReportingErrors(self, self, code, &result, false);
  ScriptValue_Release(&result);
}

// Takes a kept room's instances out of the game while it is not current: out of their object's
// lists, layers and the id map, but still in the room.
void PutAway(CGameRoom* room) {
  for (CInstanceDepthList* list : {&room->active, &room->deactivated}) {
    for (CInstance* in = list->first; in; in = in->depth_next) {
      if (in->destroy_begun || in->marked || in->persistent) continue;
      // Instances in the deactivated list left their object's list when UpdateActiveInstanceLists
      // moved them, so only the others are removed here.
      if (in->object && !in->in_deactivated_list) g_ObjectResourceOps.removeInstance(in->object, in);
      // The layer service works on Run_CurrentRoom(), so the room being put away must still be
      // current at this point.
      g_InstanceServices.layerRemoveInstance(in);
      if (InstanceTable_Lookup(in->id) == in) g_InstanceIdMap.Remove(in->id);
    }
  }
}

// Undoes PutAway except for the layers. Layer_RoomStart gives those back by walking the id map, so
// this has to run before it.
void BringBack(CGameRoom* room) {
  for (CInstanceDepthList* list : {&room->active, &room->deactivated}) {
    for (CInstance* in = list->first; in; in = in->depth_next) {
      if (in->object && !in->in_deactivated_list) g_ObjectResourceOps.addInstance(in->object, in);
      InstanceTable_Add(in, in->id);
    }
  }
}

void CarryIn(CGameRoom* room) {
  for (CInstance* copy : g_Carried) {
    CInstance* target = InstanceTable_Lookup(copy->id);
    if (target) {
      // The copy left its layer at room end; the instance it replaces takes a layer by its depth.
      Layer_RemoveInstance(room, target);
      target->CopyFrom(copy, !target->deactivated);
    } else {
      target = new CInstance(copy->x, copy->y, copy->id, copy->object_index, false);
      target->CopyFrom(copy, true);
      room->active.Insert(target);
      InstanceTable_Add(target, target->id);
    }
    Layer_AddInstance(room, target);
    if (g_RoomPhysicsHooks.refitFixture) g_RoomPhysicsHooks.refitFixture(target, room);
    // Makes the create loop in Room_Enter pass over this instance once, so an instance that was
    // carried in does not get a second create event.
    target->carried_over = 1;
    delete copy;
  }
  g_Carried.clear();
  g_Carried.shrink_to_fit();
}

void RunCreationCode(const CGameRoom* room) {
  CCode* code = RoomCode_Get(room->creationCode);
  if (!code) return;
  if (g_GameData.objectRuntime) {
    auto* global = reinterpret_cast<CInstance*>(g_pGlobal);
    RunCode(global, code);
  } else {
    auto* stand = new CInstance(0.0f, 0.0f, 0, 0, false);
    RunCode(stand, code);
    delete stand;
  }
  if (g_Run.exitAfterRoomCreationCode) Run_RequestExit(0);
}

}  // namespace

void Room_End(bool gameEnding) {
  CGameRoom* room = Run_CurrentRoom();
  if (!room) return;
  Layer_RoomEnd(room);
  RemoveDestroyed(room);
  const int32_t pending = g_Run.pendingRoom;
  // No room change is pending while the end events run. The saved request is put back afterwards
  // and overwrites any change those events asked for.
  g_Run.pendingRoom = ROOM_NO_CHANGE;
  PerformEventAll(EV_OTHER, EV_OTHER_ROOM_END);
  RemoveDestroyed(room);
  if (gameEnding) {
    PerformEventAll(EV_OTHER, EV_OTHER_GAME_END);
    RemoveDestroyed(room);
  }
  g_Run.pendingRoom = pending;
  for (CInstance* copy : g_Carried) delete copy;
  g_Carried.clear();
  g_Carried.reserve(10);
  for (CInstance* in = room->active.first; in; in = in->depth_next) {
    if (in->destroy_begun || in->marked || !in->persistent) continue;
    auto* copy = new CInstance(in->x, in->y, in->id, in->object_index, false);
    copy->CopyFrom(in, false);
    g_Carried.push_back(copy);
    // The original is marked directly, without a destroy event, and the RemoveDestroyed below
    // deletes it; its copy lives on in g_Carried.
    in->marked = 1;
    ++g_DestroyedInstanceCount;
  }
  RemoveDestroyed(room);
  const int32_t index = g_Run.currentRoomIndex;
  if (room->persistent) {
    PutAway(room);
  } else {
    // An emptied slot is what makes the next Room_Enter for this index build the room anew instead
    // of restoring it.
    if (index >= 0 && static_cast<size_t>(index) < g_Run.roomStates.size() && g_Run.roomStates[index] == room)
      g_Run.roomStates[index] = nullptr;
    Run_SetCurrentRoom(nullptr);
    delete room;
  }
  Run_SetCurrentRoom(nullptr);
  PtrArray_Clear(&g_PendingActivations);
}

void Room_Enter(int32_t roomIndex, bool gameStart) {
  g_Run.pendingRoom = ROOM_NO_CHANGE;
  if (gameStart) Input_Clear();
  if (roomIndex < 0) return;
  if (static_cast<size_t>(roomIndex) >= g_Run.roomStates.size()) RoomArray_SetLength(roomIndex + 1);
  g_Run.currentRoomIndex = roomIndex;
  CGameRoom* room = g_Run.roomStates[static_cast<size_t>(roomIndex)];
  const bool restored = room != nullptr;
  if (restored) {
    BringBack(room);
  } else {
    room = new CGameRoom();
    g_Run.roomStates[static_cast<size_t>(roomIndex)] = room;
    room->CopyFromCreating(RoomTable_Get(roomIndex));
  }
  Run_SetCurrentRoom(room);
  if (g_RoomStartHook) g_RoomStartHook();
  Room_ApplyWindowSize();
  Layer_RoomStart(room);
  CarryIn(room);
  if (!restored) {
    for (int32_t id : room->placedIds) {
      CInstance* in = InstanceTable_Lookup(id);
      // An earlier create event in this loop may have destroyed a later instance, so each id is
      // looked up only when its turn comes.
      if (!in || in->marked) continue;
      if (in->carried_over) {
        in->carried_over = 0;
        continue;
      }
      PerformEventObject(in, in, in->object_index, EV_CREATE, 0);
      if (in->creation_code) RunCode(in, in->creation_code);
      in->created = 1;
    }
    room->placedIds.clear();
  }
  RemoveDestroyed(room);
  if (gameStart) {
    PerformEventAll(EV_OTHER, EV_OTHER_GAME_START);
    RemoveDestroyed(room);
  }
  if (!restored) {
    RunCreationCode(room);
    // When the creation code asks for the exit, the room start event is skipped and roomEntered is
    // not set here.
    if (g_Run.exitRequested) return;
  }
  PerformEventAll(EV_OTHER, EV_OTHER_ROOM_START);
  RemoveDestroyed(room);
  g_Run.roomEntered = true;
}

void Room_FreeCarriedInstances() {
  for (CInstance* copy : g_Carried) delete copy;
  g_Carried.clear();
  g_Carried.shrink_to_fit();
}

int32_t Room_CarriedInstanceCount() { return static_cast<int32_t>(g_Carried.size()); }
