/*
 * Splits each variable access by id: ids below VARIABLE_ID_BUILTIN_LIMIT go to the built-in
 * getters and setters, the others to a slot or to the object's variable list. The functions that
 * take a target first turn it into instances, where a read stops at the first live one and a write
 * visits each live one it finds. Slot records come from SlotLookup, with one hint table for
 * instances and one for the global object. Variable_InstanceNotFound tells a reader's caller that
 * no instance was there. The flag table at the end stands apart and is indexed by the same slot
 * numbers.
 */
#include "variable/variable_access.h"

#include <cstring>

#include "core/memory_manager.h"
#include "core/run_error.h"
#include "object/global_object.h"
#include "object/instance.h"
#include "object/instance_depth_list.h"
#include "object/instance_id_map.h"
#include "object/object_resource_fwd.h"
#include "object/pending_instances.h"
#include "value/ref_array.h"
#include "variable/builtin_variable_table.h"
#include "variable/slot_lookup.h"
#include "variable/variable_list.h"
#include "variable/variable_names.h"

// CVariableList::GetById clears this as well, so a read that ends in a variable list leaves it
// false.
bool Variable_InstanceNotFound = false;
// All zero at start, so the first guess for a slot number is entry 0; the hash check in SlotLookup
// turns a wrong one into a search.
SlotHints g_InstanceSlotHints{};
SlotHints g_GlobalSlotHints{};

ScriptValue* SlotLookupSearch(LMObjectBase* object, int32_t slot, SlotHints& hints) {
  // One walk finds the slot or places its new node where the walk stopped; the entry is the next
  // guess for the slot number either way (a first write is nearly always followed by reads).
  if (!object->slots && static_cast<uint32_t>(slot) < static_cast<uint32_t>(SlotHints::kCount))
    return object->GetSparseSlot(slot, &hints.index[slot]);
  // Also serves slot numbers outside 0 to 8191, which have no hint to store. Negative ones are
  // among them, because as unsigned -1 is 4294967295.
  return object->GetSlot(slot);
}

namespace {

// One byte for each user slot. Null whenever g_FlagCount is 0, so the bounds checks on the count
// also guard the pointer.
uint8_t* g_Flags = nullptr;
int32_t g_FlagCount = 0;

// The first live instance of the room's list, or null.
CInstance* FirstLiveInRoom() {
  if (!g_RoomInstances) return nullptr;
  for (CInstance* in = g_RoomInstances->first; in; in = in->depth_next)
    if (in->IsLive()) return in;
  return nullptr;
}

// The first live instance of the object's own and descendants' list, or null.
CInstance* FirstLiveOfObject(const CGameObject* object) {
  size_t count = 0;
  CInstance* const* list = g_ObjectResourceOps.instances(object, &count);
  // A null element ends the list even when count says there are more.
  for (size_t i = 0; i < count && list[i]; ++i)
    if (list[i]->IsLive()) return list[i];
  return nullptr;
}

// Calls write for every live instance of the object's own and descendants' list.
template <typename F>
void ForEachLiveOfObject(const CGameObject* object, F write) {
  size_t count = 0;
  CInstance* const* list = g_ObjectResourceOps.instances(object, &count);
  for (size_t i = 0; i < count && list[i]; ++i)
    if (list[i]->IsLive()) write(list[i]);
}

// Whether a pending-list instance counts for the object index: in the id form its object or an
// ancestor has the index, in the slot form its own object index is the index.
bool PendingMatches(const CInstance* in, int32_t objectIndex, bool byAncestry) {
  if (!in->IsLive()) return false;
  // If object 7 descends from object 3, a search for 3 accepts a pending instance of 7 by
  // ancestry, but not by its own index.
  if (!byAncestry) return in->object_index == objectIndex;
  return ObjectResource_IsOrDescendsFrom(in->object, objectIndex);
}

CInstance* FirstLivePending(const PtrArray& list, int32_t objectIndex, bool byAncestry) {
  for (int32_t i = 0; i < list.count; ++i) {
    auto* in = static_cast<CInstance*>(list.items[i]);
    if (PendingMatches(in, objectIndex, byAncestry)) return in;
  }
  return nullptr;
}

// The first live instance an object index names: its list, then the object-changed and the
// activation pending lists (the slot form passes only the first of these).
CInstance* FirstForObject(int32_t objectIndex, bool idForm) {
  CGameObject* object = ObjectResource_Lookup(objectIndex);
  if (!object) return nullptr;
  // The object's own list comes first, so a pending instance is used only when that list has no
  // live one.
  if (CInstance* in = FirstLiveOfObject(object)) return in;
  // idForm changes how a pending instance is matched, not where it is looked for: both pending
  // lists are searched in either form.
  if (CInstance* in = FirstLivePending(g_PendingObjectChanges, objectIndex, idForm)) return in;
  return FirstLivePending(g_PendingActivations, objectIndex, idForm);
}

CInstance* LiveById(int32_t id) {
  CInstance* in = InstanceTable_Lookup(id);
  // The test is marked alone, not the IsLive that the list walks use.
  return in && !in->marked ? in : nullptr;
}

bool ReadSlot(CInstance* in, int32_t slot, int32_t index, ScriptValue* out) {
  // Goes straight to the slot, past the instance's variable list and the built-in getters. A read
  // can change the object, since the lookup makes a node for a sparse slot that has none.
  return ScriptValue_ReadElement(out, SlotLookup(in, slot, g_InstanceSlotHints), index);
}

// Room creation code under the object runtime runs compiled code with the global object as self,
// which is no instance: an instance's built-in variable read or written there would reach past
// the object into whatever follows it. Only the variables that belong to no instance serve such
// a self, as the interpreter serves a script object.
bool NoInstanceFor(const CInstance* instance, int32_t id) {
  // The id indexes the table below without a check, so callers test its range first. A null
  // instance is not refused here and goes on to the getter or setter.
  if (!instance || instance->objectKind == OBJECT_KIND_INSTANCE) return false;
  const char* name = g_BuiltinVariables[id].name;
  return !name || !BuiltinVariable_IsGlobalName(name);
}

}  // namespace

