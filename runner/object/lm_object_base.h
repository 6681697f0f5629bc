// The script object: base of the global object, every instance and the objects of the object
// runtime. Variables live in slots by slot number, dense (an array) or sparse (a property map).
// An object renews its storage epoch whenever its variable records may move or go, so a cache of a
// record found in it can tell it is still good.
#pragma once
#include <cstdint>
#include "object/property_map.h"
#include "value/script_value.h"

class CVariableList;
struct VariableListCursor;

// What objects do with their named-variable lists; the variable layer installs it. Without it
// objects of the object runtime keep no named variables.
struct VariableListOps {
  CVariableList* (*create)() = nullptr;
  void (*destroy)(CVariableList* list) = nullptr;
  void (*copy)(CVariableList* to, const CVariableList* from) = nullptr;  // `to` becomes a copy
  void (*clear)(CVariableList* list) = nullptr;                          // only lists that hold values
  void (*mark)(const CVariableList* list, uint8_t* marks, int32_t length) = nullptr;  // collector
  // The object runtime's named properties: the value of the newest node keyed by the name (or
  // by a value equal to `key`), null when none; a new node keyed by the name, linked ahead of any
  // older one, its value unset; removing the newest node of the name (false when none).
  ScriptValue* (*findName)(CVariableList* list, const char* name) = nullptr;
  ScriptValue* (*findNameHashed)(CVariableList* list, const char* name, uint32_t hash) = nullptr;  // hash: CRC-32
  ScriptValue* (*findValue)(CVariableList* list, ScriptValue* key) = nullptr;
  ScriptValue* (*addName)(CVariableList* list, const char* name) = nullptr;
  // The same with a key string the caller shares (counted once more by the node) and its CRC-32.
  ScriptValue* (*addSharedName)(CVariableList* list, RefString* name, uint32_t hash) = nullptr;
  bool (*removeName)(CVariableList* list, const char* name) = nullptr;
  // Walks the nodes bucket by bucket: `cursor` starts zeroed; each call gives the next node's
  // key and value, false at the end.
  bool (*next)(const CVariableList* list, VariableListCursor* cursor, const ScriptValue** key,
               ScriptValue** value) = nullptr;
  // The instance-variable slot of a name (-1 when none) and the name of a slot.
  int32_t (*slotOfName)(bool isGlobalObject, const char* name) = nullptr;
  const char* (*nameOfSlot)(int32_t slot) = nullptr;
};
// Position of a walk over a named-variable list.
struct VariableListCursor {
  void* node = nullptr;
  int32_t bucket = -1;
};
extern VariableListOps g_VariableListOps;

// Abstract root of every object a variable slot can be looked up on.
class CInstanceBase {
 public:
  virtual ~CInstanceBase() = default;
  // The slot's value record; never fails.
  virtual ScriptValue* FindOrAddSlot(int32_t slot) = 0;
};

// Object kinds.
constexpr int32_t OBJECT_KIND_PLAIN = 0;
constexpr int32_t OBJECT_KIND_INSTANCE = 1;
constexpr int32_t OBJECT_KIND_ACCESSOR = 2;

class LMObjectBase : public CInstanceBase {
 public:
  // `count` slots whose new values start as `defaultKind`; no slot array, no property map yet.
  LMObjectBase(int32_t count, uint32_t defaultKind);
  ~LMObjectBase() override;
  LMObjectBase(const LMObjectBase&) = delete;
  LMObjectBase& operator=(const LMObjectBase&) = delete;

  ScriptValue* FindOrAddSlot(int32_t slot) override { return GetSlot(slot); }
  // The slot's record: the dense array's element (no bound check), else the sparse node, made
  // with the default kind on a miss.
  ScriptValue* GetSlot(int32_t slot) {
    if (slots) return &slots[slot];
    if (propertyMap) {
      int32_t i = propertyMap->Find(slot);
      if (i >= 0) return propertyMap->entries[i].value;
    }
    return AddSparseSlot(slot);
  }
  // What GetSlot gives for an object without a dense array, with the index of the slot's entry in
  // the property map (after any growth the slot's addition made).
  ScriptValue* GetSparseSlot(int32_t slot, int32_t* entry);
  // The sparse slot if it exists, else null (never adds).
  ScriptValue* PeekSlot(int32_t slot) const;
  // Frees every property-map value, gives the nodes back to the pool and deletes the map.
  void ReleasePropertyMap();
  // Sets the mark of this collection and follows the objects held in its slots, each once.
  void MarkReachable(uint8_t* marks, int32_t length);

  ScriptValue* slots;        // dense slot array or null
  LMObjectBase* nextFree;    // link of the free-object list
  int32_t slotCount;
  int32_t slotCapacity;
  CVariableList* variables;  // named variables, object runtime only
  uint32_t lastMark;
  int32_t tableIndex;        // -1 when not registered
  int32_t objectKind;
  uint32_t defaultKind;
  CObjectPropertyMap* propertyMap;
  // The enclosing scope of a locals object (the scope chain of the object runtime), or null.
  LMObjectBase* scope = nullptr;
  // Function objects that captured this locals object as their scope: while any did, the call
  // that made it leaves it to the collector instead of freeing it on return.
  int32_t scopeCaptures = 0;
  // The capacity the property map starts with when the first sparse slot is added (a power of two
  // of at least 8): an instance starts with what the last of its object needed, so that the dozens
  // of variables a new instance's create event sets do not grow the map step by step.
  int32_t firstMapCapacity = 8;
  // Renewed whenever the records of this object's slots may move or be freed: its property map
  // released, its slot array made, moved or freed. A record's address kept from before is good
  // while this is unchanged (a sparse slot's record never moves while its map lives, whatever is
  // added). Every renewal takes a new number from one counter for all objects, so a storage made
  // later at the same address never shows an old one.
  uint64_t storageEpoch;
  void RenewStorageEpoch();

 private:
  ScriptValue* AddSparseSlot(int32_t slot);
};

// The counter storage epochs come from.
extern uint64_t g_StorageEpochs;
inline void LMObjectBase::RenewStorageEpoch() { storageEpoch = ++g_StorageEpochs; }

// The game's instance-variable count (slot count of instances and of `ScriptValue_SetNewObject` objects).
extern int32_t g_InstanceVariableCount;
// Whether the game data turned the object runtime on (header flag 0x8000).
extern bool g_ObjectRuntimeOn;
// Number of the current collection; the collector raises it before marking.
extern uint32_t g_CollectionNumber;

// A plain object with `count` slots of the default kind, reused from the free list when possible,
// registered in the object table.
LMObjectBase* LMObjectBase_Alloc(int32_t count, uint32_t defaultKind, bool withSlotArray);
// Unregisters the object; instances and accessors are deleted, plain objects emptied and kept for reuse.
void LMObjectBase_Free(LMObjectBase* object);
// Deletes every object on the free-object list.
void ObjectPool_Purge();
// Slot arrays the pool of freed objects keeps for their next use (heap blocks no caller holds).
int64_t ObjectPool_KeptSlotBlocks();
// Marks the object a value holds (kinds object and accessor); nothing else is followed.
void GC_MarkValue(const ScriptValue* value, uint8_t* marks, int32_t length);
