/*
 * Finds, counts, creates, copies and destroys instances for scripts. Queries by object index or -3
 * share ForCandidates, which visits live instances until its visitor stops it; the object lists
 * can lag behind changes made during the step, so the exists and number queries also look through
 * pending arrays. Several operations come twice, as a plain function with typed arguments and as a
 * script handler that unpacks values and calls it. Searches that find nothing answer -4, creations
 * that fail answer -1.
 */
#include "room/builtins_instance.h"

#include <cfloat>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "gamedata/game_data.h"
#include "room/run_state.h"
#include "object/instance.h"
#include "object/instance_depth_list.h"
#include "object/instance_id_map.h"
#include "object/object_resource_fwd.h"
#include "object/pending_instances.h"
#include "room/event_dispatch.h"
#include "room/game_object.h"
#include "room/game_room.h"
#include "room/instance_commands.h"
#include "room/object_table.h"

namespace {

constexpr int32_t kNoone = -4;

// Accepts null, so id lookups and a missing self or other can be passed in directly.
bool Live(const CInstance* in) { return in && in->IsLive(); }

// Visits the live candidates of -3 or an object index in list order until visit answers false.
// Objects are reached through the object-resource operations, as every instance query does.
template <class Visit>
void ForCandidates(int32_t target, Visit visit) {
  // The lists are walked in place, so a visitor must not link or unlink instances; the ones here
  // only count or remember.
  if (target == -3) {
    for (CInstance* in = g_RoomInstances ? g_RoomInstances->first : nullptr; in; in = in->depth_next)
      if (in->IsLive() && !visit(in)) return;
    return;
  }
  // Instance ids and negative targets other than -3 give no object and so visit nothing; callers
  // handle those themselves.
  CGameObject* object = target >= 0 && target < INSTANCE_ID_BASE ? ObjectResource_Lookup(target) : nullptr;
  if (!object) return;
  size_t count = 0;
  CInstance* const* list = g_ObjectResourceOps.instances(object, &count);
  // The list ends at count or at the first null entry, whichever comes first.
  for (size_t i = 0; i < count && list[i]; ++i)
    if (list[i]->IsLive() && !visit(list[i])) return;
}

bool ObjectExists(int32_t index) { return ObjectResource_Lookup(index) != nullptr; }

void Id(ScriptValue* result, const CInstance* in) { ScriptValue_SetReal(result, in ? in->id : kNoone); }

CInstance* Extreme(float x, float y, int32_t target, bool nearest) {
  // Only -3 and object indexes make sense as a group to compare; -1, -2 and instance ids end here
  // and reach the script as -4.
  if (target != -3 && !(target >= 0 && target < INSTANCE_ID_BASE)) return nullptr;
  // Start values that the first candidate replaces: furthest begins below zero so that an instance
  // exactly at x, y, with distance 0, still counts.
  float best = nearest ? FLT_MAX : -1.0f;
  CInstance* found = nullptr;
  ForCandidates(target, [&](CInstance* in) {
    const double dx = static_cast<double>(in->x) - x, dy = static_cast<double>(in->y) - y;
    // Squared distances order the same way as real ones, so no root is needed: an offset of 3, 4
    // is compared as 25.
    const double d = dx * dx + dy * dy;
    // The comparison is strict, so among equal distances the first in list order stays.
    if (nearest ? d < best : d > best) {
      best = static_cast<float>(d);
      found = in;
    }
    return true;
  });
  return found;
}

}  // namespace

