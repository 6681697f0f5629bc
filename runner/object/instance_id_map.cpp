/*
 * Holds the runner's one id map and empties it at shutdown: it walks the nodes and deletes each
 * instance through the map, whose deleter destroys the value as a CInstance.
 */
#include "object/instance_id_map.h"

#include "object/instance.h"

namespace {
void DeleteInstance(void* value) { delete static_cast<CInstance*>(value); }
}  // namespace

CInstanceHashMap g_InstanceIdMap(9, true, DeleteInstance);
void InstanceIdMap_DeleteAll() {
  HashMapIterator it{0, nullptr, &g_InstanceIdMap};
  void* value = HashMap_IterFirst(&it);
  while (value) {
    auto* instance = static_cast<CInstance*>(value);
    // Step past the node before it goes: deleting frees it.
    value = HashMap_IterNext(&it);
    g_InstanceIdMap.Delete(instance->id, HASHMAP_DELETE);
  }
  g_InstanceIdMap.Clear(HASHMAP_DELETE);
}
