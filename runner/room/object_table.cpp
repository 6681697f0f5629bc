/*
 * Keeps the object resources by index in a fixed array of buckets that own them. Loading clears
 * the table, stores each object under its position in the chunk, links parents by index once all
 * objects exist, then rejects a cyclic hierarchy. Run-time additions and deletions work on the
 * same buckets, and a deleted object is set aside rather than destroyed. Changes to the objects or
 * their parent links raise g_EventTableVersion. Initialisation also installs the callbacks through
 * which instance code reaches object resources.
 */
#include "room/object_table.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "gamedata/game_data.h"
#include "object/object_resource_fwd.h"

namespace {

// Has to stay a power of two, since BUCKETS - 1 serves as a bit mask: index 1000 lands in bucket
// 1000 & 511 = 488.
constexpr int BUCKETS = 512;

struct ObjectNode {
  int32_t key;
  std::unique_ptr<CGameObject> value;
};

std::vector<ObjectNode> g_Buckets[BUCKETS];
// Objects deleted while the game runs: out of the table, but kept until the table is freed, since
// instances of them may still be in the room (a script may delete the object of a live instance)
// and each keeps its object, which its events and its own removal from the object's lists read.
std::vector<std::unique_ptr<CGameObject>> g_Deleted;
// Counts indexes, not stored objects: empty chunk entries and deletions leave gaps, so a loop up
// to it must expect null from ObjectTable_Get.
int g_ObjectCount = 0;

void Insert(int32_t key, std::unique_ptr<CGameObject> object) {
  g_Buckets[key & (BUCKETS - 1)].push_back(ObjectNode{key, std::move(object)});
}

}  // namespace

namespace {

// What instances reach of their object resource.
const ObjectResourceOps kObjectOps = {
    [](int32_t index) { return ObjectTable_Get(index); },
    [](const CGameObject* o) { return o->GetIndex(); },
    [](const CGameObject* o) { return o->GetName(); },
    [](const CGameObject* o) { return o->parent; },
    [](const CGameObject* o, size_t* count) {
      *count = o->AllInstances().size();
      return static_cast<CInstance* const*>(o->AllInstances().data());
    },
    [](CGameObject* o, CInstance* instance) { o->AddInstance(instance); },
    [](CGameObject* o, CInstance* instance) { o->RemoveInstance(instance); },
    [](const CGameObject* o, ObjectInstanceDefaults* out) {
      out->spriteIndex = o->spriteIndex;
      out->maskIndex = o->maskIndex;
      out->depth = static_cast<float>(o->depth);
      out->flags = static_cast<uint8_t>(o->flags & (OBJECT_FLAG_SOLID | OBJECT_FLAG_VISIBLE | OBJECT_FLAG_PERSISTENT));
    },
};

}  // namespace

void ObjectTable_Init() {
  ++g_EventTableVersion;
  for (auto& bucket : g_Buckets) bucket.clear();
  g_Deleted.clear();
  g_ObjectCount = 0;
  ObjectResource_InstallOps(&kObjectOps);
}

// Freeing is a reset: the table is left empty with its callbacks installed, ready for another
// load.
void ObjectTable_Free() { ObjectTable_Init(); }

int ObjectTable_Count() { return g_ObjectCount; }
int ObjectTable_BucketCount() { return BUCKETS; }
int ObjectTable_BucketSize(int bucket) { return static_cast<int>(g_Buckets[bucket].size()); }
CGameObject* ObjectTable_BucketObject(int bucket, int position) { return g_Buckets[bucket][position].value.get(); }

CGameObject* ObjectTable_Get(int index) {
  if (index < 0) return nullptr;
  for (ObjectNode& n : g_Buckets[index & (BUCKETS - 1)])
    if (n.key == index) return n.value.get();
  return nullptr;
}

bool ObjectTable_Exists(int index) { return ObjectTable_Get(index) != nullptr; }

const char* ObjectTable_GetName(int index) {
  CGameObject* o = ObjectTable_Get(index);
  return o ? o->GetName() : "<undefined>";
}

