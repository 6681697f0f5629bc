/*
 * Holds the single RunState, resets it for a new run and winds it down at the end.
 * Run_SetCurrentRoom keeps g_RoomInstances in step with the current room, which is why
 * RoomArray_SetLength calls it before deleting the room in play.
 */
#include "room/run_state.h"

#include "object/global_object.h"
#include "object/instance_depth_list.h"
#include "object/js_function.h"
#include "object/lm_object_base.h"
#include "room/game_room.h"
#include "value/script_value.h"

RunState g_Run;

namespace {
void ReleaseCaption(RefString** caption) {
  if (*caption) RefString_Release(*caption);
  *caption = nullptr;
}
}  // namespace

void Run_Init() {
  // The pending room code is carried across the reset, which would otherwise set it to 0, a valid
  // room index.
  const int32_t pending = g_Run.pendingRoom;
  ReleaseCaption(&g_Run.captionScore);
  ReleaseCaption(&g_Run.captionLives);
  ReleaseCaption(&g_Run.captionHealth);
  // Must come before the assignment below, which would drop the raw room pointers without deleting
  // them.
  RoomArray_SetLength(0);
  g_Run = RunState();
  g_Run.pendingRoom = pending;
  g_Run.captionHealth = new RefString("Health: ");
}

void Run_Fini() {
  ReleaseCaption(&g_Run.captionScore);
  ReleaseCaption(&g_Run.captionLives);
  ReleaseCaption(&g_Run.captionHealth);
  g_Run.running = false;
  g_Run.debuggerPaused = false;
  GlobalObject_Free();
  JS_ResetExceptionState();
  g_ObjectRuntimeOn = false;
}

void Run_RequestExit(int32_t code) {
  g_Run.exitRequested = true;
  g_Run.exitCode = code;
  g_Run.running = false;
}

void Run_SetCurrentRoom(CGameRoom* room) {
  g_Run.currentRoom = room;
  g_RoomInstances = room ? &room->active : nullptr;
  ++g_InstanceDepthOrderVersion;
}

void RoomArray_SetLength(int32_t length) {
  std::vector<CGameRoom*>& rooms = g_Run.roomStates;
  if (length < 0) length = 0;
  if (static_cast<size_t>(length) == rooms.size()) return;
  if (length == 0) {
    for (CGameRoom*& room : rooms) {
      // Otherwise currentRoom and g_RoomInstances would be left pointing into a deleted room.
      if (room == g_Run.currentRoom) Run_SetCurrentRoom(nullptr);
      delete room;
      room = nullptr;
    }
    rooms.clear();
    rooms.shrink_to_fit();
    return;
  }
  rooms.resize(static_cast<size_t>(length), nullptr);
}
