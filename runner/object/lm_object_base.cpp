/*
 * Creates, recycles and marks script objects and manages the storage of their slots. Allocation
 * takes an object from the free list or makes a new one, then registers it in the object table;
 * freeing unregisters it and either deletes it or empties it for the list. Slot records live in a
 * dense array or, without one, in a property map filled on first use. Code that moves or drops
 * records renews the storage epoch so that cached addresses can be recognised as stale. The
 * collector's marking follows slots, named variables and the scope chain.
 */
#include "object/lm_object_base.h"

#include <cstring>

#include "core/memory_manager.h"
#include "object/script_object_table.h"

int32_t g_InstanceVariableCount = 0;
VariableListOps g_VariableListOps;
bool g_ObjectRuntimeOn = false;
uint32_t g_CollectionNumber = 0;
uint64_t g_StorageEpochs = 0;

namespace {
// Head of a last-in, first-out list linked through nextFree. Objects on it are already out of the
// object table.
LMObjectBase* g_FreeObjects = nullptr;
// Freed objects keeping a slot array, so what the pool holds is told without walking it.
int64_t g_PooledSlotBlocks = 0;

void InitSlotKinds(ScriptValue* slots, int32_t count, uint32_t kind) {
  if (kind == KIND_UNDEFINED) return;
  for (int32_t i = 0; i < count; ++i) slots[i].kind = kind;
}
}  // namespace

LMObjectBase::LMObjectBase(int32_t count, uint32_t kind)
    : slots(nullptr),
      nextFree(nullptr),
      slotCount(count),
      slotCapacity(count),
      variables(g_ObjectRuntimeOn && g_VariableListOps.create ? g_VariableListOps.create() : nullptr),
      lastMark(0),
      tableIndex(-1),
      objectKind(OBJECT_KIND_PLAIN),
      defaultKind(kind),
      propertyMap(nullptr),
      storageEpoch(++g_StorageEpochs) {}

LMObjectBase::~LMObjectBase() {
  ReleasePropertyMap();
  if (slots) {
    for (int32_t i = 0; i < slotCount; ++i) ScriptValue_Release(&slots[i]);
    MemoryManager_Free(slots);
    slots = nullptr;
    RenewStorageEpoch();
  }
  if (variables) g_VariableListOps.destroy(variables);
  variables = nullptr;
  slotCount = 0;
}

// Does not look for an existing entry, so the caller must have searched the map first, as GetSlot
// does.
ScriptValue* LMObjectBase::AddSparseSlot(int32_t slot) {
  if (!propertyMap) propertyMap = new CObjectPropertyMap(firstMapCapacity);
  ScriptValue* node = ScriptValuePool_Take();
  // Pool nodes may have held another value before, so each field is set again.
  node->i64 = 0;
  node->flags = 0;
  node->kind = defaultKind;
  propertyMap->Insert(slot, node);
  return node;
}

// Never looks at the dense array, so it is meant for objects that have none.
ScriptValue* LMObjectBase::GetSparseSlot(int32_t slot, int32_t* entry) {
  if (!propertyMap) propertyMap = new CObjectPropertyMap(firstMapCapacity);
  const int32_t i = propertyMap->FindOrInsert(slot, [this] {
    ScriptValue* node = ScriptValuePool_Take();
    node->i64 = 0;
    node->flags = 0;
    node->kind = defaultKind;
    return node;
  });
  *entry = i;
  return propertyMap->entries[i].value;
}

ScriptValue* LMObjectBase::PeekSlot(int32_t slot) const {
  if (slots) return &slots[slot];
  if (!propertyMap) return nullptr;
  int32_t i = propertyMap->Find(slot);
  return i >= 0 ? propertyMap->entries[i].value : nullptr;
}

void LMObjectBase::ReleasePropertyMap() {
  if (!propertyMap) return;
  for (int32_t i = 0; i < propertyMap->capacity; ++i) {
    PropertyMapEntry& e = propertyMap->entries[i];
    // Entries are scattered over the whole capacity, and a zero hash marks an empty one.
    if (e.hash == 0) continue;
    // The value must let go of what it holds before its node returns to the pool for reuse.
    ScriptValue_Release(e.value);
    ScriptValuePool_Give(e.value);
  }
  delete propertyMap;
  propertyMap = nullptr;
  RenewStorageEpoch();
}

