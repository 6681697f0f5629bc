// The live side of a room: its active and deactivated instance lists, adding and deleting
// instances, and the moves between the two lists.
#include "room/game_room.h"

#include "code/code_piece.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "object/instance_services.h"
#include "object/object_resource_fwd.h"
#include "object/pending_instances.h"
#include "room/game_object.h"
#include "room/instance_commands.h"
#include "room/room_code.h"
#include "room/room_layers.h"
#include "room/room_table.h"

RoomPhysicsHooks g_RoomPhysicsHooks = {};

CGameRoom::~CGameRoom() {
  // The world goes first: its bodies point at the instances about to be deleted.
  if (physics && g_RoomPhysicsHooks.destroy) g_RoomPhysicsHooks.destroy(this);
  DeleteAllInstances();
  Layer_FreeAll(this);
  FreeViewCameras();
}

void CGameRoom::AppendDeactivated(CInstance* instance) {
  deactivated.Append(instance);
  instance->in_deactivated_list = 1;
}

CInstance* CGameRoom::AddInstance(float x, float y, int32_t objectIndex) {
  const int32_t id = Room_NextInstanceId();
  auto* instance = new CInstance(x, y, id, objectIndex, true);
  if (physics && g_RoomPhysicsHooks.createFixture) g_RoomPhysicsHooks.createFixture(instance, this);
  active.Insert(instance);
  InstanceTable_Add(instance, id);
  Layer_AddInstance(this, instance);
  return instance;
}

CInstance* CGameRoom::AddInstanceAtDepth(float x, float y, float depth, int32_t objectIndex) {
  const int32_t id = Room_NextInstanceId();
  auto* instance = new CInstance(x, y, id, objectIndex, true);
  instance->depth = depth;
  if (physics && g_RoomPhysicsHooks.createFixture) g_RoomPhysicsHooks.createFixture(instance, this);
  active.Insert(instance);
  InstanceTable_Add(instance, id);
  Layer_AddInstance(this, instance);
  return instance;
}

CInstance* CGameRoom::AddInstanceOnLayer(float x, float y, CRoomLayer* layer, int32_t objectIndex) {
  const int32_t id = Room_NextInstanceId();
  auto* instance = new CInstance(x, y, id, objectIndex, true);
  instance->depth = static_cast<float>(layer->depth);
  if (physics && g_RoomPhysicsHooks.createFixture) g_RoomPhysicsHooks.createFixture(instance, this);
  active.Insert(instance);
  InstanceTable_Add(instance, id);
  Layer_AddInstanceElement(this, layer, instance);
  return instance;
}

void CGameRoom::CopyFromCreating(const CGameRoom* source) {
  CopyFrom(source);
  placedIds.clear();
  if (!source) return;
  // Only working copies simulate: the room table's definitions never hold a world.
  if (source->physicsWorld && g_RoomPhysicsHooks.createFor) physics = g_RoomPhysicsHooks.createFor(this, source);
  for (const PlacedInstance& p : source->instances) {
    if (p.objectIndex < 0) continue;
    auto* instance = new CInstance(static_cast<float>(p.x), static_cast<float>(p.y), p.id, p.objectIndex, true);
    instance->creation_code = RoomCode_Get(p.creationCode);
    instance->SetImageXScale(p.scaleX);
    instance->SetImageYScale(p.scaleY);
    instance->image_blend = p.colour & 0xFFFFFFu;
    instance->image_alpha = static_cast<float>(p.colour >> 24) / 255.0f;
    instance->SetImageAngle(p.angle);
    // Room start puts it on the layer whose data names it.
    instance->layer = Layer_FindInstanceLayerId(this, p.id);
    if (physics && g_RoomPhysicsHooks.createFixture) g_RoomPhysicsHooks.createFixture(instance, this);
    active.Insert(instance);
    InstanceTable_Add(instance, p.id);
    placedIds.push_back(p.id);
  }
  FillTilesFromData();
}

void CGameRoom::DeleteInstance(CInstance* instance) {
  // No pending list may keep a pointer to a deleted instance.
  PtrArray_Remove(&g_PendingDepthChanges, instance);
  PtrArray_Remove(&g_PendingObjectChanges, instance);
  PtrArray_Remove(&g_PendingActivations, instance);
  Layer_RemoveInstance(this, instance);
  // The map may hold another instance under the same id (a carried copy); only this one leaves.
  if (InstanceTable_Lookup(instance->id) == instance) g_InstanceIdMap.Remove(instance->id);
  if (instance->in_deactivated_list) deactivated.Remove(instance); else active.Remove(instance);
  instance->in_deactivated_list = 0;
  delete instance;
}

void CGameRoom::RemoveDestroyedInstances() {
  // Both lists: an instance destroyed while deactivated is deleted too, and every pending list
  // lets go of it first, so no list keeps a pointer to a deleted instance. The object lists let
  // go of them all together first.
  std::vector<CInstance*> leaving;
  for (CInstanceDepthList* list : {&active, &deactivated})
    for (CInstance* in = list->first; in; in = in->depth_next)
      if (in->marked) leaving.push_back(in);
  CGameObject::RemoveLeaving(leaving);
  for (CInstance* in : leaving) DeleteInstance(in);
  g_DestroyedInstanceCount = 0;
}

void CGameRoom::DeleteAllInstances() {
  std::vector<CInstance*> leaving;
  for (CInstanceDepthList* list : {&active, &deactivated})
    for (CInstance* in = list->first; in; in = in->depth_next) leaving.push_back(in);
  CGameObject::RemoveLeaving(leaving);
  // Taken in the lists' order, as from their fronts, but from the vector: the instances a few
  // places on and their id map entries are fetched while this one goes, where a walk of the list
  // would wait on each instance's memory in turn to learn the next. Beyond the caches (tens of
  // thousands of instances) that wait is most of a room's end.
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < leaving.size(); ++i) {
    if (i + 2 * kAhead < leaving.size()) __builtin_prefetch(leaving[i + 2 * kAhead]);
    if (i + kAhead < leaving.size()) g_InstanceIdMap.PrefetchBucket(leaving[i + kAhead]->id);
    if (i + kAhead / 2 < leaving.size()) g_InstanceIdMap.PrefetchFirstNode(leaving[i + kAhead / 2]->id);
    DeleteInstance(leaving[i]);
  }
}

void CGameRoom::UpdateActiveInstanceLists() {
  for (CInstance* in = deactivated.first; in;) {
    CInstance* next = in->depth_next;
    if (!in->deactivated) {
      deactivated.Remove(in);
      in->in_deactivated_list = 0;
      active.Insert(in);
      if (in->object && g_ObjectResourceOps.addInstance) g_ObjectResourceOps.addInstance(in->object, in);
    }
    in = next;
  }
  for (CInstance* in = active.first; in;) {
    CInstance* next = in->depth_next;
    if (in->deactivated) {
      active.Remove(in);
      AppendDeactivated(in);
      if (in->object && g_ObjectResourceOps.removeInstance) g_ObjectResourceOps.removeInstance(in->object, in);
    }
    in = next;
  }
}