bool Variable_GetValue(CInstance* instance, int32_t id, int32_t index, ScriptValue* out) {
  if (id < VARIABLE_ID_BUILTIN_LIMIT) {
    // An id that never resolved (-1) or lies past the table names no variable.
    if (static_cast<uint32_t>(id) >= static_cast<uint32_t>(g_BuiltinVariableCount)) return false;
    BuiltinVariableGetter getter = g_BuiltinVariables[id].getter;
    if (NoInstanceFor(instance, id)) return false;
    return getter ? getter(instance, index, out) : false;
  }
  // The list is keyed by the whole id and the map by the slot: id 100003 is key 100003 in the list
  // but slot 3 in the map. The instance is used without a null test, so user variables need a real
  // one.
  if (instance->variables) return instance->variables->GetById(id, index, out);
  return ScriptValue_ReadElement(out, SlotLookup(instance, id - VARIABLE_ID_USER_BASE, g_InstanceSlotHints), index);
}

bool Variable_SetValue(CInstance* instance, int32_t id, int32_t index, ScriptValue* value) {
  if (id >= VARIABLE_ID_BUILTIN_LIMIT) {
    if (instance->variables) instance->variables->SetById(id, index, value);
    else ScriptValue_WriteElement(SlotLookup(instance, id - VARIABLE_ID_USER_BASE, g_InstanceSlotHints), value, index);
    return true;
  }
  // One unsigned compare refuses both ids past the table and negative ids, since -1 becomes
  // 4294967295.
  if (static_cast<uint32_t>(id) >= static_cast<uint32_t>(g_BuiltinVariableCount)) return false;
  const BuiltinVariableEntry& e = g_BuiltinVariables[id];
  if (!e.settable || NoInstanceFor(instance, id)) return false;
  // A settable entry must have a setter, because it is called without the null test that the
  // getter gets.
  return e.setter(instance, index, value);
}

bool Variable_GetGlobal(int32_t id, int32_t index, ScriptValue* out) {
  // Dense slots win over the list here. For an instance it is the other way round: a list, when
  // present, is used without looking at the slots.
  if (!g_pGlobal->slots && g_pGlobal->variables) return g_pGlobal->variables->GetById(id, index, out);
  return ScriptValue_ReadElement(out, SlotLookup(g_pGlobal, id - VARIABLE_ID_USER_BASE, g_GlobalSlotHints), index);
}