bool F_InstanceExists(CInstance* self, CInstance* other, int32_t target) {
  if (target == -3) {
    bool any = false;
    // The assignment sets any and its negation answers false, which ends the walk at the first
    // live instance.
    ForCandidates(-3, [&](CInstance*) { return !(any = true); });
    return any;
  }
  if (target == -1) return Live(self);
  if (target == -2) return Live(other);
  if (target >= INSTANCE_ID_BASE) return Live(InstanceTable_Lookup(target));
  // Negative targets not handled above, -4 among them, exist for nobody.
  if (target < 0 || !ObjectExists(target)) return false;
  bool any = false;
  ForCandidates(target, [&](CInstance*) { return !(any = true); });
  if (any) return true;
  // Activated in this step, not yet back in its object's lists.
  for (int32_t i = 0; i < g_PendingActivations.count; ++i) {
    auto* in = static_cast<CInstance*>(g_PendingActivations.items[i]);
    // The activation builtins queue deactivated instances in this array as well, so an entry
    // proves nothing until it has been checked.
    if (!in->IsLive()) continue;
    if (in->object && ObjectResource_IsOrDescendsFrom(in->object, target)) return true;
  }
  return false;
}

// A target that names a single instance counts as 1 or 0; only -3 and object indexes need a walk.
int32_t F_InstanceNumber(CInstance* self, CInstance* other, int32_t target) {
  if (target == -1) return Live(self) ? 1 : 0;
  if (target == -2) return Live(other) ? 1 : 0;
  if (target >= INSTANCE_ID_BASE) return Live(InstanceTable_Lookup(target)) ? 1 : 0;
  if (target != -3 && !ObjectExists(target)) return 0;
  int32_t n = 0;
  ForCandidates(target, [&](CInstance*) {
    ++n;
    return true;
  });
  // The walk for -3 does not look at objects, so a pending object change makes no difference to
  // it.
  if (target == -3) return n;
  for (int32_t i = 0; i < g_PendingObjectChanges.count; ++i) {
    auto* in = static_cast<CInstance*>(g_PendingObjectChanges.items[i]);
    // Compares the exact index: a pending instance adds to the count of its own object, not to
    // that of a parent.
    if (in->IsLive() && in->object_index == target) ++n;
  }
  return n;
}

// n counts from 0 over live instances in list order. Neither self nor other is used, so -1 and -2
// find nothing.
CInstance* Instance_Find(CInstance*, CInstance*, int32_t target, int32_t n) {
  if (n < 0) return nullptr;
  if (target >= INSTANCE_ID_BASE) {
    CInstance* in = InstanceTable_Lookup(target);
    // An id stands for a list of one, so only n = 0 can find it.
    return n == 0 && Live(in) ? in : nullptr;
  }
  if (target != -3 && target < 0) return nullptr;
  CInstance* found = nullptr;
  int32_t count = 0;
  ForCandidates(target, [&](CInstance* in) {
    // With n = 2 the first two candidates raise count to 2, the third matches and the walk stops.
    if (count++ == n) found = in;
    return found == nullptr;
  });
  return found;
}

double F_InstanceCreate(float x, float y, int32_t objectIndex) {
  CInstance* in = Instance_Create(objectIndex, x, y);
  return in ? in->id : -1;
}

void F_InstanceDestroy(CInstance* self) { Instance_Destroy(self); }

namespace {

void F_InstanceFind(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Id(result, Instance_Find(self, other, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)));
}

void F_InstanceExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The leading :: is needed: inside this namespace the plain name means the handler itself, which
  // hides the function with typed arguments.
  ScriptValue_SetBool(result, ::F_InstanceExists(self, other, Arg_GetInt32(args, 0)));
}

void F_InstanceNumber(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, ::F_InstanceNumber(self, other, Arg_GetInt32(args, 0)));
}

void F_InstanceNearest(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Id(result, Extreme(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2), true));
}

void F_InstanceFurthest(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Id(result, Extreme(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2), false));
}

void F_InstanceCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, ::F_InstanceCreate(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2)));
}

// The script order is x, y, depth, object. Depth is read as an integer before it becomes a float.
void F_InstanceCreateDepth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CInstance* in = Instance_CreateDepth(Arg_GetInt32(args, 3), Arg_GetFloat(args, 0), Arg_GetFloat(args, 1),
                                       static_cast<float>(Arg_GetInt32(args, 2)));
  ScriptValue_SetReal(result, in ? in->id : -1);
}

