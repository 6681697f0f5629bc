// Finding the record of a variable slot on a script object, as LMObjectBase::GetSlot finds it,
// without the walk along the object's property map on the usual access.
// A sparse slot is looked for first at the map entry where that slot number was last found: one
// table of guesses for instances and one for the global object; each guess is checked against the
// entry's hash, so it is never wrong, only a look more.
#pragma once
#include <cstdint>
#include "object/lm_object_base.h"
#include "object/property_map.h"

// Where in a property map each slot number was last found. Objects of one kind fill their maps in
// the same order, so the index found on one is nearly always right on the next; an index is only
// ever a guess, checked against the entry it names (an entry's hash names exactly one slot), so a
// stale or shared guess costs one more look and is never wrong. Instances and the global object
// number their slots apart, so each has its own table.
struct SlotHints {
  static constexpr int32_t kCount = 8192;  // slot numbers past it are looked up without a guess
  int32_t index[kCount];
};
extern SlotHints g_InstanceSlotHints;
extern SlotHints g_GlobalSlotHints;

// The slot's record as GetSlot gives it: the dense element, else the map's node, made with the
// object's default kind when the map has none for the slot. The guess is taken here, at every
// variable access; the search behind a wrong guess is SlotLookupSearch.
ScriptValue* SlotLookupSearch(LMObjectBase* object, int32_t slot, SlotHints& hints);
[[gnu::always_inline]] inline ScriptValue* SlotLookup(LMObjectBase* object, int32_t slot, SlotHints& hints) {
  if (object->slots) return &object->slots[slot];
  const CObjectPropertyMap* map = object->propertyMap;
  if (map && static_cast<uint32_t>(slot) < static_cast<uint32_t>(SlotHints::kCount)) {
    const PropertyMapEntry& e = map->entries[hints.index[slot] & map->mask];
    if (e.hash == CObjectPropertyMap::HashKey(slot)) return e.value;
  }
  return SlotLookupSearch(object, slot, hints);
}