void LMObjectBase::MarkReachable(uint8_t* marks, int32_t length) {
  if (lastMark >= g_CollectionNumber) return;
  // Set before anything is followed, so a cycle ends: if A holds B and B holds A, the second visit
  // to A returns at once. The collection number must have been raised beforehand, or objects
  // marked last time would be skipped.
  lastMark = g_CollectionNumber;
  // An object outside the table gets no mark of its own, but what it holds is still followed.
  if (tableIndex >= 0 && tableIndex < length) marks[tableIndex] = 1;
  if (propertyMap) {
    for (int32_t i = 0; i < propertyMap->capacity; ++i)
      if (propertyMap->entries[i].hash != 0) GC_MarkValue(propertyMap->entries[i].value, marks, length);
  }
  if (variables) g_VariableListOps.mark(variables, marks, length);
  if (scope) scope->MarkReachable(marks, length);
  if (slots)
    for (int32_t i = 0; i < slotCount; ++i) GC_MarkValue(&slots[i], marks, length);
}

void GC_MarkValue(const ScriptValue* value, uint8_t* marks, int32_t length) {
  uint32_t kind = value->Kind();
  if ((kind == KIND_ACCESSOR || kind == KIND_OBJECT) && value->obj)
    value->obj->MarkReachable(marks, length);
}

// Without withSlotArray the result can still be dense, because a pooled object keeps the array
// from its earlier use.
LMObjectBase* LMObjectBase_Alloc(int32_t count, uint32_t kind, bool withSlotArray) {
  LMObjectBase* object = g_FreeObjects;
  if (object) {
    g_FreeObjects = object->nextFree;
    object->nextFree = nullptr;
    // The array leaves the pool together with its object, so the count of pooled arrays drops.
    if (object->slots) --g_PooledSlotBlocks;
    if (count > object->slotCapacity) {
      object->slotCapacity = count;
      // A kept slot array grows with the capacity even when none was asked for: its slots are
      // still indexed up to the count, and a smaller array would be overrun.
      if (withSlotArray || object->slots)
        object->slots = static_cast<ScriptValue*>(
            MemoryManager_Realloc(object->slots, sizeof(ScriptValue) * static_cast<size_t>(count), __FILE__, __LINE__));
      object->RenewStorageEpoch();
    }
    object->slotCount = count;
    object->defaultKind = kind;
    if (object->slots) InitSlotKinds(object->slots, count, kind);
  } else {
    object = new LMObjectBase(count, kind);
  }
  if (withSlotArray && !object->slots) {
    // A count of 0 still allocates one slot, so the pointer is not null and the object counts as
    // dense.
    object->slots =
        static_cast<ScriptValue*>(MM_AllocClear(sizeof(ScriptValue) * static_cast<size_t>(count > 0 ? count : 1)));
    // The capacity is the array's size from now on, so a later reuse knows when to grow it.
    object->slotCapacity = count;
    InitSlotKinds(object->slots, count, kind);
    object->RenewStorageEpoch();
  }
  object->tableIndex = ObjectTable_Add(object);
  return object;
}

void LMObjectBase_Free(LMObjectBase* object) {
  if (!object) return;
  ObjectTable_Remove(object);
  // Other kinds go through the virtual destructor and never enter the pool, which holds plain
  // objects only.
  if (object->objectKind != OBJECT_KIND_PLAIN) {
    delete object;
    return;
  }
  // Only the values are released; the array stays with the object for its next use.
  if (object->slots)
    for (int32_t i = 0; i < object->slotCount; ++i) ScriptValue_Release(&object->slots[i]);
  object->ReleasePropertyMap();
  if (object->variables) g_VariableListOps.clear(object->variables);
  object->scope = nullptr;
  object->scopeCaptures = 0;
  object->nextFree = g_FreeObjects;
  g_FreeObjects = object;
  if (object->slots) ++g_PooledSlotBlocks;
}

void ObjectPool_Purge() {
  while (g_FreeObjects) {
    // The link is read first because the delete below destroys the object that holds it.
    LMObjectBase* next = g_FreeObjects->nextFree;
    if (g_FreeObjects->slots) --g_PooledSlotBlocks;
    delete g_FreeObjects;
    g_FreeObjects = next;
  }
}

int64_t ObjectPool_KeptSlotBlocks() { return g_PooledSlotBlocks; }

void ScriptValue_SetNewObject(ScriptValue* v) {
  // The old content is released first, so v must already hold a valid value. The new object's
  // slots start as unset.
  ScriptValue_Release(v);
  v->obj = LMObjectBase_Alloc(g_InstanceVariableCount, KIND_UNSET, false);
  v->flags = 0;
  v->kind = KIND_OBJECT;
}
