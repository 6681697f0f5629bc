/*
 * Answers name and ancestry questions about objects purely by calling through a copied table of
 * function pointers, so the layout of an object never matters here.
 */
#include "object/object_resource_fwd.h"

ObjectResourceOps g_ObjectResourceOps = {};

void ObjectResource_InstallOps(const ObjectResourceOps* ops) { g_ObjectResourceOps = *ops; }

const char* ObjectResource_Name(int32_t index) {
  CGameObject* object = ObjectResource_Lookup(index);
  return object ? g_ObjectResourceOps.name(object) : "<undefined>";
}

bool ObjectResource_IsOrDescendsFrom(const CGameObject* object, int32_t index) {
  // Parent chains are short; the bound only stops a corrupt cycle.
  for (int guard = 0; object && guard < 10000; ++guard) {
    if (g_ObjectResourceOps.index(object) == index) return true;
    object = g_ObjectResourceOps.parent(object);
  }
  // Reached at once for a null object.
  return false;
}
