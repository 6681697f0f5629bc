/*
 * Answers the object-resource operations from a file-wide table of fake objects, each listing the
 * instances of itself and its descendants. A FakeObjectWorld installs these operations along with
 * its room list and variable count; objects are then added, parents first, and instances made on
 * them. The instance lists change only through the installed callbacks, apart from the destructor,
 * which empties them, deletes everything and puts the saved globals back.
 */
#include "support/fake_objects.h"

#include <algorithm>
#include <string>
#include <vector>
#include <cstdint>
#include <map>
#include <cstdio>
#include <cstddef>

#include "object/instance.h"
#include "object/instance_id_map.h"
#include "object/pending_instances.h"

namespace {

struct FakeObject {
  int32_t index;
  std::string name;
  FakeObject* parent;
  ObjectInstanceDefaults defaults;
  std::vector<CInstance*> all;  // own and descendants' instances, in joining order
};

std::map<int32_t, FakeObject*> g_Fakes;
// The same objects by index, for the look-up every with-statement over an object and every
// existence test by object makes; an index past its end, or negative, is asked of the map.
std::vector<FakeObject*> g_FakesByIndex;

// The CGameObject pointers handed out really point at a FakeObject, so they may only be used
// through these operations, never read as a CGameObject.
FakeObject* F(const CGameObject* o) { return reinterpret_cast<FakeObject*>(const_cast<CGameObject*>(o)); }
CGameObject* G(FakeObject* f) { return reinterpret_cast<CGameObject*>(f); }

// The entries are matched by position, so their order must follow the members of
// ObjectResourceOps.
const ObjectResourceOps kFakeOps = {
    [](int32_t index) -> CGameObject* {
      if (index >= 0 && static_cast<size_t>(index) < g_FakesByIndex.size()) return G(g_FakesByIndex[static_cast<size_t>(index)]);
      auto it = g_Fakes.find(index);
      return it == g_Fakes.end() ? nullptr : G(it->second);
    },
    [](const CGameObject* o) { return F(o)->index; },
    [](const CGameObject* o) { return F(o)->name.c_str(); },
    [](const CGameObject* o) { return G(F(o)->parent); },
    [](const CGameObject* o, size_t* count) -> CInstance* const* {
      *count = F(o)->all.size();
      // Points into the live vector: an instance joining or leaving may move or shift it, so the
      // pointer and count hold only until then.
      return F(o)->all.data();
    },
    [](CGameObject* o, CInstance* in) {
      // An instance of a child joins the child's list and that of every ancestor, so a look-up by
      // parent finds it without walking descendants.
      for (FakeObject* f = F(o); f; f = f->parent) f->all.push_back(in);
    },
    [](CGameObject* o, CInstance* in) {
      for (FakeObject* f = F(o); f; f = f->parent)
        f->all.erase(std::remove(f->all.begin(), f->all.end(), in), f->all.end());
    },
    [](const CGameObject* o, ObjectInstanceDefaults* out) { *out = F(o)->defaults; },
};

}  // namespace

FakeObjectWorld::FakeObjectWorld(int32_t instanceVariableCount)
    : savedOps_(g_ObjectResourceOps), savedRoom_(g_RoomInstances), savedVariableCount_(g_InstanceVariableCount) {
  ObjectResource_InstallOps(&kFakeOps);
  g_RoomInstances = &room;
  g_InstanceVariableCount = instanceVariableCount;
}

FakeObjectWorld::~FakeObjectWorld() {
  // Every instance goes, so the objects' lists are dropped first: each destructor's removal from
  // them was a scan of the whole list, quadratic in a generated ship's thousands of instances.
  for (auto& [index, fake] : g_Fakes) fake->all.clear();
  for (CInstance* in : instances_) {
    g_InstanceIdMap.Remove(in->id);
    delete in;
  }
  PtrArray_Free(&g_PendingObjectChanges);
  PtrArray_Free(&g_PendingDepthChanges);
  PtrArray_Free(&g_PendingActivations);
  // The fakes go only after the instances, whose destructors still reach them through the
  // operations; those are restored later still.
  for (auto& [index, fake] : g_Fakes) delete fake;
  g_Fakes.clear();
  g_FakesByIndex.clear();
  g_ObjectResourceOps = savedOps_;
  g_RoomInstances = savedRoom_;
  g_InstanceVariableCount = savedVariableCount_;
}

CGameObject* FakeObjectWorld::AddObject(int32_t index, const char* name, int32_t parent,
                                        ObjectInstanceDefaults defaults) {
  // The parent is resolved once, here. An index not yet added gives no parent, and adding it later
  // does not link the two.
  auto it = g_Fakes.find(parent);
  auto* f = new FakeObject{index, name, it == g_Fakes.end() ? nullptr : it->second, defaults, {}};
  g_Fakes[index] = f;
  if (index >= 0) {
    // Adding index 5 first makes six slots; 0 to 4 stay null, which the look-up returns as no
    // object.
    if (static_cast<size_t>(index) >= g_FakesByIndex.size()) g_FakesByIndex.resize(static_cast<size_t>(index) + 1, nullptr);
    g_FakesByIndex[static_cast<size_t>(index)] = f;
  }
  return G(f);
}

CInstance* FakeObjectWorld::Create(int32_t objectIndex, float x, float y) {
  auto* in = new CInstance(x, y, ++lastId, objectIndex, true);
  InstanceTable_Add(in, in->id);
  room.Insert(in);
  instances_.push_back(in);
  return in;
}

void FakeObjectWorld::Destroy(CInstance* instance) {
  room.Remove(instance);
  g_InstanceIdMap.Remove(instance->id);
  // Dropped from the owned list too, or the world's destructor would delete it a second time.
  instances_.erase(std::remove(instances_.begin(), instances_.end(), instance), instances_.end());
  delete instance;
}

// An unknown object gives an empty list, just like one without instances.
std::vector<int32_t> FakeObjectWorld::ListedIds(int32_t objectIndex) const {
  std::vector<int32_t> ids;
  auto it = g_Fakes.find(objectIndex);
  if (it != g_Fakes.end())
    for (CInstance* in : it->second->all) ids.push_back(in->id);
  return ids;
}