void Variable_SetGlobal(int32_t id, int32_t index, ScriptValue* value) {
  if (!g_pGlobal->slots && g_pGlobal->variables) {
    g_pGlobal->variables->SetById(id, index, value);
    return;
  }
  ScriptValue* slot = SlotLookup(g_pGlobal, id - VARIABLE_ID_USER_BASE, g_GlobalSlotHints);
  // Kind and flags are taken before the write, so whatever the write does to them cannot affect
  // the choice below.
  bool firstWrite = slot->Kind() == KIND_UNSET;
  uint32_t flags = slot->flags;
  ScriptValue_WriteElement(slot, value, index);
  // A later write puts the old flags back: a slot that had flags 2 has 2 again afterwards.
  slot->flags = firstWrite ? 7u : flags;
}

bool Variable_GetOnInstanceId(int32_t id, int32_t variable, int32_t index, ScriptValue* out) {
  CInstance* in = LiveById(id);
  if (!in) {
    // Raised here but not cleared on success, so a direct caller that wants to tell this miss from
    // an older one must clear it first.
    Variable_InstanceNotFound = true;
    return false;
  }
  return Variable_GetValue(in, variable, index, out);
}

bool Variable_GetOnObject(int32_t objectIndex, int32_t variable, int32_t index, ScriptValue* out) {
  CInstance* in = FirstForObject(objectIndex, true);
  if (!in) {
    Variable_InstanceNotFound = true;
    return false;
  }
  return Variable_GetValue(in, variable, index, out);
}

bool Variable_GetSlotOnInstanceId(int32_t id, int32_t slot, int32_t index, ScriptValue* out) {
  CInstance* in = LiveById(id);
  return in ? ReadSlot(in, slot, index, out) : false;
}

bool Variable_GetSlotOnObject(int32_t objectIndex, int32_t slot, int32_t index, ScriptValue* out) {
  // False means that a pending instance of a descendant object does not count, unlike in
  // Variable_GetOnObject.
  CInstance* in = FirstForObject(objectIndex, false);
  return in ? ReadSlot(in, slot, index, out) : false;
}

bool Variable_GetOnTarget(int32_t target, int32_t id, int32_t index, ScriptValue* out) {
  // Cleared first, so that a mark left by an earlier read is not taken for this one's.
  Variable_InstanceNotFound = false;
  if (target == TARGET_ALL) {
    if (CInstance* in = FirstLiveInRoom()) return Variable_GetValue(in, id, index, out);
  } else if (target >= INSTANCE_ID_BASE) {
    return Variable_GetOnInstanceId(target, id, index, out);
  } else if (target >= 0) {
    return Variable_GetOnObject(target, id, index, out);
  }
  // Reached by TARGET_ALL with no live instance and by each other negative target. TARGET_SELF and
  // TARGET_OTHER are not resolved here, so a caller has to turn them into an instance or id
  // beforehand.
  Variable_InstanceNotFound = true;
  return false;
}

bool Variable_GetSlotOnTarget(int32_t target, int32_t slot, int32_t index, ScriptValue* out) {
  // Picks an instance as Variable_GetOnTarget does, but reports a miss by the return value alone
  // and leaves Variable_InstanceNotFound as it was.
  if (target == TARGET_ALL) {
    CInstance* in = FirstLiveInRoom();
    return in ? ReadSlot(in, slot, index, out) : false;
  }
  if (target >= INSTANCE_ID_BASE) return Variable_GetSlotOnInstanceId(target, slot, index, out);
  if (target >= 0) return Variable_GetSlotOnObject(target, slot, index, out);
  return false;
}

bool Variable_SetOnTarget(int32_t target, int32_t id, int32_t index, ScriptValue* value) {
  bool written = false;
  bool result = false;
  auto write = [&](CInstance* in) {
    // Overwritten for each instance, so with several instances the caller gets the answer of the
    // last one written.
    result = Variable_SetValue(in, id, index, value);
    written = true;
  };
  if (target == TARGET_ALL) {
    for (CInstance* in = g_RoomInstances ? g_RoomInstances->first : nullptr; in; in = in->depth_next)
      if (in->IsLive()) write(in);
    if (!written) RunError_Fatal("Unable to find any instance for object index '%d'", target);
    return result;
  }
  if (target >= INSTANCE_ID_BASE) {
    if (CInstance* in = LiveById(target)) write(in);
    else RunError_Fatal("Unable to find any instance for object index '%d'", target);
    return result;
  }
  // The remaining negative targets return false without the fatal error of the other branches.
  if (target < 0) return false;
  CGameObject* object = ObjectResource_Lookup(target);
  if (!object) {
    RunError_Fatal("Unable to find any instance for object index '%d'", target);
    return false;
  }
  ForEachLiveOfObject(object, write);
  // Matched by ancestry, so a write to an object also reaches pending instances of its
  // descendants.
  for (const PtrArray* list : {&g_PendingObjectChanges, &g_PendingActivations})
    for (int32_t i = 0; i < list->count; ++i) {
      auto* in = static_cast<CInstance*>(list->items[i]);
      if (PendingMatches(in, target, true)) write(in);
    }
  if (!written)
    RunError_Fatal("Unable to find any instance for object index '%d' name '%s'", target,
                   g_ObjectResourceOps.name(object));
  return result;
}

