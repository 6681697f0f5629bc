/*
 * Walks the current room's two instance lists and, for each instance showing the given sprite,
 * sets its box flag and calls the collision service; without a current room nothing happens.
 */
#include "room/sprite_instances.h"

#include "object/instance.h"
#include "object/instance_services.h"
#include "room/game_room.h"
#include "room/run_state.h"

static void MarkList(const CInstanceDepthList& list, int32_t sprite) {
  for (CInstance* i = list.first; i != nullptr; i = i->depth_next) {
    if (i->sprite_index != sprite) continue;
    i->bbox_dirty = 1;
    g_InstanceServices.markCollisionDirty(i);
  }
}

void Sprite_MarkInstancesDirty(int32_t sprite) {
  CGameRoom* room = Run_CurrentRoom();
  if (!room) return;
  MarkList(room->active, sprite);
  MarkList(room->deactivated, sprite);
}
