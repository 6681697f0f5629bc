// The id map: instance id to instance for every variable access, with-statement and builtin
// that takes an id, and the counter new ids come from.
// The map counts its removals (InstanceTable_Stamp), so that a cache of instances found by id can
// tell it is still good.
#pragma once
#include <cstdint>
#include "object/instance_hash_map.h"

class CInstance;

constexpr int32_t INSTANCE_ID_BASE = 100000;

// One map for the whole runner; it starts with 512 buckets and doubles them as it fills, so a
// lookup stays one mask and a short chain at any number of instances.
extern CInstanceHashMap g_InstanceIdMap;

// The instance with that id, or null (negative ids give null).
inline CInstance* InstanceTable_Lookup(int32_t id) {
  return id < 0 ? nullptr : static_cast<CInstance*>(g_InstanceIdMap.Find(id));
}
// Files the instance under its id.
inline void InstanceTable_Add(CInstance* instance, int32_t id) { g_InstanceIdMap.Insert(id, instance); }
// A stamp of the id map: while it stays the same, every id finds the instance it found before,
// which still exists (an instance leaves the map before it is deleted; it may since have been
// destroyed, which its marked flag tells). A caller that keeps instances found by id for later
// lookups keeps the stamp with them and looks them up again once it moves.
inline uint64_t InstanceTable_Stamp() { return g_InstanceIdMap.Removals(); }
// Deletes every instance in the map and empties it (shutdown).
void InstanceIdMap_DeleteAll();