// The walk goes bucket by bucket, so among equal names the lowest index need not win: object 512
// in bucket 0 is met before object 1 in bucket 1.
int ObjectTable_FindByName(const char* name) {
  if (!name) return -1;
  for (auto& bucket : g_Buckets)
    for (ObjectNode& n : bucket)
      if (n.value && std::strcmp(n.value->GetName(), name) == 0) return n.key;
  return -1;
}

bool OBJT_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size) {
  ObjectTable_Init();
  uint32_t count;
  if (!c.List(payload, size, &count)) return GameData_Fail("OBJT: entry list does not fit the chunk");
  // Object indexes stay below 100000: parents and collision events name them so.
  if (count > 100000) return GameData_Fail("OBJT: %u objects are more than the index range", count);
  g_ObjectCount = static_cast<int>(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t entry = ReadU32At(c.At(payload + 4 + 4 * i));
    // A zero offset is an unused index: nothing is stored, but the objects after it keep their own
    // positions as indexes.
    if (entry == 0) continue;
    auto object = std::make_unique<CGameObject>(static_cast<int32_t>(i));
    if (!object->LoadFromChunk(c, entry)) return false;
    const char* name;
    if (!c.String(ReadU32At(c.At(entry)), &name))
      return GameData_Fail("OBJT: name of object %u outside the container", i);
    object->SetName(name);
    Insert(static_cast<int32_t>(i), std::move(object));
  }
  // A parent may have a higher index than its child, so links wait until the whole list is stored;
  // the cycle test then follows those links.
  ObjectTable_LinkParents();
  int cyclic;
  if (ObjectTable_HasParentCycle(&cyclic)) return GameData_Fail("OBJT: object %d is its own ancestor", cyclic);
  return true;
}

void ObjectTable_LinkParents() {
  ++g_EventTableVersion;
  ObjectTable_ForEach([](CGameObject* o) {
    o->parent = nullptr;
    if (o->parentIndex >= 0 && o->parentIndex <= 99999) o->parent = ObjectTable_Get(o->parentIndex);
  });
}

bool ObjectTable_HasParentCycle(int* objectIndex) {
  // Each chain is walked once: 1 marks objects on the current walk, 2 objects known to end.
  std::vector<uint8_t> state(static_cast<size_t>(g_ObjectCount), 0);
  bool found = false;
  std::vector<CGameObject*> walk;
  ObjectTable_ForEach([&](CGameObject* o) {
    if (found) return;
    walk.clear();
    // If 0 has parent 1, 1 has parent 2 and 2 has parent 1, the walk from 0 marks all three, then
    // meets 1 still marked 1 and reports it. Had 2 no parent, the walk would end and mark them 2,
    // so later walks stop on reaching them.
    for (CGameObject* p = o; p; p = p->parent) {
      int32_t i = p->GetIndex();
      if (i < 0 || i >= g_ObjectCount || state[i] == 2) break;
      if (state[i] == 1) {
        found = true;
        *objectIndex = i;
        return;
      }
      state[i] = 1;
      walk.push_back(p);
    }
    for (CGameObject* p : walk) state[p->GetIndex()] = 2;
  });
  return found;
}

int ObjectTable_AddNew() {
  ++g_EventTableVersion;
  // A delete does not lower the count, so a new object does not reuse the index of a deleted one.
  int index = g_ObjectCount++;
  auto object = std::make_unique<CGameObject>(index);
  char name[64];
  std::snprintf(name, sizeof name, "__newobject%d", index);
  object->SetName(name);
  Insert(index, std::move(object));
  return index;
}

bool ObjectTable_Delete(int index) {
  if (index < 0) return false;
  ++g_EventTableVersion;
  auto& bucket = g_Buckets[index & (BUCKETS - 1)];
  for (auto it = bucket.begin(); it != bucket.end(); ++it) {
    if (it->key == index) {
      // Children would otherwise walk into the freed object from their instances and events.
      const CGameObject* gone = it->value.get();
      ObjectTable_ForEach([gone](CGameObject* o) {
        if (o->parent == gone) o->parent = nullptr;
      });
      g_Deleted.push_back(std::move(it->value));
      bucket.erase(it);
      return true;
    }
  }
  // An index with no object also counts as deleted; only a negative one gives false.
  return true;
}

void ObjectTable_ClearInstanceLists() {
  ObjectTable_ForEach([](CGameObject* o) { o->ClearInstanceLists(); });
}