bool Variable_SetSlotOnTarget(int32_t target, int32_t slot, int32_t index, ScriptValue* value) {
  // Writes the slot itself, so neither built-in setters nor the instance's variable list take
  // part.
  auto write = [&](CInstance* in) { ScriptValue_WriteElement(SlotLookup(in, slot, g_InstanceSlotHints), value, index); };
  if (target == TARGET_ALL) {
    for (CInstance* in = g_RoomInstances ? g_RoomInstances->first : nullptr; in; in = in->depth_next)
      if (in->IsLive()) write(in);
    return true;
  }
  if (target >= INSTANCE_ID_BASE) {
    if (CInstance* in = LiveById(target)) write(in);
    return true;
  }
  if (target < 0) return false;
  if (CGameObject* object = ObjectResource_Lookup(target)) ForEachLiveOfObject(object, write);
  // Walked even when the lookup above found no object. A pending instance must have exactly this
  // object index, and g_PendingActivations is not visited.
  for (int32_t i = 0; i < g_PendingObjectChanges.count; ++i) {
    auto* in = static_cast<CInstance*>(g_PendingObjectChanges.items[i]);
    if (PendingMatches(in, target, false)) write(in);
  }
  return true;
}

const char* Variable_TargetName(int32_t target) {
  if (target == TARGET_ALL) {
    CInstance* in = FirstLiveInRoom();
    if (!in) {
      // Among the cases that give the placeholder name, this one alone raises the mark.
      Variable_InstanceNotFound = true;
      return "<unknown_object>";
    }
    return ObjectResource_Name(in->object_index);
  }
  if (target >= 0 && target < INSTANCE_ID_BASE) return ObjectResource_Name(target);
  if (target >= INSTANCE_ID_BASE)
    if (CInstance* in = LiveById(target)) return ObjectResource_Name(in->object_index);
  return "<unknown_object>";
}

uint8_t Variable_GetFlags(int32_t id) {
  int32_t slot = id - VARIABLE_ID_USER_BASE;
  // With the 10000 bytes of Variable_InitFlags, ids 100000 to 109999 have a flag; the others read
  // as 0.
  return slot >= 0 && slot < g_FlagCount ? g_Flags[slot] : 0;
}

void Variable_SetFlag(int32_t id, uint8_t flag) {
  int32_t slot = id - VARIABLE_ID_USER_BASE;
  // Any non-zero flag is stored as 1. An id outside the table is ignored and does not make it
  // grow.
  if (slot >= 0 && slot < g_FlagCount) g_Flags[slot] = flag ? 1 : 0;
}

void Variable_InitFlags() { Variable_ResizeFlags(10000); }

void Variable_ResizeFlags(int32_t n) {
  // Nothing is carried over: the old bytes are freed and the new ones start at zero, so flags must
  // be set again after a resize.
  if (g_Flags) MemoryManager_Free(g_Flags);
  g_Flags = nullptr;
  g_FlagCount = n > 0 ? n : 0;
  if (g_FlagCount > 0) g_Flags = static_cast<uint8_t*>(MM_AllocClear(static_cast<size_t>(g_FlagCount)));
}

int32_t Variable_FlagCount() { return g_FlagCount; }

void Variable_Shutdown() {
  Variable_BuiltIn_Clear();
  if (g_Flags) MemoryManager_Free(g_Flags);
  // With null and 0 left behind, flag reads give 0 and a later Variable_InitFlags does not free
  // the old block again.
  g_Flags = nullptr;
  g_FlagCount = 0;
}