void F_InstanceCreateLayer(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t object = Arg_GetInt32(args, 3);
  const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  // The layer may be given by name or by number, and the kind of the value decides which; anything
  // but a string is read as a number.
  CInstance* in = args[2].Kind() == KIND_STRING ? Instance_CreateLayerByName(object, x, y, Arg_GetString(args, 2))
                                                : Instance_CreateLayer(object, x, y, Arg_GetInt32(args, 2));
  ScriptValue_SetReal(result, in ? in->id : -1);
}

void F_InstanceCopy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const bool performEvent = Arg_GetBool(args, 0);
  CGameRoom* room = Run_CurrentRoom();
  if (!self || !room) {
    ScriptValue_SetReal(result, -1);
    return;
  }
  CInstance* copy = room->AddInstance(self->x, self->y, self->object_index);
  // Kept aside because the copy must not end up sharing the id of self: whatever CopyFrom does to
  // the field, the new instance gets its own id back.
  const int32_t id = copy->id;
  copy->CopyFrom(self, true);
  copy->id = id;
  Instance_QueueDepthChange(copy);
  if (performEvent) {
    // The copy is both self and other in its create event, which runs after the fields are copied
    // and so sees the values taken from the original.
    PerformEventInstance(copy, copy, EV_CREATE, 0);
    copy->created = 1;
  }
  ScriptValue_SetReal(result, id);
}

void F_InstanceChange(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Instance_Change(self, Arg_GetInt32(args, 0), Arg_GetBool(args, 1));
}

void F_InstanceDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Instance_Destroy(self);
}

void F_InstanceSprite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Instance_SetSprite(self, Arg_GetInt32(args, 0));
}

// Unlike Instance_Find this numbers each entry of the active list without a live check, so
// destroyed or just deactivated instances still linked there take up a number. Each call walks
// from the start; an n below 0 or past the end answers -4.
void F_InstanceIdGet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t n = Arg_GetInt32(args, 0);
  CGameRoom* room = Run_CurrentRoom();
  int32_t i = 0;
  if (room && n >= 0)
    for (CInstance* in = room->active.first; in; in = in->depth_next, ++i)
      if (i == n) {
        ScriptValue_SetReal(result, in->id);
        return;
      }
  ScriptValue_SetReal(result, kNoone);
}

}  // namespace

// Several of these names also belong to a function with typed arguments; the parameter type of
// BuiltinTable_Add selects the script handler.
void RegisterInstanceBuiltins() {
  BuiltinTable_Add("instance_find", F_InstanceFind, 2, false);
  BuiltinTable_Add("instance_exists", F_InstanceExists, 1, false);
  BuiltinTable_Add("instance_number", F_InstanceNumber, 1, false);
  BuiltinTable_Add("instance_nearest", F_InstanceNearest, 3, false);
  BuiltinTable_Add("instance_furthest", F_InstanceFurthest, 3, false);
  // Registered only for game data not in the new format; creation by depth or layer is registered
  // either way. The check runs once, so g_GameData.newFormat must be set before this call.
  if (!g_GameData.newFormat) BuiltinTable_Add("instance_create", F_InstanceCreate, 3, false);
  BuiltinTable_Add("instance_create_depth", F_InstanceCreateDepth, 4, false);
  BuiltinTable_Add("instance_create_layer", F_InstanceCreateLayer, 4, false);
  BuiltinTable_Add("instance_copy", F_InstanceCopy, 1, false);
  BuiltinTable_Add("instance_change", F_InstanceChange, 2, false);
  BuiltinTable_Add("instance_destroy", F_InstanceDestroy, 0, false);
  BuiltinTable_Add("instance_sprite", F_InstanceSprite, 1, false);
  BuiltinTable_Add("instance_id_get", F_InstanceIdGet, 1, false);
}
