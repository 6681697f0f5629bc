#include "support/fake_objects.h"

#include <algorithm>
#include <cstring>

#include "object/instance.h"
#include "object/instance_id_map.h"
#include "object/object_table.h"
#include "object/pending_instances.h"

namespace {

struct FakeObject {
  int32_t index;
  std::string name;
  int32_t parentIndex;
  FakeObject* parent = nullptr;
  ObjectInstanceDefaults defaults;
  ObjectInstanceNode* head = nullptr;  // own and descendants' instances, in joining order
  bool prepareFails = false;
};

FakeObject* F(const CGameObject* o) { return reinterpret_cast<FakeObject*>(const_cast<CGameObject*>(o)); }
CGameObject* G(FakeObject* f) { return reinterpret_cast<CGameObject*>(f); }

void Append(FakeObject* f, CInstance* instance) {
  auto* node = new ObjectInstanceNode{nullptr, nullptr, instance};
  ObjectInstanceNode** p = &f->head;
  ObjectInstanceNode* previous = nullptr;
  while (*p) {
    previous = *p;
    p = &(*p)->next;
  }
  node->previous = previous;
  *p = node;
}

void Unlink(FakeObject* f, CInstance* instance) {
  for (ObjectInstanceNode** p = &f->head; *p; p = &(*p)->next) {
    if ((*p)->instance != instance) continue;
    ObjectInstanceNode* gone = *p;
    *p = gone->next;
    if (gone->next) gone->next->previous = gone->previous;
    delete gone;
    return;
  }
}

void ClearLists(FakeObject* f) {
  while (f->head) {
    ObjectInstanceNode* next = f->head->next;
    delete f->head;
    f->head = next;
  }
}

const ObjectResourceOps kFakeOps = {
    [](int32_t index) { return G(new FakeObject{index, "", -1, nullptr, {-1, -1, 0.0f, 2}}); },
    [](CGameObject* o) {
      ClearLists(F(o));
      delete F(o);
    },
    [](const CGameObject* o) { return F(o)->index; },
    [](const CGameObject* o) { return F(o)->name.c_str(); },
    [](CGameObject* o, const char* name) { F(o)->name = name; },
    [](const CGameObject* o) { return F(o)->parentIndex; },
    [](const CGameObject* o) { return G(F(o)->parent); },
    [](CGameObject* o, CGameObject* parent) { F(o)->parent = F(parent); },
    [](const CGameObject* o) { return F(o)->head; },
    [](CGameObject* o, CInstance* in) {
      for (FakeObject* f = F(o); f; f = f->parent) Append(f, in);
    },
    [](CGameObject* o, CInstance* in) {
      for (FakeObject* f = F(o); f; f = f->parent) Unlink(f, in);
    },
    [](const CGameObject* o, ObjectInstanceDefaults* out) { *out = F(o)->defaults; },
    [](CGameObject* o) { return !F(o)->prepareFails; },
    [](CGameObject* o) { ClearLists(F(o)); },
};

}  // namespace

FakeObjectWorld::FakeObjectWorld(int32_t instanceVariableCount)
    : savedOps_(g_ObjectResourceOps), savedRoom_(g_RoomInstances), savedVariableCount_(g_InstanceVariableCount), savedLastId_(g_LastInstanceId) {
  ObjectResource_InstallOps(&kFakeOps);
  ObjectTable_Init();
  g_RoomInstances = &room;
  g_InstanceVariableCount = instanceVariableCount;
  g_LastInstanceId = INSTANCE_ID_BASE;
}

FakeObjectWorld::~FakeObjectWorld() {
  for (CInstance* in : instances_) {
    g_InstanceIdMap.Remove(in->id);
    delete in;
  }
  PtrArray_Free(&g_PendingObjectChanges);
  PtrArray_Free(&g_PendingDepthChanges);
  PtrArray_Free(&g_PendingActivations);
  ObjectTable_Free();
  g_ObjectResourceOps = savedOps_;
  g_RoomInstances = savedRoom_;
  g_InstanceVariableCount = savedVariableCount_;
  g_LastInstanceId = savedLastId_;
}

CGameObject* FakeObjectWorld::AddObject(int32_t index, const char* name, int32_t parent, ObjectInstanceDefaults defaults) {
  auto* f = new FakeObject{index, name, parent, nullptr, defaults};
  ObjectTable_Insert(index, G(f));
  if (index >= ObjectTable_Count()) ObjectTable_SetCount(index + 1);
  ObjectTable_LinkParents();
  return G(f);
}

CInstance* FakeObjectWorld::Create(int32_t objectIndex, float x, float y) {
  auto* in = new CInstance(x, y, InstanceId_Next(), objectIndex, true);
  InstanceTable_Add(in, in->id);
  room.Insert(in);
  instances_.push_back(in);
  return in;
}

void FakeObjectWorld::Destroy(CInstance* instance) {
  room.Remove(instance);
  g_InstanceIdMap.Remove(instance->id);
  instances_.erase(std::remove(instances_.begin(), instances_.end(), instance), instances_.end());
  delete instance;
}

std::vector<int32_t> FakeObjectWorld::ListedIds(int32_t objectIndex) const {
  std::vector<int32_t> ids;
  if (CGameObject* o = ObjectTable_Lookup(objectIndex))
    for (ObjectInstanceNode* n = g_ObjectResourceOps.instances(o); n && n->instance; n = n->next) ids.push_back(n->instance->id);
  return ids;
}
