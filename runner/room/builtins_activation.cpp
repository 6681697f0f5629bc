/*
 * Switches instances off and on for scripts. Each builtin picks its targets, flips their
 * deactivated flag and queues them in g_PendingActivations; nothing here moves an instance between
 * the room's lists. An instance can therefore sit for a while in the list that no longer fits its
 * flag, which is why the searches go through Gather, which reads both lists and decides by the
 * flag. Gather hands out one shared vector, so a result must be used up before the next call.
 */
#include "room/builtins_activation.h"

#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "room/run_state.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "object/pending_instances.h"
#include "room/game_object.h"
#include "room/game_room.h"
#include "room/object_table.h"
#include "sprite/sprite_table.h"

namespace {

struct Region {
  float x1, y1, x2, y2;
};

std::vector<CInstance*> g_Gathered;

// Both directions share one queue, which says only that the instance changed; the flag says which
// way. Flipping twice before the lists are updated leaves one entry and the last state.
void Deactivate(CInstance* in) {
  PtrArray_AddUnique(&g_PendingActivations, in);
  in->deactivated = 1;
}

void Activate(CInstance* in) {
  PtrArray_AddUnique(&g_PendingActivations, in);
  in->deactivated = 0;
}

// The live instances (deactivated false) or the deactivated ones (true), from the active list
// and then the deactivated list; destroyed instances never.
const std::vector<CInstance*>& Gather(bool deactivatedOnes) {
  // Cleared before the room check, so that without a current room the caller gets an empty list
  // and not the pointers of the previous call.
  g_Gathered.clear();
  CGameRoom* room = Run_CurrentRoom();
  if (!room) return g_Gathered;
  // An instance deactivated earlier in the step is still linked under active with its flag at 1;
  // Gather(true) finds it there, so a later activate call can undo the change.
  for (CInstanceDepthList* list : {&room->active, &room->deactivated})
    for (CInstance* in = list->first; in; in = in->depth_next)
      if (!in->marked && (in->deactivated != 0) == deactivatedOnes) g_Gathered.push_back(in);
  return g_Gathered;
}

bool IsOrDescends(const CInstance* in, int32_t objectIndex) {
  if (in->object_index == objectIndex) return true;
  const CGameObject* object = ObjectTable_Get(in->object_index);
  return object && object->IsDescendantOf(objectIndex);
}

// Touching the region's edge counts as inside.
bool Outside(CInstance* in, const Region& r) {
  // With a sprite or a mask the bounding box decides, recomputed first if dirty, since a stale box
  // would describe an earlier state. Without either, the instance counts as the point x, y.
  if (SpriteTable_Exists(in->sprite_index) || SpriteTable_Exists(in->mask_index)) {
    if (in->bbox_dirty) Compute_BoundingBox(in, true);
    return r.x1 > in->bbox_right || in->bbox_left > r.x2 || r.y1 > in->bbox_bottom || in->bbox_top > r.y2;
  }
  return r.x1 > in->x || in->x > r.x2 || r.y1 > in->y || in->y > r.y2;
}

// Scripts pass left, top, width and height: 10, 20, 100, 50 becomes the corners 10, 20 and 110,
// 70.
Region ReadRegion(ScriptValue* args) {
  const float left = Arg_GetFloat(args, 0), top = Arg_GetFloat(args, 1);
  return Region{left, top, left + Arg_GetFloat(args, 2), top + Arg_GetFloat(args, 3)};
}

void F_InstanceDeactivateAll(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const bool notMe = Arg_GetBool(args, 0);
  for (CInstance* in : Gather(false))
    if (!in->marked && !in->deactivated) Deactivate(in);
  // The loop has switched the caller off with the rest, so sparing it means switching it on again
  // afterwards.
  if (self && notMe && !self->marked) Activate(self);
}

void F_InstanceDeactivateObject(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t target = Arg_GetInt32(args, 0);
  // -1 is the caller, -2 the other instance and -3 every live instance. From INSTANCE_ID_BASE up
  // the number is an instance id; below that it is an object index, which takes in descendants
  // too.
  if (target == -1) {
    if (self) Deactivate(self);
  } else if (target == -2) {
    if (other) Deactivate(other);
  } else if (target == -3) {
    for (CInstance* in : Gather(false)) Deactivate(in);
  } else if (target >= INSTANCE_ID_BASE) {
    CInstance* in = InstanceTable_Lookup(target);
    if (in && !in->marked && !in->deactivated) Deactivate(in);
  } else if (ObjectTable_Exists(target)) {
    for (CInstance* in : Gather(false))
      if (IsOrDescends(in, target)) Deactivate(in);
  }
}

void F_InstanceDeactivateRegion(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const Region region = ReadRegion(args);
  const bool inside = Arg_GetBool(args, 4), notMe = Arg_GetBool(args, 5);
  // A match needs the two values to differ: inside true takes the instances that touch the region,
  // inside false those wholly beyond it.
  for (CInstance* in : Gather(false))
    if (Outside(in, region) != inside) Deactivate(in);
  if (self && notMe && !self->marked && self->deactivated) Activate(self);
}

void F_InstanceActivateAll(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  for (CInstance* in : Gather(true)) Activate(in);
}

void F_InstanceActivateObject(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t target = Arg_GetInt32(args, 0);
  if (target == -1) {
    if (self && !self->marked) Activate(self);
  } else if (target == -2) {
    if (other && !other->marked) Activate(other);
  } else if (target == -3) {
    for (CInstance* in : Gather(true)) Activate(in);
  } else if (target >= INSTANCE_ID_BASE) {
    CInstance* in = InstanceTable_Lookup(target);
    if (in && !in->marked && in->deactivated) Activate(in);
  } else {
    for (CInstance* in : Gather(true))
      if (IsOrDescends(in, target)) Activate(in);
  }
}

void F_InstanceActivateRegion(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const Region region = ReadRegion(args);
  const bool inside = Arg_GetBool(args, 4);
  for (CInstance* in : Gather(true))
    if (Outside(in, region) != inside) Activate(in);
}

}  // namespace

void RegisterActivationBuiltins() {
  BuiltinTable_Add("instance_deactivate_all", F_InstanceDeactivateAll, 1, false);
  BuiltinTable_Add("instance_deactivate_object", F_InstanceDeactivateObject, 1, false);
  BuiltinTable_Add("instance_deactivate_region", F_InstanceDeactivateRegion, 6, false);
  BuiltinTable_Add("instance_activate_all", F_InstanceActivateAll, 0, false);
  BuiltinTable_Add("instance_activate_object", F_InstanceActivateObject, 1, false);
  BuiltinTable_Add("instance_activate_region", F_InstanceActivateRegion, 5, false);
}
