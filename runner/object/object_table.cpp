/*
 * Keeps the objects in a single map that is created on first insertion, together with a separate
 * count that supplies the index for the next added object. Whatever concerns an object's content
 * goes through the installed operations, so the code here only files, finds and walks. Loading
 * inserts objects and sets the count; preparing then visits them in bucket order and links parents
 * last.
 */
#include "object/object_table.h"

#include <cstdio>
#include <cstring>

#include "main/console.h"
#include "main/run_error.h"
#include "object/instance_hash_map.h"
#include "object/object_resource_fwd.h"

namespace {

// Handed to the map as its callback for values; it does nothing while no destroy operation is
// installed.
void DestroyObject(void* value) {
  if (g_ObjectResourceOps.destroy) g_ObjectResourceOps.destroy(static_cast<CGameObject*>(value));
}

CInstanceHashMap* g_Objects = nullptr;
// Inserting and deleting leave this alone, so it can differ from the number of entries in the map.
int32_t g_ObjectCount = 0;

CInstanceHashMap& Table() {
  if (!g_Objects) g_Objects = new CInstanceHashMap(9, false, DestroyObject);
  return *g_Objects;
}

}  // namespace

void ObjectTable_Init() {
  ObjectTable_Free();
  // Called for its side effect: the pointer is null after the free, so this makes the new map.
  Table();
}

void ObjectTable_Insert(int32_t index, CGameObject* object) { Table().Insert(index, object); }

void ObjectTable_SetCount(int32_t count) { g_ObjectCount = count; }
int32_t ObjectTable_Count() { return g_ObjectCount; }

CGameObject* ObjectTable_Lookup(int32_t index) {
  // Reads the pointer rather than calling Table(), so a lookup never creates the map.
  return g_Objects ? static_cast<CGameObject*>(g_Objects->Find(index)) : nullptr;
}

bool ObjectTable_Exists(int32_t index) { return ObjectTable_Lookup(index) != nullptr; }

const char* ObjectTable_GetName(int32_t index) {
  CGameObject* object = ObjectTable_Lookup(index);
  return object ? g_ObjectResourceOps.name(object) : "<undefined>";
}

void ObjectTable_ForEach(void (*fn)(int32_t, CGameObject*, void*), void* context) {
  if (!g_Objects) return;
  const HashMapBucket* buckets = g_Objects->Buckets();
  // The mask is itself the last bucket's index, hence the inclusive bound.
  for (int32_t i = 0; i <= g_Objects->Mask(); ++i)
    for (HashMapNode* n = buckets[i].head; n; n = n->next)
      if (n->value) fn(n->key, static_cast<CGameObject*>(n->value), context);
}

int32_t ObjectTable_FindByName(const char* name) {
  if (!g_Objects) return -1;
  const HashMapBucket* buckets = g_Objects->Buckets();
  for (int32_t i = 0; i <= g_Objects->Mask(); ++i)
    for (HashMapNode* n = buckets[i].head; n; n = n->next)
      if (n->value && std::strcmp(g_ObjectResourceOps.name(static_cast<CGameObject*>(n->value)), name) == 0) return n->key;
  return -1;
}

int32_t ObjectTable_AddNew() {
  int32_t index = g_ObjectCount;
  CGameObject* object = g_ObjectResourceOps.create ? g_ObjectResourceOps.create(index) : nullptr;
  // Leaves before the count or the map has changed, so the next call tries the same index again.
  if (!object) return -1;
  char name[32];
  // With a count of 5 the object is named "__newobject5", filed under 5, and the count becomes 6.
  std::snprintf(name, sizeof name, "__newobject%d", index);
  g_ObjectResourceOps.setName(object, name);
  Table().Insert(index, object);
  ++g_ObjectCount;
  return index;
}

bool ObjectTable_Delete(int32_t index) {
  // The count stays as it was, so a deleted index is not handed out again: after deleting 3 with a
  // count of 5, the next new object still gets 5.
  if (g_Objects) g_Objects->Delete(index, HASHMAP_DELETE);
  return true;
}

void ObjectTable_LinkParents() {
  ObjectTable_ForEach(
      [](int32_t, CGameObject* object, void*) {
        int32_t parent = g_ObjectResourceOps.parentIndex(object);
        if (parent < 0 || parent > 99999) return;
        // A parent index with no object behind it leaves the child's link as it was.
        if (CGameObject* p = ObjectTable_Lookup(parent)) g_ObjectResourceOps.setParent(object, p);
      },
      nullptr);
}

bool Object_Prepare() {
  MainLog("Preparing %d objects:\n", g_ObjectCount);
  if (g_Objects) {
    const HashMapBucket* buckets = g_Objects->Buckets();
    for (int32_t i = 0; i <= g_Objects->Mask(); ++i) {
      for (HashMapNode* n = buckets[i].head; n; n = n->next) {
        auto* object = static_cast<CGameObject*>(n->value);
        if (!object) continue;
        MainLog("\tObjects %d: %s\n", n->key, g_ObjectResourceOps.name(object));
        // Set before the prepare call so that code running inside it can tell which object is
        // current.
        g_CurrentEvent.objectIndex = n->key;
        // A failure ends the walk at once: later objects stay unprepared and no parents are
        // linked.
        if (g_ObjectResourceOps.prepare && !g_ObjectResourceOps.prepare(object)) return false;
      }
    }
  }
  ObjectTable_LinkParents();
  return true;
}

void ObjectTable_ClearInstanceLists() {
  ObjectTable_ForEach([](int32_t, CGameObject* object, void*) { g_ObjectResourceOps.clearInstanceLists(object); }, nullptr);
}

void ObjectTable_Free() {
  if (g_Objects) {
    g_Objects->Clear(HASHMAP_DELETE);
    delete g_Objects;
    g_Objects = nullptr;
  }
  g_ObjectCount = 0;
}

ObjectResourceOps g_ObjectResourceOps = {};

void ObjectResource_InstallOps(const ObjectResourceOps* ops) { g_ObjectResourceOps = *ops; }

bool ObjectResource_IsOrDescendsFrom(const CGameObject* object, int32_t index) {
  // Parent chains are short; the bound only stops a corrupt cycle.
  for (int guard = 0; object && guard < 10000; ++guard) {
    if (g_ObjectResourceOps.index(object) == index) return true;
    object = g_ObjectResourceOps.parent(object);
  }
  return false;
}
