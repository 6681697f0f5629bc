#include "code/with_statement.h"

#include "core/memory_manager.h"
#include "object/instance.h"
#include "object/instance_depth_list.h"
#include "object/instance_id_map.h"
#include "object/object_resource_fwd.h"
#include "object/pending_instances.h"

namespace {

InstanceLink g_WithSentinel = {&g_WithSentinel, &g_WithSentinel, nullptr, nullptr};

// An array of entries, all null: the iterator's own room when they fit in it.
CInstance** NewList(WithIterator* it, int32_t entries) {
  if (entries <= WithIterator::kFew) {
    for (CInstance*& e : it->few) e = nullptr;
    return it->few;
  }
  return static_cast<CInstance**>(MM_AllocClear(sizeof(CInstance*) * static_cast<size_t>(entries)));
}

void Unlink(InstanceLink* link) {
  link->previous->next = link->next;
  link->next->previous = link->previous;
  link->next = link->previous = link;
  link->owner = nullptr;
}

// Whether a pending instance is one a with-statement over the object index gathers.
bool GathersFor(const CInstance* in, int32_t objectIndex) { return in->object_index == objectIndex && in->IsLive(); }

void AddPending(const PtrArray& list, int32_t objectIndex) {
  for (int32_t i = 0; i < list.count; ++i) {
    auto* in = static_cast<CInstance*>(list.items[i]);
    if (GathersFor(in, objectIndex)) WithList_Append(in);
  }
}

}  // namespace

bool WithList_AppendCheck(CInstance* instance) {
  InstanceLink* link = &instance->with_link;
  bool wasOn = link->owner == &g_WithSentinel;
  if (wasOn) Unlink(link);
  link->previous = g_WithSentinel.previous;
  link->next = &g_WithSentinel;
  g_WithSentinel.previous->next = link;
  g_WithSentinel.previous = link;
  link->owner = &g_WithSentinel;
  return wasOn;
}

void WithList_Append(CInstance* instance) { WithList_AppendCheck(instance); }

void WithList_Clear() {
  InstanceLink* first = g_WithSentinel.next;
  InstanceLink* last = g_WithSentinel.previous;
  g_WithSentinel.next = g_WithSentinel.previous = &g_WithSentinel;
  if (first != &g_WithSentinel) {
    first->next = first->previous = first;
    first->owner = nullptr;
  }
  if (last != &g_WithSentinel) {
    last->next = last->previous = last;
    last->owner = nullptr;
  }
}

int32_t WithList_Count() {
  int32_t n = 0;
  for (InstanceLink* l = g_WithSentinel.next; l != &g_WithSentinel; l = l->next) ++n;
  return n;
}

CInstance** WithList_DrainToArray(CInstance** array, CInstance** self) {
  CInstance* previous = nullptr;
  InstanceLink* l = g_WithSentinel.next;
  while (l != &g_WithSentinel) {
    InstanceLink* next = l->next;
    *array++ = previous;
    previous = l->instance;
    *self = l->instance;
    l->next = l->previous = l;
    l->owner = nullptr;
    l = next;
  }
  return array;
}

void WithList_AddObjectInstances(const CGameObject* object) {
  size_t count = 0;
  CInstance* const* list = g_ObjectResourceOps.instances(object, &count);
  for (size_t i = 0; i < count && list[i]; ++i)
    if (list[i]->IsLive()) WithList_Append(list[i]);
}

void WithList_AddPendingCreated(int32_t objectIndex) { AddPending(g_PendingObjectChanges, objectIndex); }
void WithList_AddPendingActivated(int32_t objectIndex) { AddPending(g_PendingActivations, objectIndex); }

namespace {

// Whether a pending list holds an instance that AddPending would gather for the object index.
bool AnyPending(const PtrArray& list, int32_t objectIndex) {
  for (int32_t i = 0; i < list.count; ++i)
    if (GathersFor(static_cast<const CInstance*>(list.items[i]), objectIndex)) return true;
  return false;
}

// The live instances of an object none of whose instances is pending, when it has at most as many
// as the iterator holds (a controller, the camera, the debug overlay: most with-statements over an
// object), in the order of the object's list: what the general way below would gather, found
// without the with-list. -1 when the general way is needed.
int32_t FewLive(const CGameObject* object, int32_t objectIndex, CInstance* (&live)[WithIterator::kFew]) {
  if (AnyPending(g_PendingObjectChanges, objectIndex) || AnyPending(g_PendingActivations, objectIndex)) return -1;
  size_t count = 0;
  CInstance* const* list = g_ObjectResourceOps.instances(object, &count);
  int32_t found = 0;
  for (size_t i = 0; i < count && list[i]; ++i) {
    if (!list[i]->IsLive()) continue;
    // The with-list holds an instance once: one met again would move to its end.
    for (int32_t k = 0; k < found; ++k)
      if (live[k] == list[i]) return -1;
    if (found == WithIterator::kFew) return -1;
    live[found++] = list[i];
  }
  return found;
}

// The targets FewLive finds, made into the iterator's list; -1, with nothing made, when the
// general way is needed.
int32_t CollectFewLive(WithIterator* it, CInstance** self, CInstance** other, const CGameObject* object,
                       int32_t objectIndex) {
  CInstance* live[WithIterator::kFew];
  const int32_t found = FewLive(object, objectIndex, live);
  if (found <= 0) return found;
  // As the drain leaves it: a null first entry, the others in order, the last one as self.
  it->list = NewList(it, found);
  for (int32_t k = 0; k + 1 < found; ++k) it->list[k + 1] = live[k];
  it->cursor = it->list + found;
  *self = live[found - 1];
  *other = it->savedSelf;
  return found;
}

}  // namespace

int32_t VM_CollectWithObjectTargets(WithIterator* it, CInstance** self, CInstance** other, int32_t objectIndex) {
  CGameObject* object = ObjectResource_Lookup(objectIndex);
  if (!object) return 0;
  if (const int32_t few = CollectFewLive(it, self, other, object, objectIndex); few >= 0) return few;
  WithList_Clear();
  WithList_AddObjectInstances(object);
  WithList_AddPendingCreated(objectIndex);
  WithList_AddPendingActivated(objectIndex);
  int32_t count = WithList_Count();
  if (count == 0) return 0;
  it->list = NewList(it, count);
  it->cursor = WithList_DrainToArray(it->list, self);
  WithList_Clear();
  *other = it->savedSelf;
  return count;
}

int32_t VM_FewWithObjectTargets(int32_t objectIndex, CInstance* (&found)[WithIterator::kFew]) {
  // Anything but an object index (self, other, all, an instance id) is gathered the general way.
  if (objectIndex < 0 || objectIndex >= INSTANCE_ID_BASE) return -1;
  const CGameObject* object = ObjectResource_Lookup(objectIndex);
  return object ? FewLive(object, objectIndex, found) : 0;
}

int32_t VM_WithBegin(WithIterator* it, CInstance** self, CInstance** other, int32_t target) {
  it->savedSelf = *self;
  it->savedOther = *other;
  it->list = nullptr;
  it->cursor = nullptr;
  if (target == -1 || target == -6) {
    it->list = NewList(it, 1);
    it->cursor = it->list + 1;
    *other = it->savedSelf;
    return 1;
  }
  if (target == -2) {
    it->list = NewList(it, 1);
    it->cursor = it->list + 1;
    *self = it->savedOther;
    *other = it->savedSelf;
    return 1;
  }
  if (target == -3) {
    int32_t count = 0;
    CInstance* lastLive = nullptr;
    for (CInstance* in = g_RoomInstances ? g_RoomInstances->first : nullptr; in; in = in->depth_next)
      if (in->IsLive()) {
        ++count;
        lastLive = in;
      }
    if (count == 0) return 0;
    it->list = NewList(it, count);
    // Entry 0 stays null; the first count - 1 live instances follow, and self takes the last one,
    // so the loop visits the room from its last live instance to its first.
    CInstance** w = it->list + 1;
    for (CInstance* in = g_RoomInstances->first; in && in != lastLive; in = in->depth_next)
      if (in->IsLive()) *w++ = in;
    it->cursor = w;
    *self = lastLive;
    *other = it->savedSelf;
    return count;
  }
  if (target == -4 || target == -5 || target == -7) return -1;
  if (target < -7) return 0;
  if (target < INSTANCE_ID_BASE) return VM_CollectWithObjectTargets(it, self, other, target);
  CInstance* in = InstanceTable_Lookup(target);
  if (!in || !in->IsLive()) return 0;
  it->list = NewList(it, 1);
  it->cursor = it->list + 1;
  *self = in;
  *other = it->savedSelf;
  return 1;
}

bool VM_WithNext(WithIterator* it, CInstance** self) {
  if (!it->list) return false;
  CInstance* next = *(it->cursor - 1);
  if (!next) return false;
  --it->cursor;
  *self = next;
  return true;
}

void VM_WithFreeList(WithIterator* it) {
  if (it->list && it->list != it->few) MemoryManager_Free(it->list);
  it->list = nullptr;
}

void VM_WithEnd(WithIterator* it, CInstance** self, CInstance** other) {
  VM_WithFreeList(it);
  *self = it->savedSelf;
  *other = it->savedOther;
}
